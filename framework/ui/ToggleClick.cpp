/*
 * Flips a control between 0 and 1 from its current value.
 */
#include "framework/ui/ToggleClick.h"

namespace qmfx::ui
{
void toggleClick (ParamControl& control)
{
    control.setValueAsCompleteGesture (control.getValue() > 0.5f ? 0.0f : 1.0f);
}
} // namespace qmfx::ui
