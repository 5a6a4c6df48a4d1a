/*
 * Answers font queries for text buttons and popup menus with fixed sizes, so the button height
 * passed in has no effect.
 */
#include "effects/kolvane/ui/KolvaneLookAndFeel.h"

#include "framework/ui/FamilyFont.h"

namespace kolvane::ui
{
juce::Font KolvaneLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return qmfx::ui::familyFont (24.0f, 0.1f, false);
}

juce::Font KolvaneLookAndFeel::getPopupMenuFont()
{
    return qmfx::ui::familyFont (24.0f, 0.02f, false);
}
} // namespace kolvane::ui
