/*
 * Turns preset records into XML attributes and back, rounds their numbers to the display steps and
 * compares two records for the "edited" test. Reading takes each attribute or its default, then
 * passes the whole record through snapped, so a hand-edited file ends up within the same ranges as
 * a captured one. Writing does not round: the record is expected to be snapped already. The steps
 * in snapped and the tolerances in isSamePreset belong together and must change together.
 */
#include "effects/sabrenne/PresetSettings.h"

#include "effects/sabrenne/dsp/Settings.h"

#include <cmath>

namespace sabrenne
{
namespace
{
// The bound is inclusive, and a NaN on either side compares as different.
bool within (float a, float b, float tolerance) noexcept { return std::abs (a - b) <= tolerance; }

float snap (double v, float fallback, double low, double high, double step)
{
    return (float) dsp::clampToStep (v, fallback, low, high, step);
}

/** The attribute as a float; values beyond float's range saturate, so they still clamp. */
float readNumber (const juce::XmlElement& e, const char* key, float fallback)
{
    const double v = e.hasAttribute (key) ? e.getDoubleAttribute (key, fallback) : (double) fallback;
    // Narrowing a double outside float's range is undefined, so the value is held to 1e30 first: a
    // mix of 1e300 becomes 1e30 here and 100 in snapped.
    return (float) juce::jlimit (-1.0e30, 1.0e30, v);
}

/** The library's boolean attribute rule: "1", "t", "T", "y" or "Y" first. */
bool readFlag (const juce::XmlElement& e, const char* key) { return e.getBoolAttribute (key, false); }

/** 1 when the text begins with the letter in either case, else 0. */
int readInitial (const juce::XmlElement& e, const char* key, juce::juce_wchar letter)
{
    const auto text = e.getStringAttribute (key);
    // The emptiness test guards text[0], so a missing attribute gives 0. Only the text is lowered,
    // so the letter must be passed in lower case.
    return text.isNotEmpty() && juce::CharacterFunctions::toLowerCase (text[0]) == letter ? 1 : 0;
}
} // namespace

bool isSamePreset (const PresetSettings& a, const PresetSettings& b, bool withStereo) noexcept
{
    // Each tolerance is half the step used in snapped: rate moves in steps of 0.005 and is
    // compared within 0.0025, so one full step counts as an edit while float noise does not.
    return within (a.mix, b.mix, 0.5f) && within (a.feedback, b.feedback, 0.5f) && within (a.filterFreq, b.filterFreq, 0.05f)
           && within (a.delay, b.delay, 0.05f) && within (a.rate, b.rate, 0.0025f) && within (a.depth, b.depth, 0.5f)
           && within (a.gain, b.gain, 0.05f) && (! withStereo || within (a.stereo, b.stereo, 0.5f)) && a.wetInvert == b.wetInvert
           && a.loopInvert == b.loopInvert && a.filterOn == b.filterOn && a.filterType == b.filterType && a.tape == b.tape
           && a.sync == b.sync && a.link == b.link && a.waveform == b.waveform && a.hold == b.hold;
}

void presetToXml (juce::XmlElement& e, const PresetSettings& v)
{
    const auto flag = [] (bool on) { return on ? "1" : "0"; };
    e.setAttribute ("mix", (double) v.mix);
    e.setAttribute ("wetInvert", flag (v.wetInvert));
    e.setAttribute ("feedback", (double) v.feedback);
    e.setAttribute ("loopInvert", flag (v.loopInvert));
    e.setAttribute ("filterOn", flag (v.filterOn));
    // An index other than 1 is written as the first choice. The texts for index 1 begin with L, A
    // and T, the letters presetFromXml looks for, so renaming one breaks reading.
    e.setAttribute ("filterType", v.filterType == 1 ? "Low Pass" : "High Pass");
    e.setAttribute ("filterFreq", (double) v.filterFreq);
    e.setAttribute ("delay", (double) v.delay);
    e.setAttribute ("tape", flag (v.tape));
    e.setAttribute ("rate", (double) v.rate);
    e.setAttribute ("sync", v.sync == 1 ? "Auto" : "Manual");
    e.setAttribute ("depth", (double) v.depth);
    e.setAttribute ("link", flag (v.link));
    e.setAttribute ("waveform", v.waveform == 1 ? "Triangle" : "Sine");
    e.setAttribute ("hold", flag (v.hold));
    e.setAttribute ("gain", (double) v.gain);
    e.setAttribute ("stereo", (double) v.stereo);
}

PresetSettings snapped (const PresetSettings& in)
{
    const PresetSettings d;
    // The copy carries the switches and choices through; only the numbers below are replaced.
    PresetSettings v = in;
    v.mix = snap (in.mix, d.mix, 0.0, 100.0, 1.0);
    v.feedback = snap (in.feedback, d.feedback, 0.0, 100.0, 1.0);
    v.depth = snap (in.depth, d.depth, 0.0, 100.0, 1.0);
    v.filterFreq = snap (in.filterFreq, d.filterFreq, 0.1, 20.0, 0.1);
    v.delay = snap (in.delay, d.delay, 0.1, 50.0, 0.1);
    v.rate = snap (in.rate, d.rate, 0.005, 20.0, 0.005);
    v.gain = snap (in.gain, d.gain, -12.0, 12.0, 0.1);
    v.stereo = snap (in.stereo, d.stereo, 0.0, 180.0, 1.0);
    return v;
}

PresetSettings presetFromXml (const juce::XmlElement& e)
{
    const PresetSettings d;
    PresetSettings v;
    v.mix = readNumber (e, "mix", d.mix);
    v.feedback = readNumber (e, "feedback", d.feedback);
    v.depth = readNumber (e, "depth", d.depth);
    v.filterFreq = readNumber (e, "filterFreq", d.filterFreq);
    v.delay = readNumber (e, "delay", d.delay);
    v.rate = readNumber (e, "rate", d.rate);
    v.gain = readNumber (e, "gain", d.gain);
    v.stereo = readNumber (e, "stereo", d.stereo);
    v.wetInvert = readFlag (e, "wetInvert");
    v.loopInvert = readFlag (e, "loopInvert");
    v.filterOn = readFlag (e, "filterOn");
    v.tape = readFlag (e, "tape");
    v.link = readFlag (e, "link");
    v.hold = readFlag (e, "hold");
    v.filterType = readInitial (e, "filterType", 'l');
    v.sync = readInitial (e, "sync", 'a');
    v.waveform = readInitial (e, "waveform", 't');
    return snapped (v);
}
} // namespace sabrenne
