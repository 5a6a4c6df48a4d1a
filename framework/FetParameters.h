#pragma once

#include "framework/FetTexts.h"
#include "framework/RowParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The FET compressor's hum, meter, mix and trim controls, which the later compressors carry
    with the same entries, texts and readers; the row gives id, name, range and default. */
namespace qmfx::fet
{
inline const juce::StringArray& humEntries()
{
    static const juce::StringArray entries { "Off", "50 Hz", "60 Hz" };
    return entries;
}

inline const juce::StringArray& meterEntries()
{
    static const juce::StringArray entries { "Input", "GR", "Output" };
    return entries;
}

inline std::unique_ptr<TextChoiceParameter> humParameter (const ParameterRow& row)
{
    return rowChoice (row, humEntries(), humToText, parseHumText);
}

inline std::unique_ptr<TextChoiceParameter> meterParameter (const ParameterRow& row)
{
    return rowChoice (row, meterEntries(), meterToText, parseMeterText);
}

inline std::unique_ptr<juce::AudioParameterFloat> mixParameter (const ParameterRow& row)
{
    return rowFloat (row, mixToText, parseMixText);
}

inline std::unique_ptr<juce::AudioParameterFloat> trimParameter (const ParameterRow& row)
{
    return rowFloat (row, trimToText, parseTrimDecibels);
}
} // namespace qmfx::fet
