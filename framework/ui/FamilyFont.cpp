#include "framework/ui/FamilyFont.h"

#include "resources/EmbeddedResources.h"

namespace qmfx::ui
{
namespace
{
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

/** Both faces, made together (SemiBold first) by a thread-safe one-time initialisation. They are
    released with JUCE's shutdown, when the module's last user goes, so their glyph caches never
    outlive JUCE's own font machinery (and its leak checks). */
class FamilyFaces : private juce::DeletedAtShutdown
{
public:
    FamilyFaces()
        : semiBold (createFace (BarlowCondensedSemiBold_ttf, BarlowCondensedSemiBold_ttfSize)),
          regular (createFace (BarlowCondensedRegular_ttf, BarlowCondensedRegular_ttfSize))
    {
    }

    ~FamilyFaces() override { clearSingletonInstance(); }

    const juce::Typeface::Ptr semiBold;
    const juce::Typeface::Ptr regular;

    JUCE_DECLARE_SINGLETON (FamilyFaces, false)
};

JUCE_IMPLEMENT_SINGLETON (FamilyFaces)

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
    const auto* faces = FamilyFaces::getInstance();
    return regularWeight ? faces->regular : faces->semiBold;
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
