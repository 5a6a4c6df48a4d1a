/*
 * Stores levels for a derived face to paint and formats the peak as text, skipping repaints for
 * tiny changes.
 */
#include "framework/ui/PeakReadoutMeter.h"

#include <cmath>

namespace qmfx::ui
{
PeakReadoutMeter::PeakReadoutMeter (int mode) : channelMode (mode)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PeakReadoutMeter::setLevels (float leftDb, float rightDb, float peakDb, bool isPowered)
{
    // Differences count from the last stored levels, so slow drift is not lost: after two rises of
    // 0.03 dB the level stands 0.06 dB away and repaints.
    if (std::abs (leftDb - levelLeft) <= repaintStepDb && std::abs (rightDb - levelRight) <= repaintStepDb
        && std::abs (peakDb - peakLevel) <= repaintStepDb && isPowered == powered)
        return;
    levelLeft = leftDb;
    levelRight = rightDb;
    peakLevel = peakDb;
    powered = isPowered;
    repaint();
}

juce::String PeakReadoutMeter::readoutText() const
{
    if (! powered)
        return {};
    if (peakLevel <= -99.0f)
        return "-inf";
    return (peakLevel > 0.0f ? "+" : "") + juce::String (peakLevel, 1);
}

void PeakReadoutMeter::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}
} // namespace qmfx::ui
