#pragma once

#include "effects/merrowk/PresetValues.h"
#include "effects/merrowk/dsp/Engine.h"
#include "tests/support/Signals.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

/** Helpers the FET compressor's engine tests share: signals, runs and level measurements. */
namespace merrowktest
{
using merrowk::dsp::Engine;
using merrowk::dsp::Settings;

using qmtest::dbToGain;
using qmtest::gainToDb;

/** A prepared engine with the settings jumped to (no ramps). */
inline std::unique_ptr<Engine> preparedEngine (const Settings& s, double rate = 48000.0, int channels = 2)
{
    return qmtest::preparedWith<Engine> (s, rate, channels);
}

/** The engine settings of a preset record (hum, power and the rest at their defaults). */
inline Settings settingsOf (const merrowk::PresetValues& v)
{
    Settings s;
    s.input = v.input;
    s.output = v.output;
    s.attack = v.attack;
    s.release = v.release;
    s.ratio = v.ratio;
    s.revision = v.revision;
    s.compression = v.compression;
    s.mix = v.mix;
    s.trim = v.trim;
    return s;
}

using qmtest::noise;
using qmtest::sine;

using qmtest::Run;
using qmtest::run;

using qmtest::mean;
using qmtest::peak;
using qmtest::rms;
using qmtest::toneRms;
} // namespace merrowktest
