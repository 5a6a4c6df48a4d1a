/*
 * Fills in a fixed layout whose positions are absolute, so widening one item means shifting those
 * after it: the name box ends at 84 + 480 = 564, 8 px before SAVE at 572.
 */
#include "effects/kolvane/ui/PresetBar.h"

namespace kolvane::ui
{
qmfx::ui::PresetBarStyle presetBarStyle()
{
    qmfx::ui::PresetBarStyle::FixedLayout layout;
    layout.arrowTop = 3;
    layout.arrowWidth = 32;
    layout.previousX = 10;
    layout.nextX = 44;
    layout.nameX = 84;
    layout.nameWidth = 480;
    layout.saveX = 572;
    layout.saveWidth = 84;
    layout.cancelX = 662;
    layout.cancelWidth = 108;
    layout.buttonPadding = 24;

    qmfx::ui::PresetBarStyle style;
    style.fontHeight = 24.0f;
    style.fixedLayout = layout;
    style.wholeTitle = true;
    style.titleRightMargin = 16;
    style.menuMarkInset = 19.0f;
    return style;
}
} // namespace kolvane::ui
