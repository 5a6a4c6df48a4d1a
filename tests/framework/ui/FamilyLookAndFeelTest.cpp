/*
 * Checks that the look and feel turns a bar theme into JUCE colour ids and that its fonts come
 * from the embedded typefaces. The typefaces are compared as pointers, because sharing one object
 * per weight is part of what is tested. Buttons and menus must use the typeface that
 * familyTypeface() returns, and a null face must still give a font that draws.
 */
#include "framework/ui/FamilyFont.h"
#include "framework/ui/FamilyLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using namespace qmfx::ui;

// The three colours return in the expected table: the first as text, the second as caret and focus
// outline, the third as highlighted menu text.
BarTheme reverbTheme()
{
    return { juce::Colour (0xfff1e9d6), juce::Colour (0xffffb22e), juce::Colour (0xffffe2a0),
             "VESSARIN REVERB  MONO", "VESSARIN REVERB  STEREO" };
}

TEST (FamilyLookAndFeel, ColourTableFollowsTheTheme)
{
    FamilyLookAndFeel lf (reverbTheme());

    struct Row
    {
        int id;
        juce::uint32 argb;
    };
    // Some entries are theme colours with less alpha: header text is the text colour at 0x99, or
    // 153 / 255 = 0.6, and the plain outlines use 0x40, about 0.25. The dark backgrounds equal
    // none of the theme's three colours.
    const Row rows[] = {
        { juce::PopupMenu::backgroundColourId, 0xff141517 },
        { juce::PopupMenu::textColourId, 0xfff1e9d6 },
        { juce::PopupMenu::headerTextColourId, 0x99f1e9d6 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff3a2f1c },
        { juce::PopupMenu::highlightedTextColourId, 0xffffe2a0 },
        { juce::TextEditor::backgroundColourId, 0xff1b1c1e },
        { juce::TextEditor::textColourId, 0xfff1e9d6 },
        { juce::TextEditor::outlineColourId, 0x40f1e9d6 },
        { juce::TextEditor::focusedOutlineColourId, 0xb2ffb22e },
        { juce::TextEditor::highlightColourId, 0x59ffb22e },
        { juce::CaretComponent::caretColourId, 0xffffb22e },
        { juce::TextButton::buttonColourId, 0xff1b1c1e },
        { juce::TextButton::buttonOnColourId, 0xff3a2f1c },
        { juce::TextButton::textColourOffId, 0xfff1e9d6 },
        { juce::TextButton::textColourOnId, 0xfff1e9d6 },
        { juce::ComboBox::outlineColourId, 0x40f1e9d6 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::toHexString (row.id).toStdString());
        EXPECT_EQ (lf.findColour (row.id).getARGB(), row.argb);
    }
}

TEST (FamilyFont, EmbeddedFacesAreCreatedOnceAndShared)
{
    const auto semiBold = familyTypeface();
    const auto regular = familyTypeface (true);
    // Stop here on a null face, since the names are read through these pointers.
    ASSERT_NE (semiBold, nullptr);
    ASSERT_NE (regular, nullptr);
    EXPECT_NE (semiBold, regular);
    EXPECT_TRUE (semiBold->getName().startsWith ("Barlow Condensed"));
    EXPECT_TRUE (regular->getName().startsWith ("Barlow Condensed"));
    // The weight may show up in the name or in the style, so both are searched.
    EXPECT_TRUE ((semiBold->getName() + " " + semiBold->getStyle()).contains ("SemiBold"));
    EXPECT_EQ (regular->getStyle(), "Regular");

    const auto a = familyFont (23.0f, 0.1f);
    const auto b = familyFont (23.0f, 0.1f);
    EXPECT_EQ (a.getTypefacePtr(), semiBold);
    EXPECT_EQ (b.getTypefacePtr(), semiBold);
    // Asking again after fonts have been made must return the same object.
    EXPECT_EQ (familyTypeface(), semiBold);
    EXPECT_FLOAT_EQ (a.getHeight(), 23.0f);
    EXPECT_FLOAT_EQ (a.getExtraKerningFactor(), 0.1f);
    EXPECT_EQ (familyFont (13.0f, 0.0f, true).getTypefacePtr(), regular);
}

TEST (FamilyFont, MissingFaceFallsBackToASansThatDraws)
{
    // A null typeface takes the fallback path; the last argument asks for the regular weight, so
    // false has to give a bold font.
    const auto bold = familyFontFrom (nullptr, 17.0f, 0.2f, false);
    const auto plain = familyFontFrom (nullptr, 17.0f, 0.2f, true);

    EXPECT_TRUE (bold.isBold());
    EXPECT_FALSE (plain.isBold());
    for (const auto& font : { bold, plain })
    {
        EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.2f);
        // "Bahnschrift" is not installed here: the system sans stands in and has real glyphs.
        EXPECT_GT (font.getStringWidthFloat ("FALLBACK"), 10.0f);
    }
}

TEST (FamilyLookAndFeel, ButtonAndMenuFontsAreTheFamilyFont)
{
    FamilyLookAndFeel lf (reverbTheme());
    juce::TextButton button ("B");

    // The font stays 23 high whether the button is 10 or 80 high.
    for (int height : { 10, 23, 80 })
    {
        const auto font = lf.getTextButtonFont (button, height);
        EXPECT_EQ (font.getTypefacePtr(), familyTypeface());
        EXPECT_FLOAT_EQ (font.getHeight(), 23.0f);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.1f);
    }

    // Menus share the button's face and height but use tighter spacing, 0.02 against 0.1.
    const auto menu = lf.getPopupMenuFont();
    EXPECT_EQ (menu.getTypefacePtr(), familyTypeface());
    EXPECT_FLOAT_EQ (menu.getHeight(), 23.0f);
    EXPECT_FLOAT_EQ (menu.getExtraKerningFactor(), 0.02f);
}
} // namespace
