#pragma once

#include "framework/PresetFields.h"

#include <juce_core/juce_core.h>

namespace fenwitch
{
/** What a preset holds. The switches ("analog", "power", "autofade", "ext_sc") and the fade rate
    are never part of a preset. */
struct PresetValues
{
    float threshold = 9.0f; // dial -15..15
    int ratio = 1;          // "4:1"
    int attack = 2;         // "1 ms"
    int release = 3;        // "1.2 s"
    float makeup = 3.0f;    // dB -5..15
    int scHpf = 0;          // "Off"
};

/** The parameters a preset sets, in the order it sets them, and how close counts as not edited:
    threshold and makeup within 0.05, the four choices equal. */
qmfx::PresetFieldList<PresetValues> presetFields();

/** Writes "threshold", "ratio", "attack", "release", "makeup", "sidechainHpf" (choices as texts). */
void presetToXml (juce::XmlElement& element, const PresetValues& values);

/** Reads a record starting from `values`' defaults: a missing or not-a-number attribute takes its
    default, numbers are clamped, choice texts go through the parameters' readers. */
void presetFromXml (const juce::XmlElement& element, PresetValues& values);
PresetValues presetFromXml (const juce::XmlElement& element);
} // namespace fenwitch
