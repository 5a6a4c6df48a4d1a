// The response display: axis mapping, curves against the engine's designs, handles and mouse
// editing, readouts, the analyzer on the engine's ring, and painting.
#include "effects/harvine/Parameters.h"
#include "effects/harvine/dsp/BandDesigns.h"
#include "effects/harvine/ui/Display.h"
#include "tests/harvine/UiRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace harvinetest;
using harvine::ui::Display;

// Puts an 800 by 268 display on a live processor. The expectations below rest on that size: 16 Hz
// to 21357 Hz spans x 24 to 776, and 40 dB spans y 17 to 251, so one dB is 5.85 px and 0 dB lies
// at y 134.
struct Screen : Processor
{
    explicit Screen (qmfx::ChannelLayout layout = qmfx::ChannelLayout::stereo) : Processor (layout), display (p)
    {
        p.prepareToPlay (48000.0, 512);
        display.setBounds (0, 0, 800, 268);
    }
    void allBandsOff (bool right = false)
    {
        for (int band = 0; band < 6; ++band)
            set (harvine::bandParamId (band, harvine::fieldOn, right), 0.0f);
    }
    // Built after the base's processor and destroyed before it, since it is constructed from p.
    Display display;
};

TEST (HarvineDisplay, AxesPointsAndCurvesEqualTheDesigns)
{
    Screen s;
    EXPECT_DOUBLE_EQ (s.display.getDisplayFrequencies().front(), 16.0);
    EXPECT_NEAR (s.display.getDisplayFrequencies().back(), 21357.0, 1e-6);
    EXPECT_FLOAT_EQ (s.display.frequencyToX (16.0), 24.0f);
    EXPECT_FLOAT_EQ (s.display.frequencyToX (21357.0), 776.0f);
    EXPECT_FLOAT_EQ (s.display.gainToY (20.0), 17.0f);
    EXPECT_FLOAT_EQ (s.display.gainToY (-20.0), 251.0f);

    s.allBandsOff();
    s.display.advance (1.0f);
    for (const float v : s.display.getCurve (0))
        ASSERT_EQ (v, 0.0f);

    s.set ("b3_on", 1.0f);
    s.set ("b3_gain", 6.0f);
    s.set ("b3_freq", 1000.0f);
    s.set ("b3_q", 2.0f);
    s.set ("b6_on", 1.0f);
    // The value counts within the band's own list of types: 2 is a high cut here but a low cut on
    // band 1.
    s.set ("b6_type", 2.0f); // High Cut
    s.set ("b6_freq", 8000.0f);
    s.display.advance (1.0f);
    const auto bell = harvine::dsp::designBand (harvine::bell, 6.0, 1000.0, 2.0, 48000.0);
    const auto cut = harvine::dsp::designBand (harvine::highCut, 0.0, 8000.0, s.plain ("b6_q"), 48000.0);
    for (int i = 0; i < Display::numPoints; i += 37)
    {
        const double f = s.display.getDisplayFrequencies()[(size_t) i];
        // Bands run in series, so their dB values add. The cap is 23995.2 Hz at this rate, above
        // the last display point, so it changes nothing here.
        const double expected = harvine::dsp::gainDbAt (bell, f, 48000.0) + harvine::dsp::gainDbAt (cut, std::min (f, 0.4999 * 48000.0), 48000.0);
        EXPECT_NEAR (s.display.getCurve (0)[(size_t) i], expected, 1e-3) << f;
    }
    EXPECT_TRUE (s.display.doChannelsDiffer());
}

TEST (HarvineDisplay, HandlesPickTheClosestWithTheSelectedBandsBonus)
{
    Screen s;
    // Equal type, frequency and gain stack all six handles on one point, which makes every
    // distance a tie.
    for (int band = 0; band < 6; ++band)
    {
        s.set (harvine::bandParamId (band, harvine::fieldType, false), 0.0f);
        s.set (harvine::bandParamId (band, harvine::fieldFreq, false), 1000.0f);
        s.set (harvine::bandParamId (band, harvine::fieldGain, false), 0.0f);
    }
    const auto at = s.display.handlePosition (2);
    s.display.setSelectedBand (4);
    EXPECT_EQ (s.display.findHandle (at), 4) << "ties go to the selected band";
    s.set ("b4_freq", 2000.0f); // band 3 (index 3) elsewhere
    // An octave is about 72 px on this axis, so the selected band is now out of reach and its
    // bonus cannot win; the other five still tie.
    s.display.setSelectedBand (3);
    EXPECT_EQ (s.display.findHandle (at), 0) << "otherwise to the lower band";
    EXPECT_EQ (s.display.findHandle (at + juce::Point<float> (0, 12)), -1) << "beyond 11 px";
}

