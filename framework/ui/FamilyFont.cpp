#include "framework/ui/FamilyFont.h"

#include "resources/EmbeddedResources.h"

namespace qmfx::ui
{
namespace
{
struct FamilyFaces
{
    juce::Typeface::Ptr semiBold;
    juce::Typeface::Ptr regular;
};

juce::Typeface::Ptr createFace (const char* data, unsigned size)
{
    if (size == 0)
        return {};

    auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    // A face that FreeType could not read has no name; treat it as missing.
    if (face == nullptr || face->getName().isEmpty())
        return {};

    return face;
}

const FamilyFaces& faces()
{
    // Both faces together, SemiBold first; a function-local static is a thread-safe one-time
    // initialisation and lives until the module is unloaded.
    static const FamilyFaces instance = []
    {
        FamilyFaces f;
        f.semiBold = createFace (BarlowCondensedSemiBold_ttf, BarlowCondensedSemiBold_ttfSize);
        f.regular = createFace (BarlowCondensedRegular_ttf, BarlowCondensedRegular_ttfSize);
        return f;
    }();
    return instance;
}

const juce::String& fallbackFontName()
{
    static const juce::String name = []
    {
        const juce::String wanted ("Bahnschrift");
        if (juce::Font::findAllTypefaceNames().contains (wanted))
            return wanted;
        return juce::Font::getDefaultSansSerifFontName();
    }();
    return name;
}
} // namespace

juce::Typeface::Ptr familyTypeface (bool regularWeight)
{
    const auto& f = faces();
    return regularWeight ? f.regular : f.semiBold;
}

juce::Font fallbackFamilyFont (float height, float kerning, bool regularWeight)
{
    return juce::Font (fallbackFontName(), height,
                       regularWeight ? juce::Font::plain : juce::Font::bold)
        .withExtraKerningFactor (kerning);
}

juce::Font familyFontFrom (juce::Typeface::Ptr face, float height, float kerning, bool regularWeight)
{
    if (face == nullptr)
        return fallbackFamilyFont (height, kerning, regularWeight);

    return juce::Font (face).withHeight (height).withExtraKerningFactor (kerning);
}

juce::Font familyFont (float height, float kerning, bool regularWeight)
{
    return familyFontFrom (familyTypeface (regularWeight), height, kerning, regularWeight);
}

juce::Rectangle<float> centredTextBox (float centreX, float centreY, float height)
{
    return { centreX - 300.0f, centreY - height, 600.0f, 2.0f * height };
}

void drawCentredText (juce::Graphics& g, const juce::String& text, float centreX, float centreY,
                      float height, juce::Colour colour, float kerning, bool regularWeight)
{
    g.setColour (colour);
    g.setFont (familyFont (height, kerning, regularWeight));
    g.drawText (text, centredTextBox (centreX, centreY, height), juce::Justification::centred, false);
}
} // namespace qmfx::ui
