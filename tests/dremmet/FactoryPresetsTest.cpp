// The sixteen factory programs as printed for users, held here value by value: the table in the
// code must not drift from them (other tests read the code's own table).
#include "effects/dremmet/FactoryPresets.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace
{
// One band setting as printed. Values are plain numbers rather than the code's own enums or
// constants, so a change to those in the code can't silently change the expectation too.
struct PrintedBand
{
    int band, type; // band 1..5; 0 Low Shelf, 1 Notch, 2 Bell, 3 High Shelf
    float freq, gain, q;
};

// One printed row, compared field by field with the table entry at the same index. Row order
// therefore matters: a program's position here is its program number, counted from 0, so "Voice -
// Strong" is program 2.
struct PrintedProgram
{
    const char* name;
    float threshold, reduction, attack, release, transients, knee;
    int optimize; // 0 Punch, 1 Norm, 2 Smooth
    bool adaptive;
    std::vector<PrintedBand> bands; // the bands switched on; the others keep their defaults
    bool resetsProfile;
};

TEST (DremmetFactoryPresets, TheTableHoldsThePrintedPrograms)
{
    const PrintedProgram printed[] = {
        { "Default", 0, 0, 0.01f, 39.97f, 0.1f, 25, 1, false, {}, false },
        { "Voice - Gentle", 2, 10, 0.01f, 80, 0.1f, 20, 1, false, {}, false },
        { "Voice - Strong", 6, 24, 0.01f, 60, 3, 40, 1, false, {}, false },
        { "Voice - Podcast Room Tone", 4, 18, 0.01f, 120, 0.1f, 25, 2, false, {}, false },
        { "Vocal - Preamp Hiss", 3, 14, 0.01f, 80, 0.1f, 25, 1, false, { { 5, 3, 5806, 4, 1.0f } }, false },
        { "Guitar Amp - Hiss", 4, 18, 0.01f, 50, 10, 30, 0, false, { { 5, 3, 4000, 4, 1.0f } }, false },
        { "Acoustic Guitar - Room", 2, 12, 0.01f, 90, 6, 20, 1, false, {}, false },
        { "Piano - Keep Attacks", 2, 12, 0.01f, 150, 15, 20, 0, false, {}, false },
        { "Drum Overheads - Light", 1, 8, 0.01f, 40, 20, 25, 0, false, {}, false },
        { "Tape Hiss - Music", 3, 14, 0.01f, 120, 0.1f, 20, 2, false, { { 5, 3, 6000, 6, 1.0f } }, false },
        { "Vinyl Surface - Music", 4, 16, 0.01f, 90, 3, 25, 1, false, { { 1, 0, 60, 6, 1.0f }, { 5, 3, 5806, 4, 1.0f } }, false },
        { "Air Conditioner - Low End", 4, 20, 0.01f, 150, 0.1f, 30, 2, false, { { 1, 0, 150, 8, 0.8f } }, false },
        { "Wind - Outdoor", 4, 20, 0.01f, 60, 0.1f, 25, 1, true, { { 1, 0, 150, 10, 0.8f } }, false },
        { "Changing Noise - Adaptive", 3, 18, 0.01f, 80, 0.1f, 25, 1, true, {}, false },
        { "Hum And Hiss - Notch 50", 3, 18, 0.01f, 80, 0.1f, 25, 2, false, { { 1, 1, 50, 20, 2.0f }, { 2, 1, 100, 14, 2.0f } }, false },
        { "Reset Profile", 0, 0, 0.01f, 39.97f, 0.1f, 25, 1, false, {}, true },
    };
    // The bands' defaults: all off, gain 0 dB, Q 1.0.
    const int defaultTypes[] = { 0, 2, 2, 2, 3 };
    // Indexed by band number minus 1, like the types above: band 5 is a High Shelf (3) at 5806 Hz.
    const float defaultFreqs[] = { 60, 181, 577, 1702, 5806 };

    const auto& table = dremmet::factoryPresets();
    // Asserted, not expected, because the loop runs to the table's size and indexes the printed
    // rows with it; a longer table would read past their end.
    ASSERT_EQ (table.size(), std::size (printed));
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = printed[i];
        const auto& entry = table[i];
        // Names the program in each failure below, as the values alone don't tell which row
        // drifted.
        SCOPED_TRACE (row.name);
        EXPECT_EQ (entry.name, juce::String (row.name));
        EXPECT_EQ (entry.resetsProfile, row.resetsProfile);
        const auto& s = entry.settings;
        EXPECT_FLOAT_EQ (s.threshold, row.threshold);
        EXPECT_FLOAT_EQ (s.reduction, row.reduction);
        EXPECT_FLOAT_EQ (s.attack, row.attack);
        EXPECT_FLOAT_EQ (s.release, row.release);
        EXPECT_FLOAT_EQ (s.transients, row.transients);
        EXPECT_FLOAT_EQ (s.knee, row.knee);
        EXPECT_EQ (s.optimize, row.optimize);
        EXPECT_EQ (s.adaptive, row.adaptive);
        for (int b = 1; b <= 5; ++b)
        {
            SCOPED_TRACE (testing::Message() << "band " << b);
            // Start from the band as it stands when switched off, and let a printed band with the
            // same number replace it whole. For "Vinyl Surface - Music", bands 1 and 5 come from
            // the row, while bands 2 to 4 must be off and still hold 181, 577 and 1702 Hz with
            // gain 0 and Q 1.
            PrintedBand expected { b, defaultTypes[b - 1], defaultFreqs[b - 1], 0.0f, 1.0f };
            bool on = false;
            for (const auto& printedBand : row.bands)
                if (printedBand.band == b)
                {
                    expected = printedBand;
                    on = true;
                }
            // Bands count from 1 in print and from 0 in the settings array.
            const auto& band = s.bands[(size_t) b - 1];
            EXPECT_EQ (band.on, on);
            EXPECT_EQ (band.type, expected.type);
            EXPECT_FLOAT_EQ (band.freq, expected.freq);
            EXPECT_FLOAT_EQ (band.gain, expected.gain);
            EXPECT_FLOAT_EQ (band.q, expected.q);
        }
    }
}
} // namespace
