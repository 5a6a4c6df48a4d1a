#pragma once

// The breath engine's analysis front end as it was before its transforms, sums and rate conversion
// were made cheaper: rate conversion to 44100 Hz one sample at a time, and every frame's
// measurements with a plain radix-2 transform. The engine's measurements are compared against it.
#include "effects/elkmoor/dsp/BreathEngine.h"

#include <array>
#include <complex>
#include <vector>

namespace elkmoortest::reference
{
/** What one frame measures. */
struct FrameMeasures
{
    double aperiodicity = 0.0, energyDb = 0.0, level20Db = 0.0, level10Db = 0.0, flatnessDb = 0.0, voiced = 0.0;
    std::array<double, elkmoor::dsp::BreathEngine::bandCount> bandDb {};
};

/** Features 16 ... 29 of frame k as the score read them before: the means of seven series over 13
    and 49 frames around k, from the engine's own per-frame rings. */
std::array<double, 14> seriesMeans (const elkmoor::dsp::BreathEngine& engine, int64_t k);

/** Converts a whole mono input (at the rate given) to the analysis rate and measures every frame.
    framesAfter[n] is the number of frames measured once input sample n has arrived. */
struct FrontEnd
{
    explicit FrontEnd (double rate);
    void run (const std::vector<float>& input);

    std::vector<FrameMeasures> frames;
    std::vector<int64_t> framesAfter;

private:
    void push (double x);
    void analyseFrame (int64_t k);
    double sampleAt (int64_t i) const { return i < 0 ? 0.0 : analysis[(size_t) i]; }
    double levelDb (int64_t centre, int length) const;
    void transform (std::vector<std::complex<double>>& data, bool inverse) const;

    const elkmoor::dsp::ResampleKernel* kernel;
    std::vector<double> analysis; // every converted sample
    std::vector<double> window;
    std::array<int, elkmoor::dsp::BreathEngine::bandCount> bandStart {}, bandEnd {};
    int flatStart = 0, flatEnd = 0;
};
} // namespace elkmoortest::reference
