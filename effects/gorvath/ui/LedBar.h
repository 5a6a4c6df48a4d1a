#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gorvath::ui
{
/** A horizontal 20-segment output meter, one segment per 1.5 dB above -30 dB; the top two blend
    towards red. Fed by the editor's timer; repaints only when what it shows changed. */
class LedBar : public juce::Component
{
public:
    LedBar();
    ~LedBar() override;

    void setLevel (float db, bool isActive);
    int getLitSegments() const { return level; }
    bool isActive() const { return active; }

    /** Lit segments for a level: 0 at or below -30 dB, 20 at 0 dB. */
    static int segmentsFor (float db);

    void paint (juce::Graphics&) override;

    static constexpr int numSegments = 20;

private:
    int level = 0;
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedBar)
};
} // namespace gorvath::ui
