/*
 * Builds a row of clickable keys from a table, and has each key read, show and change one analyzer
 * setting held by the processor. A key keeps no copy of its value: a click writes the new state to
 * the processor's settings, repaints the keys and then runs onChange, and painting reads the value
 * back. Text widths in the shared key font drive both the layout and the drawing, so the offsets
 * in the two must agree.
 */
#include "effects/kolvane/ui/AnalyzerBar.h"

#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/ui/Display.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/PresetBarDrawing.h"

namespace kolvane::ui
{
namespace
{
const juce::Colour keyBackground { 0xff0d171b };
const juce::Colour keyBorder { 0xff1f3438 };
const juce::Colour labelColour { 0xff86a6a8 };
const juce::Colour stateColour { 0xfffff1d6 };
const juce::Colour rtaOnColour { 0xffffc23a };
const juce::Colour maOnColour { 0xff9fe8c4 };
const juce::Colour maxOnColour { 0xffe6ac5c };

using qmfx::ui::textWidth;
} // namespace

juce::Font AnalyzerBar::keyFont()
{
    return qmfx::ui::familyFont (24.0f, 0.02f, false);
}

AnalyzerBar::SoftKey::SoftKey (AnalyzerBar& owner, int settingIndex, juce::String labelText, juce::StringArray stateTexts)
    : bar (owner), setting (settingIndex), label (std::move (labelText)), states (std::move (stateTexts))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

float AnalyzerBar::SoftKey::preferredWidth() const
{
    const auto font = keyFont();
    float widest = 0.0f;
    // Measuring every state, not just the current one, keeps the key's width fixed while clicks
    // cycle through them.
    for (const auto& s : states)
        widest = std::max (widest, textWidth (font, s));
    return textWidth (font, label) + 5.0f + widest + 12.0f;
}

juce::String AnalyzerBar::SoftKey::stateText() const
{
    return states[juce::jlimit (0, states.size() - 1, bar.getProcessor().getAnalyzerSettings().get (setting))];
}

float AnalyzerBar::SoftKey::dimFactor() const
{
    // The two factors multiply, so with both the analyzer and the power off a key other than "RTA"
    // draws at 0.45 * 0.45 = 0.2025. Without a Display among its parents a key counts as powered.
    float dim = (setting != analyzerOn && bar.getProcessor().getAnalyzerSettings().get (analyzerOn) == 0) ? 0.45f : 1.0f;
    if (const auto* display = findParentComponentOfClass<Display>(); display != nullptr && ! display->powerOn)
        dim *= 0.45f;
    return dim;
}

void AnalyzerBar::SoftKey::mouseDown (const juce::MouseEvent& e)
{
    auto& settings = bar.getProcessor().getAnalyzerSettings();
    // The count comes from this table, not from the key's own states, so the two must agree or
    // some states are never reached or shown wrongly.
    const int n = analyzerSettingStates[(size_t) setting];
    const int step = e.mods.isRightButtonDown() ? -1 : 1;
    // Adding n before the second modulo keeps a backward step from going negative: with n = 5 and
    // value 0, a right-click gives (5 - 1) % 5 = 4.
    settings.set (setting, (n + (settings.get (setting) + step) % n) % n);
    // Every key repaints because switching the analyzer on or off changes the dimming of the
    // others.
    for (int i = 0; i < bar.getNumKeys(); ++i)
        bar.getKey (i).repaint();
    if (bar.onChange != nullptr)
        bar.onChange();
}

void AnalyzerBar::SoftKey::paint (juce::Graphics& g)
{
    // One pixel less in size and a half-pixel offset put the one-pixel outline on pixel centres.
    const float w = std::max (0.0f, (float) getWidth() - 1.0f), h = std::max (0.0f, (float) getHeight() - 1.0f);
    const juce::Rectangle<float> box (0.5f, 0.5f, w, h);
    const float dim = dimFactor();
    g.setColour (keyBackground);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (keyBorder.withMultipliedBrightness (1.5f).withMultipliedAlpha (dim));
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    const auto font = keyFont();
    g.setFont (font);
    const float labelWidth = textWidth (font, label);
    g.setColour (labelColour.withMultipliedAlpha (dim));
    g.drawText (label, juce::Rectangle<float> (6.5f, 0.5f, labelWidth + 1.0f, h), juce::Justification::centredLeft, true);

    const int value = bar.getProcessor().getAnalyzerSettings().get (setting);
    juce::Colour colour = stateColour;
    if (setting == analyzerOn)
        colour = value != 0 ? rtaOnColour : labelColour;
    else if (setting == analyzerMa)
        colour = value != 0 ? maOnColour : labelColour;
    else if (setting == analyzerMax)
        colour = value != 0 ? maxOnColour : labelColour;
    // The 6.5 text inset plus the 5 gap. At preferredWidth this leaves the widest state its own
    // width plus 1.
    const float x = labelWidth + 11.5f;
    g.setColour (colour.withMultipliedAlpha (dim));
    g.drawText (stateText(), juce::Rectangle<float> (x, 0.5f, std::max (0.0f, std::max (0.0f, w + 0.5f - x) - 4.0f), h),
                juce::Justification::centredLeft, true);
}

AnalyzerBar::AnalyzerBar (KolvaneAudioProcessor& owner, bool stereoBuild) : processor (owner)
{
    struct Row
    {
        const char* label;
        int setting;
        juce::StringArray states;
    };
    // The order of the states is the meaning of the stored value, as stateText uses it as an
    // index.
    const Row rows[] = {
        { "RTA", analyzerOn, { "OFF", "ON" } },
        { "VIEW", analyzerView, { "FILLED", "BARS" } },
        { "RESP", analyzerResponse, { "PEAK", "RMS" } },
        { "SLOPE", analyzerSlope, { "PINK", "WHITE" } },
        { "RES", analyzerBanding, { "1/24", "1/12", "1/6", "1/3", "OCT" } },
        { "AVG", analyzerAveraging, { "FAST", "MEDIUM", "SLOW", "SLOWEST" } },
        { "MA", analyzerMa, { "OFF", "ON" } },
        { "MAX", analyzerMax, { "OFF", "ON" } },
        { "SRC", analyzerSource, { "L", "R", "L+R", "SIDES" } },
        { "POINT", analyzerPoint, { "PRE EQ", "POST EQ", "SIDE CHAIN" } },
    };
    for (const auto& row : rows)
    {
        // Skipping before the push keeps positions contiguous: without "SRC", "POINT" is at 8
        // instead of 9, so a position is not a setting index.
        if (row.setting == analyzerSource && ! stereoBuild)
            continue;
        keys.push_back (std::make_unique<SoftKey> (*this, row.setting, row.label, row.states));
        keys.back()->position = (int) keys.size() - 1;
        addAndMakeVisible (*keys.back());
    }
}

AnalyzerBar::~AnalyzerBar() = default;

void AnalyzerBar::resized()
{
    int x = 0;
    for (auto& key : keys)
    {
        // Rounding up avoids cutting a fraction of a pixel off the text.
        const int w = (int) std::ceil (key->preferredWidth());
        key->setBounds (x, 0, w, getHeight());
        x += w + 5;
    }
}
} // namespace kolvane::ui
