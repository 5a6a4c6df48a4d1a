#pragma once

/** The two control tapers of the VCA compressor: the knob proportion (the parameter's normalised
    value) against threshold volts and against the ratio. The parameters, the engine's gain
    tables, the stereo link and the editor all read the controls through them. Plain functions
    of doubles, safe on any thread. */
namespace umbrel
{
/** Volts 0.01..3 to proportion 0..1 (below 0.01 gives 0, above 3 gives 1). */
double thresholdToProportion (double volts) noexcept;
/** Proportion 0..1 to volts 0.01..3. */
double proportionToThreshold (double proportion) noexcept;
/** Ratio 1..100 to proportion 0..1. */
double compressionToProportion (double ratio) noexcept;
/** Proportion 0..1 to ratio 1..100. */
double proportionToCompression (double proportion) noexcept;

/** The detector level in dBFS (sine-peak scale) that a threshold in volts stands for. */
double thresholdLevelDb (double volts) noexcept;
/** The share of the overshoot that a ratio control removes (0.0163 at 1:1, 0.9819 at 100:1). */
double compressionSlope (double ratio) noexcept;
/** The threshold proportion whose detector level is `levelDb` (0 at or below the lowest level,
    1 above the highest). */
double levelToThresholdProportion (double levelDb) noexcept;
} // namespace umbrel
