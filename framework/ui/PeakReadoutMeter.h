#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qmfx::ui
{
/** The multiband compressor's two-bar output meter with a held-peak readout, apart from its face
    (the dynamic equalizer's meter shares it): levels and peak in dB from the editor's tick, stored
    and repainted only when one moved by more than 0.05 dB or the power changed; a click calls
    onClick (the editor resets the hold). A product's meter derives and paints. Message thread. */
class PeakReadoutMeter : public juce::Component
{
public:
    static constexpr float repaintStepDb = 0.05f;

    explicit PeakReadoutMeter (int channelMode);

    std::function<void()> onClick;

    void setLevels (float leftDb, float rightDb, float peakDb, bool powered);
    /** The readout: empty while off, "-inf" at -99 dB or less, else one decimal with "+" only
        above 0 dB. */
    juce::String readoutText() const;

    float getLeft() const noexcept { return levelLeft; }
    float getRight() const noexcept { return levelRight; }
    float getPeak() const noexcept { return peakLevel; }
    bool isPowered() const noexcept { return powered; }

    void mouseDown (const juce::MouseEvent&) override;

protected:
    const int channelMode;
    float levelLeft = -120.0f, levelRight = -120.0f, peakLevel = -120.0f;
    bool powered = true;
};
} // namespace qmfx::ui
