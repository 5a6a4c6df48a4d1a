/*
 * Renders components without a window and checks the pictures, once through a PNG file and once
 * through the item registry. The first test draws the sheet at two scales, writes it, loads it
 * again and samples the loaded pixels. The second registers a small component under a name and
 * renders what the registry creates for it.
 */
#include "tests/support/TestEnvironment.h"
#include "framework/ui/render/RenderRegistry.h"
#include "tools/render/SampleSheet.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
TEST (SampleSheet, RendersToAPngOfTheScaledSize)
{
    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE (scale);
        qmrender::SampleSheet sheet;
        const auto image = qmrender::renderComponent (sheet, (float) scale);
        ASSERT_EQ (image.getWidth(), qmrender::SampleSheet::width * scale);
        ASSERT_EQ (image.getHeight(), qmrender::SampleSheet::height * scale);

        // The scale is part of the name, so the two passes do not overwrite each other's file.
        const auto file = qmtest::configHome().getChildFile ("sheet-" + juce::String (scale) + ".png");
        ASSERT_TRUE (qmrender::writePng (image, file));
        // PNG packs a blank picture very tightly, so a file of this size must hold real content.
        EXPECT_GT (file.getSize(), 20000);

        const auto loaded = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (loaded.isValid());
        EXPECT_EQ (loaded.getWidth(), image.getWidth());
        EXPECT_EQ (loaded.getHeight(), image.getHeight());

        // Opaque everywhere, and far from a flat fill: gradients, text and artwork.
        std::set<juce::uint32> colours;
        // Every third pixel each way is enough to judge the variety of colours and takes about a
        // ninth of the reads.
        for (int y = 0; y < loaded.getHeight(); y += 3)
            for (int x = 0; x < loaded.getWidth(); x += 3)
            {
                const auto c = loaded.getPixelAt (x, y);
                EXPECT_EQ (c.getAlpha(), 255) << x << "," << y;
                colours.insert (c.getARGB());
                // Stops at the first pixel that is not opaque, as a clear picture would otherwise
                // report thousands of failures.
                if (c.getAlpha() != 255)
                    return;
            }
        EXPECT_GT (colours.size(), 500u);
    }
}

TEST (SampleSheet, RegistryCreatesItemsByName)
{
    qmrender::registerItem ("test-square", [] {
        auto c = std::make_unique<juce::Component>();
        c->setSize (30, 20);
        return c;
    });
    EXPECT_TRUE (qmrender::itemNames().contains ("test-square"));
    // An unknown name gives a null pointer, so callers have to test the result before using it.
    EXPECT_EQ (qmrender::createItem ("no-such-item"), nullptr);

    auto item = qmrender::createItem ("test-square");
    ASSERT_NE (item, nullptr);
    const auto image = qmrender::renderComponent (*item, 2.0f);
    EXPECT_EQ (image.getWidth(), 60);
    EXPECT_EQ (image.getHeight(), 40);
    // No directory can be made under /proc, so writing must fail and report it by returning false.
    EXPECT_FALSE (qmrender::writePng (image, juce::File ("/proc/no-such-dir/x.png")));
}
} // namespace
