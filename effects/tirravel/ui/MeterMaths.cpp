/*
 * Converts linear levels to dB, and dB to text or to a y position.
 */
#include "effects/tirravel/ui/MeterMaths.h"

#include "framework/ParameterText.h"

#include <cmath>

namespace tirravel
{
float toDecibels (float x) noexcept { return x > 1e-6f ? 20.0f * std::log10 (x) : -120.0f; }

juce::String formatReadout (float db)
{
    // Written as a negated comparison so that NaN also gives the dashes.
    if (! (db > -99.0f))
        return "--.-";
    return qmfx::roundedText (juce::jlimit (-99.9f, 99.9f, db), 1, {});
}
} // namespace tirravel

namespace tirravel::ui
{
// For example, -40 dB gives 120 + 40 / 80 * 190 = 215.
float gateScaleY (float db) noexcept { return 120.0f - juce::jlimit (-84.0f, 0.0f, db) / 80.0f * 190.0f; }
float outputScaleY (float db) noexcept { return 120.0f - juce::jlimit (-40.0f, 0.0f, db) / 36.0f * 190.0f; }
} // namespace tirravel::ui
