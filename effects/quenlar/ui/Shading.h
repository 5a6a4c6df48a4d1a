#pragma once

#include "framework/ui/ChromeDrawing.h"

namespace quenlar::ui
{
/** Each channel c to 255 - (255 - c) / (1 + k), truncated; alpha kept. */
inline juce::Colour brightened (juce::Colour c, float k) { return qmfx::ui::brightenedBy (c, 1.0f / (1.0f + k)); }
/** Each channel c to c / (1 + k), truncated; alpha kept. */
inline juce::Colour darkened (juce::Colour c, float k) { return qmfx::ui::darkenedBy (c, 1.0f / (1.0f + k)); }
} // namespace quenlar::ui
