/*
 * Paints widgets at chosen scales and checks when their cached artwork is rendered again and at
 * what pixel size. The scale rule and the image allocation are tried on their own first, then
 * through the knob, meter and faceplate: paintAt drives a paint, and the widget's getters give the
 * cached image and the scale it was rendered at. Comparing two juce::Image values with == asks
 * whether they share pixel data, not whether they look alike, so equality means reuse. The order
 * of paints matters, because the outcome depends on what the last one left cached.
 */
#include "framework/ui/ArtworkCache.h"
#include "tests/vessarin/ui/PanelFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vessarin::ui;
using namespace qmfx::ui;
using namespace vessarin_ui_test;

namespace
{
TEST (ArtworkCache, RuleRendersOnlyWhenScaleMovesMoreThanAHundredth)
{
    const juce::Image none;
    const juce::Image some (juce::Image::ARGB, 4, 4, true);
    // A null image needs a render even though both scales are equal.
    EXPECT_TRUE (artworkNeedsRender (none, 1.0f, 1.0f));
    EXPECT_FALSE (artworkNeedsRender (some, 1.0f, 1.005f));
    EXPECT_FALSE (artworkNeedsRender (some, 1.0f, 0.995f));
    EXPECT_TRUE (artworkNeedsRender (some, 1.0f, 1.02f));
    EXPECT_TRUE (artworkNeedsRender (some, 1.0f, 0.98f));

    const auto image = makeArtworkImage (122.0f, 64.0f, 1.5f);
    EXPECT_EQ (image.getWidth(), 183);
    EXPECT_EQ (image.getHeight(), 96);
    // An empty area still gives a 1 x 1 image, because a juce::Image must have a positive size.
    const auto tiny = makeArtworkImage (0.0f, 0.0f, 2.0f);
    EXPECT_EQ (tiny.getWidth(), 1);
    EXPECT_EQ (tiny.getHeight(), 1);
}

/** One cached widget: how to read its cache. */
struct Cached
{
    const char* name;
    // Reads the cache afresh on each call, so the result follows the widget through later paints.
    std::function<juce::Image()> image;
    std::function<float()> scale;
    juce::Component* component;
};

// Each widget that caches artwork: a first paint at 1 renders; 1.005 reuses; 1.02 renders again;
// a context reporting 0.1 renders at 0.25.
TEST (ArtworkCache, WidgetsFollowTheRule)
{
    TestProcessor processor;
    qmfx::ui::ValueBubble bubble (juce::Colours::white);
    BakeliteKnob knob (processor.parameter ("size"), bubble, {}, 44.0f, -1.0f);
    knob.setBounds (0, 0, 66, 66);
    VuMeter meter ("L");
    meter.setBounds (0, 0, 122, 64);
    Faceplate faceplate (processor.parameters, 2);
    faceplate.setBounds (0, 0, 1200, 560);

    const Cached widgets[] = {
        { "knob", [&] { return knob.getBodyImage(); }, [&] { return knob.getBodyImageScale(); }, &knob },
        { "meter", [&] { return meter.getFaceImage(); }, [&] { return meter.getFaceScale(); }, &meter },
        { "faceplate", [&] { return faceplate.getImage(); }, [&] { return faceplate.getImageScale(); }, &faceplate },
    };

    for (const auto& w : widgets)
    {
        SCOPED_TRACE (w.name);
        const int width = w.component->getWidth();
        const int height = w.component->getHeight();
        // The artwork is made by the first paint, not by construction or setBounds.
        EXPECT_FALSE (w.image().isValid());

        paintAt (*w.component, 1.0f);
        // This copy keeps the old pixel data alive, so the later comparisons are with the real
        // first render.
        const auto first = w.image();
        ASSERT_TRUE (first.isValid());
        EXPECT_FLOAT_EQ (w.scale(), 1.0f);
        EXPECT_EQ (first.getWidth(), width);

        paintAt (*w.component, 1.005f);
        EXPECT_TRUE (w.image() == first) << "a 0.005 change reuses the image";
        // The stored scale stays at that of the render, not of the latest paint; otherwise many
        // small changes could add up without a new render.
        EXPECT_FLOAT_EQ (w.scale(), 1.0f);

        paintAt (*w.component, 1.02f);
        EXPECT_FALSE (w.image() == first) << "a 0.02 change renders again";
        EXPECT_NEAR (w.scale(), 1.02f, 1e-5f);
        // Uses the stored scale because 1200 x 1.02 sits on a whole number, where a tiny float
        // error would change the ceiling.
        EXPECT_EQ (w.image().getWidth(), (int) std::ceil ((float) width * w.scale()));

        paintAt (*w.component, 0.1f);
        EXPECT_FLOAT_EQ (w.scale(), 0.25f);
        // Sizes round up: the knob's 66 x 0.25 = 16.5 becomes 17.
        EXPECT_EQ (w.image().getWidth(), (int) std::ceil ((float) width * 0.25f));
        EXPECT_EQ (w.image().getHeight(), (int) std::ceil ((float) height * 0.25f));
    }
}

TEST (ArtworkCache, FaceplateAtOneAndAHalf)
{
    TestProcessor processor;
    Faceplate faceplate (processor.parameters, 1);
    faceplate.setBounds (0, 0, 1200, 560);
    paintAt (faceplate, 1.5f);
    const auto first = faceplate.getImage();
    EXPECT_EQ (first.getWidth(), 1800);
    EXPECT_EQ (first.getHeight(), 840);
    paintAt (faceplate, 1.505f);
    EXPECT_TRUE (faceplate.getImage() == first);
    paintAt (faceplate, 1.52f);
    EXPECT_FALSE (faceplate.getImage() == first);
}

TEST (ArtworkCache, ResizingDropsTheCachedArtwork)
{
    TestProcessor processor;
    VuMeter meter ("L");
    meter.setBounds (0, 0, 122, 64);
    paintAt (meter, 1.0f);
    EXPECT_EQ (meter.getFaceImage().getHeight(), 64);
    // The scale stays at 1, so only the new height can cause this render.
    meter.setBounds (0, 0, 122, 92);
    paintAt (meter, 1.0f);
    EXPECT_EQ (meter.getFaceImage().getHeight(), 92);
    meter.setBounds (10, 10, 122, 92); // moving keeps it
    const auto kept = meter.getFaceImage();
    paintAt (meter, 1.0f);
    EXPECT_TRUE (meter.getFaceImage() == kept);
}

TEST (ArtworkCache, ValueChangesDoNotRenderTheKnobBodyAgain)
{
    TestProcessor processor;
    qmfx::ui::ValueBubble bubble (juce::Colours::white);
    auto& p = processor.parameter ("size");
    BakeliteKnob knob (p, bubble, {}, 44.0f, -1.0f);
    knob.setBounds (0, 0, 66, 66);
    const auto before = paintAt (knob, 2.0f);
    const auto body = knob.getBodyImage();
    p.setValueNotifyingHost (0.1f);
    const auto after = paintAt (knob, 2.0f);
    EXPECT_TRUE (knob.getBodyImage() == body);

    // The pointer moved, so the picture differs.
    int differing = 0;
    // Both pictures come from the same bounds and scale, so one pair of loops covers them.
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            differing += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 20);
}
} // namespace
