#include "effects/kolvane/ui/PresetBar.h"

#include "framework/ui/FamilyFont.h"
#include "framework/ui/PresetBarDrawing.h"

#include <cmath>

namespace kolvane::ui
{
namespace
{
int buttonWidth (const juce::String& text)
{
    return (int) std::ceil (qmfx::ui::textWidth (PresetBar::font (0.06f), text)) + 24;
}
} // namespace

juce::Font PresetBar::font (float kerning)
{
    return qmfx::ui::familyFont (24.0f, kerning, false);
}

PresetBar::PresetBar (qmfx::PresetHost& presetHost, const qmfx::ui::BarTheme& barTheme, int buildChannels)
    : qmfx::ui::PresetBar (presetHost, barTheme, buildChannels)
{
    getNameEditor().setFont (font (0.03f));
    getNameEditor().applyFontToAllText (font (0.03f));
    updateButtonVisibility();
    refresh();
}

void PresetBar::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff131415), 0.0f, juce::Colour (0xff0b0c0d), (float) h));
    g.fillRect (getLocalBounds());
    g.setColour (juce::Colours::black);
    g.fillRect (0, h - 1, w, 1);
    g.setColour (getTheme().textColour.withAlpha ((juce::uint8) 0xb2));
    g.setFont (font (0.12f));
    g.drawText (getTitleText(), juce::Rectangle<int> (0, 0, juce::jmax (w - 16, 0), h), juce::Justification::centredRight, false);
}

void PresetBar::resized()
{
    const int h = getHeight();
    getPreviousArrow().setBounds (10, 3, 32, h - 6);
    getNextArrow().setBounds (44, 3, 32, h - 6);
    getNameBox().setBounds (84, 2, 480, h - 4);
    getNameEditor().setBounds (84, 2, 480, h - 4);
    getSaveButton().setBounds (572, 2, 84, h - 4);
    getCancelButton().setBounds (662, 2, 108, h - 4);
    getResetButton().setBounds (572, 2, buttonWidth ("SIZE RESET"), h - 4);
    const int bypassX = (onSizeReset != nullptr ? getResetButton().getRight() : getNameBox().getRight()) + 8;
    getBypassButton().setBounds (bypassX, 2, buttonWidth ("BYPASS"), h - 4);
    updateButtonVisibility();
}
} // namespace kolvane::ui
