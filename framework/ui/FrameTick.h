#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace qmfx::ui
{
/** An editor's frame clock: every 33 ms it calls the editor's per-frame update with the seconds
    since the previous tick on the high-resolution counter, clamped to 0..0.2 (a clock that went
    back counts as 0, a stalled host moves meters and animations one 0.2 s step at most). Owned by
    the editor; message thread. */
class FrameTick : private juce::Timer
{
public:
    static constexpr int tickMs = 33;
    static constexpr float maxTickSeconds = 0.2f;

    /** Receives the clamped seconds since the previous tick. */
    using Frame = std::function<void (float seconds)>;

    /** Ticks every `intervalMs` (the family's 33 ms unless a product's editor asks for another) and
        hands each frame the measured seconds, or the same `stepSeconds` whatever time passed when
        that is above 0 (an editor whose animation advances in fixed steps). */
    explicit FrameTick (Frame onFrame, int intervalMs = tickMs, float stepSeconds = 0.0f);
    ~FrameTick() override;

    /** Takes the current time as the previous tick and starts the clock. */
    void start();
    void stop();
    bool isRunning() const noexcept { return isTimerRunning(); }
    int getIntervalMs() const noexcept { return intervalMs; }
    /** The fixed step, or 0 for a clock that measures its frames. */
    float getFixedStep() const noexcept { return fixedStep; }

    /** Seconds between two readings of the millisecond counter, clamped to 0..0.2; a NaN
        (a clock that never ran) counts as 0. */
    static float secondsBetween (double nowMs, double lastMs) noexcept;

private:
    void timerCallback() override;

    Frame frame;
    int intervalMs = tickMs;
    float fixedStep = 0.0f;
    double lastTickMs = 0.0;
};
} // namespace qmfx::ui
