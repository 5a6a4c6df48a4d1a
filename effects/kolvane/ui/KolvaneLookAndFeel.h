#pragma once

#include "framework/ui/FamilyLookAndFeel.h"

namespace kolvane::ui
{
/** The family look-and-feel with the dynamic equalizer's larger type: text buttons and popup menus
    in the family font at 24 px (kerning 0.1 and 0.02); the colours are the theme's. */
class KolvaneLookAndFeel : public qmfx::ui::FamilyLookAndFeel
{
public:
    using FamilyLookAndFeel::FamilyLookAndFeel;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
};
} // namespace kolvane::ui
