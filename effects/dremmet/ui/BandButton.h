#pragma once

#include "framework/ui/ClickableIndicator.h"

namespace dremmet::ui
{
/** A numbered key that picks one of the five profile-equalizer bands: a press calls onClick (the
    editor shows that band's page). The editor sets `lit` (band on and power on) and `selected`
    (the band being edited) every tick and repaints on change. Message thread only. */
class BandButton : public qmfx::ui::ClickableIndicator
{
public:
    explicit BandButton (int number);
    ~BandButton() override;

    /** Stores the state; true (and a repaint) when it changed. */
    bool setState (bool isLit, bool isSelected);

    void paint (juce::Graphics&) override;

    const int bandNumber;
    bool lit = false;
    bool selected = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandButton)
};
} // namespace dremmet::ui
