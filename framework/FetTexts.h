#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The FET compressor's value texts and typed-text readers, which later compressors reuse (the
    level range, the meter, hum, mix, trim and number readers). Readers clean the text with
    qmfx::normaliseValueText first and read numbers with qmfx::parseNumber; none fails: unreadable
    text gives the fallback. Any thread. */
namespace qmfx::fet
{
/** -60..0 dB in two straight segments: proportion 0..0.25 covers -60..-36 dB, 0.25..1 covers
    -36..0 dB; legal values are 0.1 dB steps, and anything at or below -59.95 dB is -60 ("-inf"). */
juce::NormalisableRange<float> levelRange();

/** The level range's snap: clamped to -60..0, to 0.1 dB, -60 at or below -59.95. */
float snapLevel (float decibels) noexcept;

juce::String levelToText (float decibels);
juce::String stepToText (float position);
juce::String ratioToText (int index);
juce::String revisionToText (int index);
juce::String humToText (int index);
juce::String meterToText (int index);
juce::String mixToText (float percent);
juce::String trimToText (float decibels);

/** "inf" or "off..." gives -60; a number n gives -|n| snapped (typed 12 means -12 dB); else the fallback. */
float parseLevelText (const juce::String& text, float fallback);

/** A knob position from typed text: "fast" 7, "slow" 1; a bare number is a position (0.01 steps,
    1..7); with a unit (us, µs, ms, s, sec) the position of the nearest time in the typed-time
    table (attack in µs, release in ms). */
float parseTimeText (const juce::String& text, float fallback, bool attack);

/** "all..."/"nuke..." 4; a number b > 0 the nearest of 4, 8, 12, 20 in log distance; else the fallback. */
int parseRatioText (const juce::String& text, int fallback);
int parseRevisionText (const juce::String& text, int fallback);
int parseHumText (const juce::String& text, int fallback);
int parseMeterText (const juce::String& text, int fallback);
float parseMixText (const juce::String& text);
float parseTrimDecibels (const juce::String& text);

/** The number qmfx::parseNumber reads, else the fallback. */
double parseNumberOr (const juce::String& text, double fallback);

/** Typed times of the 13 half positions 1, 1.5 .. 7 (attack in µs, release in ms); used only to
    read typed text, the engine has its own laws. */
extern const std::array<double, 13> attackTimesUs;
extern const std::array<double, 13> releaseTimesMs;

/** The position of the table entry nearest to x in log distance; of equal entries the later
    (faster) one. */
float nearestStep (const std::array<double, 13>& table, double x);
} // namespace qmfx::fet
