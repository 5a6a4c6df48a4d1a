#include "framework/ui/FrameTick.h"

namespace qmfx::ui
{
FrameTick::FrameTick (Frame onFrame, int periodMs) : frame (std::move (onFrame)), period (periodMs) {}

FrameTick::~FrameTick()
{
    stopTimer();
}

void FrameTick::start()
{
    lastTickMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (period);
}

void FrameTick::stop()
{
    stopTimer();
}

float FrameTick::secondsBetween (double nowMs, double lastMs) noexcept
{
    const double seconds = (nowMs - lastMs) / 1000.0;
    return seconds > 0.0 ? (float) juce::jmin (seconds, (double) maxTickSeconds) : 0.0f;
}

void FrameTick::timerCallback()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    const float seconds = secondsBetween (now, lastTickMs);
    lastTickMs = now;
    if (frame != nullptr)
        frame (seconds);
}
} // namespace qmfx::ui
