#pragma once

#include "framework/ui/BarTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qmfx::ui
{
/** The dark family palette and the family font for menus, text editors and text buttons. Every
    product editor installs one, built from its theme; it must outlive the components using it. */
class FamilyLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Reads the theme's colours once; the theme is not kept. */
    explicit FamilyLookAndFeel (const BarTheme& theme);

    /** The family font 23 px, kerning 0.1, whatever the button's height. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    /** The family font 23 px, kerning 0.02. */
    juce::Font getPopupMenuFont() override;
};
} // namespace qmfx::ui
