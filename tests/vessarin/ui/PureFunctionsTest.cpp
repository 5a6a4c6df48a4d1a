/*
 * Checks the panel's drawing arithmetic without creating a component: knob value to travel to
 * angle, level to needle angle, meter geometry, peak text, the knob table and the derived shades.
 * Most tests walk a table of inputs and expected results. A knob value passes through
 * valueToTravel and then travelToAngle, while a meter level passes through vuFraction to vuAngle
 * and is placed with pointOnArc, so a change in an early step shifts everything drawn after it.
 */
#include "effects/vessarin/ui/ControlDrawing.h"
#include "effects/vessarin/ui/KnobLayout.h"
#include "effects/vessarin/ui/KnobTravel.h"
#include "effects/vessarin/ui/PeakCounter.h"
#include "effects/vessarin/ui/VuScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace vessarin::ui;

namespace
{
// Value and travel both run from 0 to 1. The centre is the value that sits at half travel; -1, 0
// and 1 leave the mapping one to one.
struct TravelCase
{
    float centre;
    float value;
    float travel;
};

TEST (KnobTravel, MapsValuesToTravelAndBack)
{
    // A centre strictly between 0 and 1 splits the mapping into two straight parts that meet at
    // travel 0.5. With centre 0.25, the value 0.125 is half way up to the centre, so travel is
    // 0.25; 0.625 is half way from 0.25 to 1, so travel is 0.5 + 0.25 = 0.75.
    const TravelCase cases[] = {
        { -1.0f, 0.0f, 0.0f },  { -1.0f, 0.3f, 0.3f },   { -1.0f, 1.0f, 1.0f },
        { 0.0f, 0.42f, 0.42f }, { 1.0f, 0.42f, 0.42f },                   // 0 and 1 are no centre
        { 0.25f, 0.0f, 0.0f },  { 0.25f, 0.125f, 0.25f }, { 0.25f, 0.25f, 0.5f },
        { 0.25f, 0.625f, 0.75f }, { 0.25f, 1.0f, 1.0f },
        { 0.5f, 0.5f, 0.5f },   { 0.8f, 0.4f, 0.25f },   { 0.8f, 0.9f, 0.75f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "centre " << c.centre << " value " << c.value);
        EXPECT_NEAR (valueToTravel (c.centre, c.value), c.travel, 1e-6f);
        // Running each row backwards as well holds the two functions to being inverses of each
        // other.
        EXPECT_NEAR (travelToValue (c.centre, c.travel), c.value, 1e-6f);
    }
}

TEST (KnobTravel, ClampsInputs)
{
    EXPECT_FLOAT_EQ (valueToTravel (0.25f, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ (valueToTravel (0.25f, 1.5f), 1.0f);
    EXPECT_FLOAT_EQ (travelToValue (0.25f, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ (travelToValue (0.25f, 2.0f), 1.0f);
}

TEST (KnobTravel, SweepsThreeHundredDegrees)
{
    // The angle is travel * 5.236 - 2.618 radians, with zero at twelve o'clock: 0.25 gives 1.309 -
    // 2.618 = -1.309.
    const std::pair<float, float> cases[] = { { 0.0f, -2.618f }, { 0.5f, 0.0f }, { 1.0f, 2.618f }, { 0.25f, -1.309f } };
    for (const auto& [travel, angle] : cases)
        EXPECT_NEAR (travelToAngle (travel), angle, 1e-5f) << travel;
    // A centre value of 0.25 stands at twelve o'clock.
    EXPECT_NEAR (travelToAngle (valueToTravel (0.25f, 0.25f)), 0.0f, 1e-5f);
}

TEST (VuScale, FollowsThirteenPointLaw)
{
    struct Row { float dB, fraction, angle; };
    // The fraction is linear in gain, not in decibels: (gain - 0.1) / (gain at 3 dB - 0.1), so -20
    // dB gives 0 and 3 dB gives 1. For 0 dB that is 0.9 / 1.3125 = 0.6857, and the angle is 0.6857
    // * 1.6 - 0.8 = 0.2971. The fraction is held between -0.03 and 1.06, which is why -28 and -40
    // dB share one angle.
    const Row rows[] = {
        { -28.0f, -0.03f, -0.848f }, { -20.0f, 0.0f, -0.8f },     { -10.0f, 0.1647f, -0.5364f },
        { -7.0f, 0.2641f, -0.3774f }, { -5.0f, 0.3522f, -0.2364f }, { -3.0f, 0.4632f, -0.0589f },
        { -2.0f, 0.5290f, 0.0464f },  { -1.0f, 0.6028f, 0.1645f },  { 0.0f, 0.6857f, 0.2971f },
        { 1.0f, 0.7787f, 0.4459f },   { 2.0f, 0.8830f, 0.6127f },   { 3.0f, 1.0f, 0.8f },
        { 4.0f, 1.06f, 0.896f },
        // Beyond the ends
        { -40.0f, -0.03f, -0.848f }, { 10.0f, 1.06f, 0.896f },
    };
    for (const auto& r : rows)
    {
        EXPECT_NEAR (vuFraction (r.dB), r.fraction, 6e-5f) << r.dB;
        EXPECT_NEAR (vuAngle (r.dB), r.angle, 1e-4f) << r.dB;
    }
}

TEST (VuScale, MeterGeometryPutsArcCentreBelowWindow)
{
    struct Row { float w, h, fw, fh, radius, cx, cy; };
    // The window is the bounds less 6 on each side, but not below 0. The radii agree with the
    // smaller of 1.02 * window height and (window width / 2 - 8) / sin 0.8: 53.04 against 65.518
    // in the first row, 81.6 against 65.518 in the second. The centre lies one radius below a
    // point 0.3 down the window: 6 + 15.6 + 53.04 = 74.64. With no width left the radius is -8 /
    // sin 0.8 = -11.152, so drawing code can meet a negative radius.
    const Row rows[] = {
        { 122.0f, 64.0f, 110.0f, 52.0f, 53.04f, 61.0f, 74.64f },
        { 122.0f, 92.0f, 110.0f, 80.0f, 65.518f, 61.0f, 95.518f },
        { 10.0f, 10.0f, 0.0f, 0.0f, -11.152f, 6.0f, -5.152f }, // narrower than the insets
    };
    for (const auto& r : rows)
    {
        const auto m = meterGeometry ({ 0.0f, 0.0f, r.w, r.h });
        EXPECT_FLOAT_EQ (m.windowX, 6.0f);
        EXPECT_FLOAT_EQ (m.windowY, 6.0f);
        EXPECT_FLOAT_EQ (m.windowWidth, r.fw);
        EXPECT_FLOAT_EQ (m.windowHeight, r.fh);
        EXPECT_NEAR (m.radius, r.radius, 1e-3f) << r.w << "x" << r.h;
        EXPECT_NEAR (m.centreX, r.cx, 1e-3f);
        EXPECT_NEAR (m.centreY, r.cy, 1e-3f);
    }
    const auto m = meterGeometry ({ 0.0f, 0.0f, 122.0f, 64.0f });
    EXPECT_GT (m.centreY, m.windowY + m.windowHeight);

    // Angle 0 points straight up from the arc centre and positive angles turn clockwise; y grows
    // downwards, so up is 74.64 - 10.
    const auto top = pointOnArc (m, 10.0f, 0.0f);
    EXPECT_NEAR (top.x, 61.0f, 1e-4f);
    EXPECT_NEAR (top.y, 64.64f, 1e-4f);
    const auto right = pointOnArc (m, 10.0f, juce::MathConstants<float>::halfPi);
    EXPECT_NEAR (right.x, 71.0f, 1e-4f);
    EXPECT_NEAR (right.y, 74.64f, 1e-4f);
    EXPECT_NEAR (decibelsToGain (-20.0f), 0.1f, 1e-7f);
    EXPECT_NEAR (decibelsToGain (6.0f), 1.99526f, 1e-5f);
}

TEST (PeakText, FormatsHeldPeaks)
{
    // The sign comes from the value before rounding, so 0.04 reads "+0.0" while an exact zero has
    // no sign. Levels of -99.9 and below, and NaN, read as dashes.
    const std::pair<float, const char*> rows[] = {
        { -200.0f, "---" }, { -99.9f, "---" }, { -99.8f, "-99.8" }, { 0.0f, "0.0" },
        { 0.04f, "+0.0" },  { -6.0f, "-6.0" }, { 2.5f, "+2.5" },    { 12.34f, "+12.3" },
        { std::nanf (""), "---" },
    };
    for (const auto& [dB, text] : rows)
        EXPECT_EQ (peakText (dB), juce::String (text)) << dB;
}

TEST (KnobLayout, HoldsTheSeventeenKnobsInEditorOrder)
{
    struct Row { const char* id; const char* legend; float x, y, d, detent; };
    // NaN marks a knob without a detent, since 0 is a real detent position for the two gain knobs.
    const float none = std::nanf ("");
    const Row rows[] = {
        { "time", "TIME", 342, 404, 72, none },          { "predelay", "PREDELAY", 420, 352, 44, none },
        { "size", "SIZE", 484, 352, 44, none },          { "diffusion", "DIFFUSION", 420, 458, 44, none },
        { "decay", "DECAY", 484, 458, 44, none },        { "bass_freq", "BASS FREQ", 572, 352, 44, none },
        { "bass_decay", "BASS", 642, 352, 44, 1.0f },    { "treble_freq", "TREBLE FREQ", 572, 458, 44, none },
        { "treble_decay", "TREBLE", 642, 458, 44, 1.0f }, { "low_eq_freq", "LOW FREQ", 730, 352, 44, none },
        { "low_eq_gain", "LOW", 800, 352, 44, 0.0f },     { "high_eq_freq", "HIGH FREQ", 730, 458, 44, none },
        { "high_eq_gain", "HIGH", 800, 458, 44, 0.0f },   { "early", "EARLY", 888, 352, 44, none },
        { "tail", "TAIL", 958, 352, 44, none },           { "wetdry", "WET-DRY", 888, 458, 44, none },
        { "output", "OUTPUT", 958, 458, 44, none },
    };
    // Stops the test on a size mismatch, as the loop below indexes rows by the table's length.
    ASSERT_EQ (knobLayout.size(), std::size (rows));
    std::set<std::string> ids;
    for (size_t i = 0; i < knobLayout.size(); ++i)
    {
        const auto& k = knobLayout[i];
        SCOPED_TRACE (k.parameterId);
        EXPECT_STREQ (k.parameterId, rows[i].id);
        EXPECT_STREQ (k.legend, rows[i].legend);
        EXPECT_EQ (k.centreX, rows[i].x);
        EXPECT_EQ (k.centreY, rows[i].y);
        EXPECT_EQ (k.diameter, rows[i].d);
        // NaN is not equal to itself, so presence is compared first and the number only where one
        // is expected.
        EXPECT_EQ (std::isnan (k.detent), std::isnan (rows[i].detent));
        if (! std::isnan (rows[i].detent))
        {
            EXPECT_EQ (k.detent, rows[i].detent);
        }
        ids.insert (k.parameterId);
    }
    // A repeated id would collapse in the set and make it smaller than the table.
    EXPECT_EQ (ids.size(), knobLayout.size());
}

TEST (ControlColours, ShadesComputedFromPalette)
{
    struct Row { juce::Colour got; juce::uint32 expected; };
    const juce::Colour body (palette::knobBody);
    // The second argument is the share that is kept, so a smaller factor changes the colour more:
    // darkening the body by 1 / 1.9 takes red to 0x17, by 1 / 1.8 only to 0x19.
    const Row rows[] = {
        { brightenedBy (body, 1.0f / 1.9f), 0xff90a9c5 },
        { darkenedBy (body, 1.0f / 1.9f), 0xff17304c },
        { brightenedBy (body, 1.0f / 1.7f), 0xff839fbe },
        { darkenedBy (body, 1.0f / 1.8f), 0xff193351 },
        { darkenedBy (juce::Colour (palette::chromeDark), 1.0f / 1.2f), 0xff4d463a },
        { darkenedBy (juce::Colour (palette::chromeLight), 1.0f / 1.55f), 0xffa4a4a4 },
        { darkenedBy (juce::Colour (palette::chromeDark), 1.0f / 1.55f), 0xff3c362d },
    };
    for (const auto& r : rows)
        EXPECT_EQ (r.got.getARGB(), r.expected) << std::hex << r.expected;

    EXPECT_EQ (alphaByte (-0.1f), 0);
    EXPECT_EQ (alphaByte (1.3f), 255);
    EXPECT_EQ (alphaByte (0.34f), 87);   // 86.7
}
} // namespace