TEST (HarvineDisplay, RightClicksCycleTypesAndDoubleClickSwitchesTheShownPage)
{
    Screen s;
    s.set ("link", 1.0f);
    s.set ("b1_on", 1.0f);
    const int band1 = (int) s.plain ("b1_type"), band2 = (int) s.plain ("b2_type");
    const auto rightClick = [&s] (int band)
    {
        const auto at = s.display.handlePosition (band);
        s.display.mouseDown (event (s.display, at, Mods::rightButtonModifier));
        s.display.mouseUp (event (s.display, at, Mods::rightButtonModifier));
    };
    for (int i = 0; i < 4; ++i)
        rightClick (0);
    EXPECT_EQ ((int) s.plain ("b1_type"), band1);
    rightClick (1);
    EXPECT_NE ((int) s.plain ("b2_type"), band2);
    rightClick (1);
    EXPECT_EQ ((int) s.plain ("b2_type"), band2);

    // With the link on, drags on the right page write the left parameters, but a double click
    // flips the right page's own on switch.
    s.display.setChannel (1);
    const float before = s.plain ("r3_on"), left = s.plain ("b3_on");
    s.display.mouseDoubleClick (event (s.display, s.display.handlePosition (2), {}, 2));
    EXPECT_NE (s.plain ("r3_on"), before) << "the shown page's band, even when linked";
    EXPECT_EQ (s.plain ("b3_on"), left);
}

TEST (HarvineDisplay, DragsMoveFrequencyGainAndQWithLocks)
{
    Screen s;
    s.set ("b3_type", 0.0f);
    s.set ("b3_freq", 1000.0f);
    s.set ("b3_gain", 0.0f);
    s.set ("b3_q", 1.0f);
    const auto start = s.display.handlePosition (2);
    s.display.mouseDown (event (s.display, start));
    // 500 px at 5.85 px per dB asks for about 85 dB, far past the parameter's top.
    s.display.mouseDrag (event (s.display, start + juce::Point<float> (0, -500)));
    EXPECT_FLOAT_EQ (s.plain ("b3_gain"), 18.0f) << "gain stops at its range";
    EXPECT_EQ (s.display.readoutText(), "BAND 3  1000 Hz  +18.0 dB  Q 1.00");
    s.display.mouseUp (event (s.display, start));

    s.set ("b3_gain", 0.0f);
    s.display.mouseDown (event (s.display, start, Mods::ctrlModifier));
    s.display.mouseDrag (event (s.display, start + juce::Point<float> (2, -1), Mods::ctrlModifier));
    EXPECT_EQ (s.display.getAxisLock(), 0) << "undecided within 4 px";
    // Horizontal travel of 40 px beats 10 px vertical, so the drag locks to frequency. Without the
    // lock those 10 px would add about 1.7 dB.
    s.display.mouseDrag (event (s.display, start + juce::Point<float> (40, -10), Mods::ctrlModifier));
    EXPECT_EQ (s.display.getAxisLock(), 1);
    EXPECT_FLOAT_EQ (s.plain ("b3_gain"), 0.0f) << "locked to frequency";
    EXPECT_GT (s.plain ("b3_freq"), 1000.0f);
    s.display.mouseUp (event (s.display, start));

    s.set ("b3_freq", 1000.0f);
    // Alt turns vertical travel into a Q factor of 25 to the power of pixels / 200: 100 px gives
    // the square root of 25, so Q goes from 1 to 5.
    s.display.mouseDown (event (s.display, s.display.handlePosition (2), Mods::altModifier));
    s.display.mouseDrag (event (s.display, s.display.handlePosition (2) + juce::Point<float> (0, -100), Mods::altModifier));
    EXPECT_NEAR (s.plain ("b3_q"), 5.0f, 0.01f) << "200 px up is x25";
    s.display.mouseUp (event (s.display, start));

    s.set ("b1_on", 1.0f);
    s.set ("b1_type", 2.0f); // Low Cut
    s.set ("b1_gain", 0.0f);
    const auto cut = s.display.handlePosition (0);
    EXPECT_FLOAT_EQ (cut.y, s.display.gainToY (0.0));
    s.display.setSelectedBand (0);
    s.display.mouseDown (event (s.display, cut));
    s.display.mouseDrag (event (s.display, cut + juce::Point<float> (0, -50)));
    s.display.mouseUp (event (s.display, cut));
    EXPECT_FLOAT_EQ (s.plain ("b1_gain"), 0.0f) << "a cut ignores vertical drags";
}

