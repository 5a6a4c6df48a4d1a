#pragma once

#include "effects/dremmet/dsp/EngineSettings.h"

#include <array>
#include <cstdint>
#include <vector>

/** The noise profile in its two forms and the steps that build it.

    Grid: 8193 doubles per channel, point g at g x 11.71875 Hz (0..96 kHz whatever the rate), a
    one-sided power density (power per hertz). It is what the units, the host state, the presets
    and the display share. Bins: inside a unit of FFT size N at rate fs, the expected power of a
    Hann-windowed bin, density x D with D = N x 3/8 x fs/2 (the window's energy times the
    one-sided bandwidth). */
namespace dremmet::dsp
{
inline constexpr int gridPoints = 8193;
inline constexpr double gridSpacingHz = 11.71875;

/** Scale of a unit's bin powers over the grid's density. */
inline double binDensityScale (int fftSize, double sampleRate) noexcept
{
    return (double) fftSize * 3.0 * 0.125 * sampleRate * 0.5;
}

/** The grid mapped to the N/2 + 1 bin powers of a unit (linear interpolation). */
void gridToBins (const double* grid, int fftSize, double sampleRate, double* bins) noexcept;
/** A unit's bin powers mapped to the grid; points above Nyquist repeat the last bin's density. */
void binsToGrid (const double* bins, int fftSize, double sampleRate, double* grid) noexcept;
/** The flat default: 10^-2.4 in total up to fs/2 (-24 dB). */
void fillDefaultProfile (double* grid, double sampleRate) noexcept;
/** The default profile's density at a rate (one grid point). */
double defaultProfileDensity (double sampleRate) noexcept;

/** The profile equalizer's summed response in dB at one frequency: cookbook shelves and peaking
    sections (a notch is a peak eight times narrower); a band above 0.49 fs acts at 0.49 fs. */
double profileEqResponseDb (double frequencyHz, double sampleRate, const std::array<BandPoint, numBands>& bands) noexcept;

/** The same equalizer with its sections designed once, for evaluating many frequencies (a unit's
    threshold curve); gives exactly what profileEqResponseDb gives. */
class ProfileEq
{
public:
    void design (double sampleRate, const std::array<BandPoint, numBands>& bands) noexcept;
    bool anyBandOn() const noexcept { return sections > 0; }
    double responseDb (double frequencyHz) const noexcept;

private:
    struct Section
    {
        double b0, b1, b2, a0, a1, a2;
    };
    std::array<Section, numBands> section {};
    int sections = 0;
    double fs = 48000.0;
};

/** 1 / the 20th percentile of the mean of n unit exponentials (Gamma(n, 1/n)), n = 1..8 at
    index n - 1: turns a low percentile of averaged powers back into a mean. */
inline constexpr std::array<double, 8> percentileBias { 4.481420117724549,  2.4260411969524647, 1.9543411159310362,
                                                        1.7415634701060234, 1.6183640936837096, 1.5370175934588255,
                                                        1.4787699358682609, 1.434705245535465 };

/** Extra attenuation offset of each unit's gain curve (Punch, Norm, Smooth), dB. */
inline constexpr std::array<double, 3> modeOffsetDb { 0.4538943677166506, 0.0, 0.6607106258713741 };

/** The gain rule: attenuation in dB at a level `levelDb` above the threshold, for a depth of
    `reductionDb`, a knee in % and a unit's mode offset. A smooth minimum of the depth and a soft
    ramp growing by s dB per dB below the knee point. */
double attenuationDb (double levelDb, double reductionDb, double kneePercent, double modeOffset) noexcept;

/** Accumulates learning ("learn": mean power) or extraction ("extract": 20th percentile of the
    power averaged over up to eight frames) runs for one channel. Sized once for the largest
    unit; reset for the running unit's bins. */
class ProfileLearner
{
public:
    static constexpr int rows = 8;
    static constexpr int cells = 240; // cell l: level l - 170 dB

    /** Allocates for up to `maxBins` bins. */
    void prepare (int maxBins);
    /** Clears the accumulation for `binCount` bins (at most the prepared size). */
    void reset (int binCount) noexcept;

    /** One frame of a learn run: `power` is the unsmoothed power. */
    void addLearnFrame (const double* power) noexcept;
    /** One frame of an extract run: `smoothed` is the 3-bin smoothed power. */
    void addExtractFrame (const double* smoothed) noexcept;

    // The same in slices of bins, so that a frame's work can be spread: a run starts with
    // beginRun (each slice then clearBins before its first frame adds to it), a frame with
    // beginLearnFrame or beginExtractFrame, and every slice of it is added once, in any order.
    void beginRun (int binCount) noexcept;
    void beginLearnFrame() noexcept { ++learnCount; }
    void addLearnBins (const double* power, int first, int end) noexcept;
    void beginExtractFrame() noexcept;
    void addExtractBins (const double* smoothed, int first, int end) noexcept;
    /** Writes the run's result into `profile` (unchanged when nothing was accumulated); true when
        a result was written. */
    bool finish (double* profile) const noexcept { return finishBins (profile, 0, bins); }
    /** The same for bins [first, end) only: a run's end can be spread over several calls. */
    bool finishBins (double* profile, int first, int end) const noexcept;
    /** Clears the accumulation of bins [first, end), keeping the counts (reset clears them all). */
    void clearBins (int first, int end) noexcept;
    /** Ends a run whose bins were all cleared by clearBins: the counts go back to 0. */
    void clearCounts() noexcept { learnCount = extractCount = 0; }

    int getBins() const noexcept { return bins; }
    std::int64_t getLearnCount() const noexcept { return learnCount; }
    std::int64_t getExtractCount() const noexcept { return extractCount; }

private:
    int bins = 0, capacity = 0;
    std::vector<double> sum, recent;
    std::vector<std::uint16_t> histogram; // [bin][cell]
    std::int64_t learnCount = 0, extractCount = 0;
    int extractRow = 0; // the row of `recent` the frame being added fills
};
} // namespace dremmet::dsp
