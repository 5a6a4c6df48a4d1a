#pragma once

#include "framework/ui/ClickableIndicator.h"

namespace dremmet::ui
{
/** A column of 15 amber segments for -60..0 dB in 4 dB steps, with a held peak segment. The
    editor feeds it the removed-noise level every tick; a press calls onClick (the editor clears
    the held peak and the clip mark). It repaints only when what it shows changed. Message thread
    only. */
class LedColumn : public qmfx::ui::ClickableIndicator
{
public:
    static constexpr int segments = 15;

    LedColumn();
    ~LedColumn() override;

    /** Segments a level lights: ceil((dB + 60) / 4), clamped to 0..15. */
    static int litCountFor (float levelDb) noexcept;
    /** The segment a held peak marks: the highest it would light, or -1 at or below -60 dB. */
    static int peakIndexFor (float peakDb) noexcept;

    /** Sets the shown state (all dark when not active); true (and a repaint) when it changed. */
    bool setLevels (float levelDb, float peakDb, bool isActive);

    void paint (juce::Graphics&) override;

    int litCount = 0;
    int peakIndex = -1;
    bool active = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedColumn)
};
} // namespace dremmet::ui
