#pragma once

#include "effects/sabrenne/ParameterTable.h"

#include <juce_core/juce_core.h>

namespace sabrenne
{
/** What a preset holds: every parameter but "power". Choices are indexes (filterType 0 "High Pass",
    1 "Low Pass"; sync 0 "Manual", 1 "Auto"; waveform 0 "Sine", 1 "Triangle"). */
struct PresetSettings
{
    float mix = defaultOf (pMix);
    bool wetInvert = false;
    float feedback = defaultOf (pFeedback);
    bool loopInvert = false;
    bool filterOn = false;
    int filterType = 0;
    float filterFreq = defaultOf (pFilterFreq);
    float delay = defaultOf (pDelay);
    bool tape = false;
    float rate = defaultOf (pRate);
    int sync = 0;
    float depth = defaultOf (pDepth);
    bool link = false;
    int waveform = 0;
    bool hold = false;
    float gain = defaultOf (pGain);
    float stereo = defaultOf (pStereo);
};

/** The "edited" test: the numbers within half their display step, the switches and choices equal;
    stereo counts only when `withStereo` (the two-output builds). */
bool isSamePreset (const PresetSettings& a, const PresetSettings& b, bool withStereo) noexcept;

/** The record with every number clamped and rounded to its step (the parameters' log mappings
    leave a float's noise on a value; records compare and save without it). */
PresetSettings snapped (const PresetSettings& values);

/** Writes the record's attributes in order: numbers as doubles, switches "1"/"0", choices as
    their texts. */
void presetToXml (juce::XmlElement& element, const PresetSettings& values);

/** Reads a record; each missing attribute takes its default, numbers are clamped and rounded to
    their steps. "version" and "name" are not read. */
PresetSettings presetFromXml (const juce::XmlElement& element);
} // namespace sabrenne
