#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

/** Value texts, text readers and ranges for number parameters, shared by the products' parameter
    layouts.

    Value texts are locale-independent ("." as decimal point). Readers take text as typed, read it
    with the framework's readers (qmfx::parseNumber: case, blanks, "," as decimal point and the
    Unicode minus are all accepted) and answer the plain value, or NaN when they cannot read it.
    Unit words are tested on the normalised (trimmed, lower-cased) text. */
namespace qmfx
{
/** The number with `decimals` decimals, then a blank and the suffix ("12.5 dB"). With 0 decimals
    the number is written in the general format with up to six significant digits and no trailing
    zeros ("100 %", "37.5 %"). An empty suffix adds nothing, not even the blank. */
juce::String numberText (float value, int decimals, const juce::String& suffix);

/** The value rounded to `decimals` decimals with halves away from zero, printed with exactly that
    many decimals, then a blank and the suffix ("12.3 dB"). A result that rounds to zero is shown
    as zero, never as "-0.0". An empty suffix adds nothing. */
juce::String roundedText (float value, int decimals, const juce::String& suffix);

/** The value to a tenth (halves away from zero) with "+" before positive values and one decimal,
    then the suffix as given ("+3.5 dB" with suffix " dB"); a magnitude below 0.05 is "0.0". */
juce::String signedTenthsText (float value, const juce::String& suffix);
/** Milliseconds with 1 decimal: "-20.0 ms". */
juce::String millisecondsText (float ms);

/** Seconds with 2 decimals: "2.40 s". */
juce::String secondsText (float seconds);

/** "Off" at or below `offDb`, else decibels with 1 decimal: "-2.0 dB". */
juce::String levelText (float db, float offDb = -40.0f);

/** From 1000 Hz on, kHz with 2 decimals ("2.01 kHz"); below, whole hertz with ties to even
    ("492 Hz"; 999.7 gives "1000 Hz"). */
juce::String frequencyText (float hz);

/** The restoration tools' monitor choice: "Difference" for 1, "Audio" for any other index. */
juce::String monitorModeText (int index);

/** Any leading number; NaN when there is none. */
float readNumber (const juce::String& text);

/** Milliseconds; a text ending in "s" but not "ms" is seconds ("0.02 s" is 20). */
float readMilliseconds (const juce::String& text);

/** Seconds; a text containing "ms" is milliseconds ("500 ms" is 0.5). */
float readSeconds (const juce::String& text);

/** Decibels; a text starting with "off" gives `offDb`. */
float readLevel (const juce::String& text, float offDb = -40.0f);

/** Hertz; a text containing "k" is kilohertz ("2.5 kHz" is 2500). */
float readFrequency (const juce::String& text);

/** A range from start to end with the logarithmic mapping v = start * (end/start)^x, computed in
    double precision (x and the inverse clamped to 0..1). With `interval` 0 there is no snapping,
    so a legal value is the value clamped to the range; with an interval the legal value is the
    nearest multiple of it, clamped. The range's own interval stays 0 and its skew 1. */
juce::NormalisableRange<float> logRange (float start, float end, float interval = 0.0f);

/** A linear range start..end whose legal value is the nearest multiple of `step` (halves away from
    zero), clamped. The range's own interval stays 0, so hosts see a continuous parameter; with
    `step` 0 there is no snapping. */
juce::NormalisableRange<float> steppedRange (float start, float end, double step);

/** A plain value to the nearest legal one (a product's own stepping rule). */
using SnapFunction = std::function<double (double)>;

/** The same logarithmic range whose legal value is `snapValue` of the value, clamped to the range
    (no snapping, only the clamp, when it is empty). With `legaliseFromProportion` the range's own
    proportion-to-value conversion snaps too, for products whose values are legal wherever they
    come from (a display or a knob reading the range directly). */
juce::NormalisableRange<float> logRange (float start, float end, SnapFunction snapValue, bool legaliseFromProportion = false);
} // namespace qmfx
