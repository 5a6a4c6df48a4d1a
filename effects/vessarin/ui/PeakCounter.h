#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vessarin::ui
{
/** Text of a held peak: "---" at or below -99.9 dB, else one decimal with "+" before positive
    values. */
juce::String peakText (float dB);

/** A backlit numeric window showing a held peak in dB. Its owner writes `peakDb` and `lit` and
    repaints it when either changed; a press calls `onClick`. Message thread only. */
class PeakCounter : public juce::Component
{
public:
    PeakCounter();
    ~PeakCounter() override;

    std::function<void()> onClick;
    float peakDb = -200.0f;
    bool lit = true;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakCounter)
};
} // namespace vessarin::ui
