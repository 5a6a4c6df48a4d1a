#pragma once

#include "framework/ui/IndicatorLamp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The crackle remover's plain indicators, fed by the editor's tick: the power lamp, the arc of
    fifteen activity lamps and the segmented output bar with its peak readout. */
namespace ostrel::ui
{
/** The power lamp: the framework's indicator lamp with the crackle remover's amber lens. */
class Lamp : public qmfx::ui::IndicatorLamp
{
public:
    using qmfx::ui::IndicatorLamp::IndicatorLamp;
    void paint (juce::Graphics&) override;
};

class ArcLamps : public juce::Component
{
public:
    ArcLamps();

    /** Lamps lit for a level: -60 dB and below none, then one per 4 dB, 0 dB all fifteen. */
    static int lampsFor (float levelDb, bool enabled) noexcept;
    void setLevel (float levelDb, bool enabled);
    void paint (juce::Graphics&) override;

    int getCount() const noexcept { return count; }
    /** The arc's centre and radius in the panel, and its lamp angles. */
    static constexpr float centreX = 500.0f, centreY = 600.0f, radius = 214.0f, halfSpan = 0.44f;
    static juce::Rectangle<int> panelBounds();

private:
    int count = 0;
    bool enabled = true;
};

class OutputBar : public juce::Component
{
public:
    OutputBar();
    ~OutputBar() override;

    /** Segments lit for a level: -48 dB and below none, then one per 2 dB, 0 dB all 24. */
    static int segmentsFor (float levelDb) noexcept;
    void setLevels (float levelDb, float peak, bool enabled);
    /** "--" when off or below -99 dB, "OVER" above 0 dB, else the peak with one decimal. */
    juce::String peakText() const;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    int getSegments() const noexcept { return segments; }
    std::function<void()> onClick;

private:
    int segments = 0;
    float peakDb = -150.0f;
    bool enabled = true;
};
} // namespace ostrel::ui
