#pragma once

#include <juce_core/juce_core.h>

/** The editor's conversions from meter values to dB, readout texts and panel positions. */
namespace tirravel
{
/** 20 log10 x above 1e-6, else -120. */
float toDecibels (float x) noexcept;

/** "--.-" at or below -99 dB, else the value clamped to -99.9..99.9 with one decimal. */
juce::String formatReadout (float db);
} // namespace tirravel

namespace tirravel::ui
{
/** Body y of a gate-scale level: 0 dB at 120, 190 px for 80 dB, clamped at -84. */
float gateScaleY (float db) noexcept;
/** Body y of an output-scale level: 0 dB at 120, 190 px for 36 dB, clamped at -40. */
float outputScaleY (float db) noexcept;
} // namespace tirravel::ui
