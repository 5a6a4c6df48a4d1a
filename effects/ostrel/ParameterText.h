#pragma once

#include "framework/ParameterText.h"

#include <juce_core/juce_core.h>

/** The crackle remover's value texts and typed-text readers. */
namespace ostrel
{
/** Threshold and reduction: one decimal, no unit ("0.0", "37.5", "100.0"); never "-0.0". */
juce::String amountToText (float value);

/** "max..."/"full..." 100, "off..."/"min..."/"none..." 0, else a leading number clamped to
    0..100, else the fallback. */
float textToAmount (const juce::String& text, float fallback);

/** 1 "Difference", anything else "Audio". */
using qmfx::monitorModeText;

/** "diff", "removed", "crackle", "listen" (as prefixes) or "1": 1; "audio", "normal", "out",
    "clean" (prefixes) or "0": 0; else the fallback. */
int textToMonitorMode (const juce::String& text, int fallback);
} // namespace ostrel
