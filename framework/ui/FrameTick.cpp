/*
 * Drives a per-frame callback from a JUCE timer: start() sets the reference time, and each tick
 * measures from it, or takes the fixed step, and then moves it on.
 */
#include "framework/ui/FrameTick.h"

namespace qmfx::ui
{
FrameTick::FrameTick (Frame onFrame, int interval, float stepSeconds)
    : frame (std::move (onFrame)), intervalMs (juce::jmax (1, interval)), fixedStep (juce::jmax (0.0f, stepSeconds))
{
}

FrameTick::~FrameTick()
{
    stopTimer();
}

void FrameTick::start()
{
    lastTickMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (intervalMs);
}

void FrameTick::stop()
{
    stopTimer();
}

float FrameTick::secondsBetween (double nowMs, double lastMs) noexcept
{
    const double seconds = (nowMs - lastMs) / 1000.0;
    // A NaN difference fails this test and gives 0; a 50 ms gap gives 0.05 and 500 ms gives 0.2.
    return seconds > 0.0 ? (float) juce::jmin (seconds, (double) maxTickSeconds) : 0.0f;
}

void FrameTick::timerCallback()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    const float seconds = fixedStep > 0.0f ? fixedStep : secondsBetween (now, lastTickMs);
    lastTickMs = now;
    if (frame != nullptr)
        frame (seconds);
}
} // namespace qmfx::ui
