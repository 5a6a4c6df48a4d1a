/*
 * Sets up a lamp base through which clicks pass to whatever lies behind.
 */
#include "framework/ui/IndicatorLamp.h"

namespace qmfx::ui
{
IndicatorLamp::IndicatorLamp (float lensSize) : size (lensSize)
{
    setInterceptsMouseClicks (false, false);
}

IndicatorLamp::~IndicatorLamp() = default;
} // namespace qmfx::ui
