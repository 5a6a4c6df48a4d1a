#pragma once

#include "framework/ui/PresetBar.h"

namespace kolvane::ui
{
/** The dynamic equalizer's preset bar: the framework's bar (menu, stepping, naming, saving,
    deleting, bypass, refresh and button visibility all its own) in a fixed layout with larger
    type, its title always drawn whole at the right. */
class PresetBar : public qmfx::ui::PresetBar
{
public:
    PresetBar (qmfx::PresetHost& host, const qmfx::ui::BarTheme& theme, int channelMode);

    void paint (juce::Graphics&) override;
    /** Arrows at 10 and 44, the name box (and editor) at 84, 480 wide; SAVE and CANCEL, or SIZE
        RESET and BYPASS, after it (BYPASS 8 px after the name box without a reset action). */
    void resized() override;

    /** The family font at 24 px with the given kerning. */
    static juce::Font font (float kerning);
};
} // namespace kolvane::ui
