/*
 * Hands out one tooltip window to all callers, making it on demand.
 */
#include "framework/ui/SharedTooltipWindow.h"

namespace qmfx::ui
{
namespace
{
struct TooltipHolder
{
    juce::SpinLock lock;
    // Weak, so this static holder never keeps the window alive once the callers have released it.
    std::weak_ptr<juce::TooltipWindow> window;
};

TooltipHolder& holder()
{
    static TooltipHolder instance;
    return instance;
}
} // namespace

std::shared_ptr<juce::TooltipWindow> sharedTooltipWindow()
{
    auto& h = holder();
    const juce::SpinLock::ScopedLockType lock (h.lock);
    if (auto existing = h.window.lock())
        return existing;

    auto made = std::make_shared<juce::TooltipWindow>();
    h.window = made;
    return made;
}
} // namespace qmfx::ui
