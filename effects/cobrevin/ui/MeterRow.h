#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cobrevin::ui
{
/** One output meter row: a one-letter label, 24 segments over -36..0 dBFS and the peak-hold
    readout. The editor feeds it once per tick; it repaints only when what it shows changes. A
    press calls onClick (the editor resets the holds). Message thread. */
class MeterRow : public juce::Component
{
public:
    static constexpr int numSegments = 24;
    static constexpr float floorDb = -36.0f;

    MeterRow();
    ~MeterRow() override;

    std::function<void()> onClick;

    /** Segments for `levelDb`, the readout for `peakDb`; unpowered shows neither. */
    void setLevels (float levelDb, float peakDb, bool powered);
    void setLabel (const juce::String& text);

    int getLitSegments() const noexcept { return litSegments; }
    float getPeakDb() const noexcept { return peakDb; }
    bool isPowered() const noexcept { return powered; }
    const juce::String& getLabel() const noexcept { return label; }

    /** The readout text of a hold: "--" below -99 dB, "0.0" near zero, a sign above 0 dB. */
    static juce::String readoutText (float peakDb, bool powered);
    /** The readout colour: over 0 dB red, else amber; unpowered the dim unlit amber. */
    static juce::Colour readoutColour (float peakDb, bool powered);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::String label { "L" };
    int litSegments = 0;
    float peakDb = -150.0f;
    bool powered = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterRow)
};
} // namespace cobrevin::ui
