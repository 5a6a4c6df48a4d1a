#pragma once

#include <juce_core/juce_core.h>

/** Dynamics value texts and typed-text readers: decibels, times, percentages, frequencies and the
    multiband compressor's knee, release-mode and behaviour words. Products use them under their
    own names (tavrik::decibelText, percentText, msText, parseDecibels, releaseModeText).

    Readers clean the text with qmfx::normaliseValueText and read numbers with qmfx::parseNumber;
    text without a number gives the fallback unchanged. Any thread. */
namespace qmfx::dynamics
{
// Value to text.
juce::String decibelText (float v);   // -27.0 dB; 0.0 dB for |v| < 0.05; no plus sign
juce::String msText (float v);        // 34.99 ms
juce::String percentText (float v);   // 0.60 (two decimals, no unit)
juce::String frequencyText (float v); // 92 Hz, 4.0 kHz (from 999.5 on)
juce::String kneeText (float v);      // Soft, 0.50, Hard
juce::String releaseModeText (int index);
juce::String behaviorText (int index);
juce::String boolText (bool v, const juce::String& offText, const juce::String& onText);

// Text to value.
/** Number rounded to 0.1 and clamped (the sign stays). */
float parseDecibels (const juce::String& text, float fallback, float min, float max);
float parseGainDb (const juce::String& text, float fallback);
float parseRangeDb (const juce::String& text, float fallback);
float parseThresholdDb (const juce::String& text, float fallback);
/** A time: a unit beginning with "s" means seconds, anything else milliseconds; the magnitude is
    rounded to 0.01 ms and clamped. */
float parseClampedNumber (const juce::String& text, float fallback, float min, float max);
float parseAttackMs (const juce::String& text, float fallback);
float parseReleaseMs (const juce::String& text, float fallback);
/** A frequency: a unit beginning with "k" means kHz; the magnitude is rounded to 1 Hz and clamped. */
float parseFrequency (const juce::String& text, float fallback, float min, float max);
float parseQ (const juce::String& text, float fallback);
/** "soft..." is 0, "hard..." 0.75, else the magnitude rounded to 0.01 and clamped 0..0.75. */
float parseKnee (const juce::String& text, float fallback);
/** "man..." / "fix..." / "1" are Manual (1), "auto..." / "adapt..." / "0" Auto (0). */
int parseReleaseMode (const juce::String& text, int fallback);
/** "opt..." / "1" are Opto (1), "ele..." / "0" Electro (0). */
int parseBehavior (const juce::String& text, int fallback);
/** The leveling compressors' mode: "l..." / "1" are Limit (1), "c..." / "0" Compress (0). */
int parseCompressLimitText (const juce::String& text, int fallback);
} // namespace qmfx::dynamics
