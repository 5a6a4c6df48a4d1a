#pragma once

#include "framework/PresetFields.h"

#include <juce_core/juce_core.h>

namespace merrowk
{
/** What a preset holds. Hum, meter, power and the bypass are never part of a preset. */
struct PresetValues
{
    float input = -30.0f;   // dB
    float output = -18.0f;  // dB
    float attack = 4.0f;    // knob position 1..7
    float release = 4.0f;   // knob position 1..7
    int ratio = 0;          // 0..4
    int revision = 1;       // 0 Early, 1 Late
    bool compression = true;
    float mix = 100.0f;     // percent
    float trim = 0.0f;      // dB
};

/** The parameters a preset sets, in the order it sets them, and how close counts as not edited:
    levels, mix and trim within 0.05, knob positions within 0.005, the rest equal (ratio rounded
    into 0..4, revision Late and compression on above one half). */
qmfx::PresetFieldList<PresetValues> presetFields();

/** Writes the record as attributes "input" … "trim" (ratio, revision and compression as words). */
void presetToXml (juce::XmlElement& element, const PresetValues& values);

/** Reads a record from attributes, each missing one at its default and every number clamped to
    its range; ratio and revision words as the parameters read them. */
PresetValues presetFromXml (const juce::XmlElement& element);
} // namespace merrowk
