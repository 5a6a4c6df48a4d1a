#pragma once

#include "effects/elkmoor/ui/ChartSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace elkmoor::ui
{
/** A scrolling strip chart of the last 600 chart columns (five seconds): the BREATH chart (mode
    0) plots the shown candidate's breath score 0..100, the ENERGY chart (mode 1) its level on a
    -64..0 dBFS scale; columns without a candidate break the curve, columns where the remover
    lowered the signal are drawn as bands, and the chart's threshold parameter is a horizontal
    line read from its atomic value at every paint. Inactive (power off), it draws neither bands
    nor curve and dims the line and title. Intercepts no clicks. Message thread. */
class StripChart : public juce::Component
{
public:
    StripChart (int mode, const std::atomic<float>* threshold);

    /** Height of a chart value (score, or level in dB) in a chart of height h. */
    static float valueToY (int mode, float value, float h) noexcept;

    void setColumns (const std::array<ChartColumn, ChartRings::size>* newColumns) noexcept { columns = newColumns; }
    void setActive (bool isActive) noexcept { active = isActive; }
    bool isActive() const noexcept { return active; }

    void paint (juce::Graphics&) override;

private:
    int mode;
    const std::atomic<float>* threshold;
    const std::array<ChartColumn, ChartRings::size>* columns = nullptr;
    bool active = true;
};
} // namespace elkmoor::ui