TEST (HarvineDisplay, LinkedRightPageDragsWriteTheLeft)
{
    Screen s;
    s.set ("link", 1.0f);
    s.display.setChannel (1);
    s.set ("r3_gain", 0.0f);
    s.set ("b3_gain", 0.0f);
    const auto at = s.display.handlePosition (2);
    s.display.setSelectedBand (2);
    s.display.mouseDown (event (s.display, at));
    // 23.4 px divided by 5.85 px per dB is 4 dB.
    s.display.mouseDrag (event (s.display, at + juce::Point<float> (0, -23.4f)));
    s.display.mouseUp (event (s.display, at));
    EXPECT_NEAR (s.plain ("b3_gain"), 4.0f, 0.11f);
}

TEST (HarvineDisplay, ANonFinitePointBreaksTheCurve)
{
    Screen s;
    // A flat 0 dB curve with three odd points: the two non-finite ones must cut it into the runs 0
    // to 99, 101 to 199 and 201 to the end, and the 40 dB one must be held at 21 dB.
    std::array<float, Display::numPoints> curve {};
    curve[100] = std::numeric_limits<float>::quiet_NaN();
    curve[200] = std::numeric_limits<float>::infinity();
    curve[300] = 40.0f;
    const auto path = s.display.curvePath (curve, 21.0f);
    int subPaths = 0;
    float lowestY = 1.0e9f;
    for (juce::Path::Iterator it (path); it.next();)
    {
        subPaths += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
        lowestY = std::min (lowestY, it.y1);
        ASSERT_TRUE (std::isfinite (it.x1) && std::isfinite (it.y1));
    }
    EXPECT_EQ (subPaths, 3);
    EXPECT_FLOAT_EQ (lowestY, s.display.gainToY (21.0)) << "points are held within the limit";
}

TEST (HarvineDisplay, NoteTexts)
{
    EXPECT_EQ (Display::frequencyNoteText (440.0), "440 Hz  A4 0 c");
    // 1000 Hz is 12 * log2 (1000 / 440) = 14.21 semitones above A4: the nearest note is 14 up, B5,
    // with 21 cents over.
    EXPECT_EQ (Display::frequencyNoteText (1000.0), "1000 Hz  B5 +21 c");
}

