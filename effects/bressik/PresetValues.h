#pragma once

#include <juce_core/juce_core.h>

namespace bressik
{
/** What a delay preset holds (a default record is the "Default" preset): the parameters but
    "power", and the non-parameter settings but the filter link. Shared by the factory table,
    the user-preset file, the host state's "Loaded" element and the edited test. */
struct PresetSettings
{
    int sync = 0;
    float time = 375.0f;
    int note = 11;
    float tempo = 120.0f;
    float feedback = 60.0f;
    float mix = 100.0f;
    float lowCut = 19.0f;
    float highCut = 20100.0f;
    float modDepth = 0.0f;
    float modRate = 0.1f;
    int analog = 2;
    int lofi = 0;
    float output = 0.0f;
    int phaseLeft = 0;
    int pingPong = 0;
    int phaseRight = 0;
    int dual = 0;
    bool bounceFrom = false;
    float timeRight = 375.0f;
    int noteRight = 11;

    /** Still the same preset: choices and switches equal; times, cuts and rate within 0.002 in
        natural log; tempo, feedback, mix, depth and output within 0.05; the stereo-only fields
        are compared only when channelMode is 2. */
    bool matches (const PresetSettings& other, int channelMode) const noexcept;
};

/** Fills the record from the attributes; missing, non-finite or unreadable values take the
    default (timeRight and noteRight: the time and note just read); numbers are clamped. */
void presetFromXml (const juce::XmlElement& element, PresetSettings& record);

/** Sets the twenty attributes in record order. */
void presetToXml (juce::XmlElement& element, const PresetSettings& record);
} // namespace bressik
