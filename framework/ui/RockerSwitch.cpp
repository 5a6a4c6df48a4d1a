#include "framework/ui/RockerSwitch.h"

namespace qmfx::ui
{
RockerSwitch::RockerSwitch()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

RockerSwitch::~RockerSwitch()
{
    stopTimer();
}

void RockerSwitch::mouseDown (const juce::MouseEvent& e)
{
    direction = e.position.y < (float) getHeight() / 2.0f ? 1 : -1;
    ticks = 0;
    if (onStep != nullptr)
        onStep (direction);
    startTimer (repeatMs);
    repaint();
}

void RockerSwitch::timerCallback()
{
    if (direction == 0)
    {
        stopTimer();
        return;
    }
    if (++ticks >= firstRepeatTick && onStep != nullptr)
        onStep (direction);
}

void RockerSwitch::mouseUp (const juce::MouseEvent&)
{
    stopTimer();
    direction = 0;
    repaint();
}
} // namespace qmfx::ui