TEST (HarvineDisplay, AnalyzerReadsTheRingFadesAndSinks)
{
    for (const double rate : { 44100.0, 48000.0, 32000.0 })
    {
        Screen s;
        s.p.prepareToPlay (rate, 4096);
        s.set ("analyzer", 1.0f);
        // processBlock overwrites the buffer, and the same buffer goes in again below; with both
        // pages off no band gain builds up over the passes.
        s.allBandsOff();
        s.allBandsOff (true);
        // A full-scale sine at the centre of a bin near 1 kHz that a display point's band holds
        // alone (with narrower bins every band also takes a neighbour, which the window lights).
        const double binWidth = rate / 4096.0, halfStep = std::pow (Display::axisRatio, 0.5 / (Display::numPoints - 1));
        double f = 0.0;
        // A point's band reaches half a step to either side. The ceil of its lower edge is the
        // first bin inside, the floor of its upper edge the last; when equal, that bin is alone.
        // Edges at bins 85.4 and 86.3 both give 86, or 1007.8 Hz at 48 kHz.
        for (const double point : s.display.getDisplayFrequencies())
            if (point > 900.0 && f == 0.0 && std::ceil (point / halfStep / binWidth) == std::floor (point * halfStep / binWidth))
                f = std::floor (point * halfStep / binWidth) * binWidth;
        const bool singleBin = f > 0.0;
        // Falls back to the bin nearest 1 kHz; at 32 kHz bins are 7.8125 Hz apart, so that is bin
        // 128, exactly 1000 Hz.
        if (! singleBin)
            f = std::round (1000.0 / binWidth) * binWidth;
        juce::AudioBuffer<float> buffer (2, 4096);
        // f is a whole number of bins, so 4096 samples hold whole cycles and the repeated buffer
        // joins without a jump.
        for (int i = 0; i < 4096; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, (float) std::sin (2.0 * M_PI * f * i / rate));
        juce::MidiBuffer midi;
        s.p.processBlock (buffer, midi);
        s.display.advance (1.0f / 60.0f);
        EXPECT_NEAR (s.display.getAnalyzerFade(), 1.0f / 9.0f, 1e-4) << "fades in over 0.15 s";
        // Levels are smoothed and need time to settle; at the sinking trace's 0.18 per update, 30
        // updates leave about 0.3 % of the starting distance.
        for (int i = 0; i < 30; ++i)
        {
            s.p.processBlock (buffer, midi);
            s.display.advance (1.0f / 30.0f);
        }
        const auto& freqs = s.display.getDisplayFrequencies();
        const auto& levels = s.display.getAnalyzerLevels();
        // The loudest point around the tone (a point whose band also takes a neighbouring bin of
        // the window reads lower).
        int nearest = 0;
        for (int i = 0; i < Display::numPoints; ++i)
            if (std::abs (freqs[(size_t) i] / f - 1.0) < 0.03 && levels[(size_t) i] > levels[(size_t) nearest])
                nearest = i;
        if (singleBin)
        {
            EXPECT_NEAR (levels[(size_t) nearest], 0.0f, 2.0f) << rate;
        }
        else
        {
            // Three bins in the band: the tone and its two window neighbours average to -3 dB.
            EXPECT_NEAR (levels[(size_t) nearest], -3.0f, 1.0f) << rate;
        }
        // The fallback is accepted only at 32 kHz; the two higher rates must find a lone bin.
        EXPECT_TRUE (singleBin || rate < 40000.0) << rate;
        if (rate < 40000.0)
        {
            // At 32 kHz the spectrum ends at 16 kHz, so points from there up have no bins and rest
            // at the -100 dB floor.
            for (int i = 0; i < Display::numPoints; ++i)
            {
                if (freqs[(size_t) i] >= 16000.0)
                {
                    ASSERT_FLOAT_EQ (levels[(size_t) i], -100.0f) << freqs[(size_t) i];
                }
            }
        }

        // Stopped transport: no new samples, the trace sinks at 0.18 per update.
        const float before = levels[(size_t) nearest];
        s.display.advance (1.0f / 30.0f);
        EXPECT_NEAR (levels[(size_t) nearest], before + (-100.0f - before) * 0.18f, 1e-3);

        // Off and on again keeps the levels and fades out over 0.25 s.
        s.set ("analyzer", 0.0f);
        const float frozen = levels[(size_t) nearest];
        s.display.advance (0.125f);
        EXPECT_NEAR (s.display.getAnalyzerFade(), 0.5f, 1e-4);
        EXPECT_FLOAT_EQ (levels[(size_t) nearest], frozen);
    }
}

TEST (HarvineDisplay, PaintingCachesPerScaleAndDimsToGlass)
{
    Screen s;
    s.display.advance (1.0f);
    // At scale 2 the 800 px width needs a 1600 px cache. The unchanged pixel pointer afterwards
    // shows that 2.005 reuses the image.
    paintOf (s.display, 2.0f);
    EXPECT_EQ (s.display.getBackgroundCache().getImage().getWidth(), 1600);
    const auto* kept = s.display.getBackgroundCache().getImage().getPixelData();
    paintOf (s.display, 2.005f);
    EXPECT_EQ (s.display.getBackgroundCache().getImage().getPixelData(), kept);

    // Powered off and faded, the screen is the same whatever the bands do.
    s.display.litLevel = 0.0f;
    const auto dark = paintOf (s.display);
    s.set ("b3_gain", 12.0f);
    s.set ("b3_on", 1.0f);
    // Zero time brings in the new parameters without moving any animation; litLevel is then set
    // again so both paints start equally dark.
    s.display.advance (0.0f);
    s.display.litLevel = 0.0f;
    const auto again = paintOf (s.display);
    for (int y = 0; y < 268; y += 7)
        for (int x = 0; x < 800; x += 7)
            ASSERT_EQ (dark.getPixelAt (x, y), again.getPixelAt (x, y)) << x << "," << y;

    Screen mono (qmfx::ChannelLayout::mono);
    // A mono processor has no right page: the request leaves channel 0 shown, and a left-page
    // change cannot make the channels differ.
    mono.display.setChannel (1);
    EXPECT_EQ (mono.display.getChannel(), 0);
    mono.set ("b3_gain", 12.0f);
    mono.display.advance (1.0f);
    EXPECT_FALSE (mono.display.doChannelsDiffer());
}
} // namespace
