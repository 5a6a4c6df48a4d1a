/*
 * Reads a preset record from XML attributes, writes it back, and decides whether two records still
 * count as the same preset. Reading and writing use the same attribute names, so a name changed on
 * one side alone would make that field load as its fallback. Reading limits numbers to fixed
 * ranges, while writing stores the record as it stands. Comparison allows small differences, by
 * ratio for times, cuts and rate and by plain distance for the other floats.
 */
#include "effects/bressik/PresetValues.h"

#include "framework/PlainValues.h"

#include <cmath>

namespace bressik
{
namespace
{
bool logClose (float a, float b)
{
    // The floor of 0.001 keeps the logarithm finite for zero or negative input. A gap of 0.002 is
    // about 0.2 percent: 375 matches 375.7 (0.0019) but not 376 (0.0027).
    return std::abs (std::log (std::max (a, 0.001f)) - std::log (std::max (b, 0.001f))) <= 0.002f;
}

bool close (float a, float b) { return std::abs (a - b) <= 0.05f; }

float number (const juce::XmlElement& e, const char* name, float fallback, float low, float high)
{
    if (! e.hasAttribute (name))
        return fallback;
    // The finite test has to come before the clamp, which would turn an infinity into one of the
    // bounds.
    const double v = e.getDoubleAttribute (name, fallback);
    // "nan" and "inf" read like a missing value.
    return std::isfinite (v) ? (float) juce::jlimit ((double) low, (double) high, v) : fallback;
}

int integer (const juce::XmlElement& e, const char* name, int fallback, int low, int high)
{
    if (! e.hasAttribute (name))
        return fallback;
    // An out-of-range number moves to the nearest bound rather than to the fallback: 7 for "sync"
    // becomes 2.
    return juce::jlimit (low, high, qmfx::readIntegerText (e.getStringAttribute (name)));
}
} // namespace

bool PresetSettings::matches (const PresetSettings& o, int channelMode) const noexcept
{
    const bool shared = sync == o.sync && note == o.note && analog == o.analog && lofi == o.lofi && phaseLeft == o.phaseLeft
                        && logClose (time, o.time) && logClose (lowCut, o.lowCut) && logClose (highCut, o.highCut)
                        && logClose (modRate, o.modRate) && close (tempo, o.tempo) && close (feedback, o.feedback)
                        && close (mix, o.mix) && close (modDepth, o.modDepth) && close (output, o.output);
    // In mode 1, records that differ only in pingPong still match.
    if (! shared || channelMode == 1)
        return shared;
    return pingPong == o.pingPong && phaseRight == o.phaseRight && dual == o.dual && bounceFrom == o.bounceFrom
           && logClose (timeRight, o.timeRight) && noteRight == o.noteRight;
}

void presetFromXml (const juce::XmlElement& e, PresetSettings& r)
{
    // Every field is assigned from the element or from these defaults, so nothing the record held
    // before survives.
    const PresetSettings d;
    r.sync = integer (e, "sync", d.sync, 0, 2);
    r.time = number (e, "time", d.time, 1.0f, 3500.0f);
    r.note = integer (e, "note", d.note, 0, 19);
    r.tempo = number (e, "tempo", d.tempo, 30.0f, 300.0f);
    r.feedback = number (e, "feedback", d.feedback, 0.0f, 200.0f);
    r.mix = number (e, "mix", d.mix, 0.0f, 100.0f);
    r.lowCut = number (e, "lowCut", d.lowCut, 19.0f, 20100.0f);
    r.highCut = number (e, "highCut", d.highCut, 19.0f, 20100.0f);
    r.modDepth = number (e, "modDepth", d.modDepth, 0.0f, 100.0f);
    r.modRate = number (e, "modRate", d.modRate, 0.1f, 6000.0f);
    r.analog = integer (e, "analog", d.analog, 0, 4);
    r.lofi = integer (e, "lofi", d.lofi, 0, 1);
    r.output = number (e, "output", d.output, -18.0f, 18.0f);
    r.phaseLeft = integer (e, "phaseLeft", d.phaseLeft, 0, 1);
    r.pingPong = integer (e, "pingPong", d.pingPong, 0, 1);
    r.phaseRight = integer (e, "phaseRight", d.phaseRight, 0, 1);
    r.dual = integer (e, "dual", d.dual, 0, 1);
    // Any word but "Right", in whatever letter case, reads as false.
    r.bounceFrom = e.getStringAttribute ("bounceFrom", "Left").equalsIgnoreCase ("Right");
    // Needs r.time and r.note already read: an element with "time" 500 and no "timeRight" gives
    // 500 on both sides.
    r.timeRight = number (e, "timeRight", r.time, 1.0f, 3500.0f);
    r.noteRight = integer (e, "noteRight", r.note, 0, 19);
}

void presetToXml (juce::XmlElement& e, const PresetSettings& r)
{
    const auto f = [&e] (const char* name, float v) { qmfx::setFloatAttribute (e, name, v); };
    e.setAttribute ("sync", r.sync);
    f ("time", r.time);
    e.setAttribute ("note", r.note);
    f ("tempo", r.tempo);
    f ("feedback", r.feedback);
    f ("mix", r.mix);
    f ("lowCut", r.lowCut);
    f ("highCut", r.highCut);
    f ("modDepth", r.modDepth);
    f ("modRate", r.modRate);
    e.setAttribute ("analog", r.analog);
    e.setAttribute ("lofi", r.lofi);
    f ("output", r.output);
    e.setAttribute ("phaseLeft", r.phaseLeft);
    e.setAttribute ("pingPong", r.pingPong);
    e.setAttribute ("phaseRight", r.phaseRight);
    e.setAttribute ("dual", r.dual);
    e.setAttribute ("bounceFrom", r.bounceFrom ? "Right" : "Left");
    f ("timeRight", r.timeRight);
    e.setAttribute ("noteRight", r.noteRight);
}
} // namespace bressik
