#pragma once

#include "framework/MeterHandOver.h"
#include "framework/PlainValues.h"
#include "framework/ui/CreamKnob.h"
#include "framework/ui/VuBallistics.h"
#include "framework/ui/VuMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>

/** The frame a compressor's editor shows of its processor's meters: the VU level of the meter
    choice, the meter moved, and the keys and lamps lit with the power. Message thread only. */
namespace qmfx::ui
{
/** The level the VU shows, from the largest block meters since the last frame (taken here: one
    call per frame), as the choice `meterId` says (0 input, 1 gain reduction, 2 output). */
inline float dynamicsVuLevel (DynamicsMeterReading& reading, DynamicsMeterHandOver& meters,
                              const juce::AudioProcessorValueTreeState& parameters, const char* meterId, float dt) noexcept
{
    const auto mode = roundChoiceValue (parameters.getRawParameterValue (meterId)->load());
    const auto v = reading.next (meters, dt);
    return vuMeterLevel (mode, v.inputPeak, v.outputPeak, v.gainReductionDb);
}

/** One frame of the meter at a level, powered or not; the first frame jumps the needle and the
    backlight. */
inline void showVuFrame (VuMeter& meter, bool power, float levelDb, float dt, bool first)
{
    meter.powered = power;
    meter.levelDb = levelDb;
    if (first)
        meter.setLevel (meter.levelDb, power ? 1.0f : 0.0f);
    else
        meter.advance (dt);
}

/** Lights or darkens the controls (pointers with a `lit` flag), repainting those that change. */
template <typename Controls>
void lightAll (const Controls& controls, bool lit)
{
    for (auto& control : controls)
        if (control->lit != lit)
        {
            control->lit = lit;
            control->repaint();
        }
}

/** The typed value entry for the knobs of float parameters; the others open none. */
inline void offerValueEntry (std::initializer_list<CreamKnob*> knobs, ValueEntry& entry)
{
    for (auto* knob : knobs)
        if (dynamic_cast<juce::AudioParameterFloat*> (&knob->getParameter()) != nullptr)
            knob->entry = &entry;
}
} // namespace qmfx::ui
