/*
 * Builds the controls at fixed design coordinates on the shell's stage and feeds them on each
 * frame tick. Peaks travel one way: tick takes them from the processor's limiter, folds them into
 * falling levels and held maxima, and writes these to meters and counters. User actions come back
 * through callbacks, where a click clears the holds, a double click opens the value entry and
 * linked knob moves are handed to the processor. The tick dereferences meters, knobs and rockers
 * without a check, so the constructor creates them all before it calls openShell.
 */
#include "effects/parrindel/ui/ParrindelEditor.h"

#include "effects/parrindel/Presets.h"
#include "effects/parrindel/ui/Knurl.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff1a0a0d;
// Shared by the meters, outer counters and knobs, and repeated in the faceplate's legends.
constexpr float columns[] { 205.0f, 480.0f, 755.0f };
constexpr float silentDb = -150.0f;
} // namespace

qmfx::ui::BarTheme ParrindelEditor::theme()
{
    return { juce::Colour (0xfff1e9d8), juce::Colour (0xffffb22e), juce::Colour (0xffffe2a0), "PARRINDEL PEAK LIMITER  MONO",
             "PARRINDEL PEAK LIMITER  STEREO" };
}

ParrindelEditor::ParrindelEditor (ParrindelAudioProcessor& p)
    : EditorShell (p, { theme(), juce::Colour (backgroundColour), juce::Colour (0xffffe2a0), designWidth, designHeight, barHeight,
                        &parrindel::presetStore(), p.getNumChannelsOfBuild() }),
      processor (p),
      channels (p.getNumChannelsOfBuild()),
      faceplate (p.getNumChannelsOfBuild())
{
    using namespace parrindel::ui;
    auto& panel = getStage();
    lamp.size = 16.0f;
    lamp.level = 1.0f;
    setFaceplate (faceplate);

    const char* const meterNames[] { "INPUT", "ATTEN", "OUTPUT" };
    for (int i = 0; i < 3; ++i)
    {
        meters[(size_t) i] = std::make_unique<HalfMoonMeter> (i == 1 ? 1 : 0, meterNames[i]);
        panel.addAndMakeVisible (*meters[(size_t) i]);
        // Half of 244 is 122, so the needle's pivot falls exactly on the column.
        meters[(size_t) i]->setBounds ((int) columns[i] - 122, 32, 244, 144);
        meters[(size_t) i]->onClick = [this] { resetPeaks(); };
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        // Two 50-wide counters at -28 and +28 leave a 6-unit gap between them. In mono the single
        // counter is centred and the second array slot stays null.
        const float offset = channels == 2 ? (ch == 0 ? -28.0f : 28.0f) : 0.0f;
        inputCounters[(size_t) ch] = std::make_unique<ReelCounter> (true);
        outputCounters[(size_t) ch] = std::make_unique<ReelCounter> (true);
        for (auto [counter, x] : { std::pair { inputCounters[(size_t) ch].get(), columns[0] }, { outputCounters[(size_t) ch].get(), columns[2] } })
        {
            panel.addAndMakeVisible (*counter);
            setBoundsCentred (*counter, x + offset, 181.0f, 50.0f, 19.0f);
            counter->onClick = [this] { resetPeaks(); };
        }
    }
    attenCounter = std::make_unique<ReelCounter> (false);
    panel.addAndMakeVisible (*attenCounter);
    setBoundsCentred (*attenCounter, columns[1], 181.0f, 50.0f, 19.0f);
    attenCounter->onClick = [this] { resetPeaks(); };

    const char* const knobIds[] { "threshold", "release", "ceiling" };
    for (int i = 0; i < 3; ++i)
    {
        auto& knob = knobs[(size_t) i];
        knob = std::make_unique<VernierKnob> (parameter (knobIds[i]), bubble, juce::Point<float> (columns[i], 182.0f), 96.0f, i == 1 ? 1 : 0);
        panel.addAndMakeVisible (*knob);
        knob->setBounds ((int) columns[i] - 61, 200, 122, 122);
        knob->onDoubleClick = [this, i] { openEntry (i); };
    }
    // Only threshold and ceiling can be linked, so the release knob gets no interceptor.
    knobs[0]->interceptValue = [this] (float v) { return redirectLinked (false, v); };
    knobs[2]->interceptValue = [this] (float v) { return redirectLinked (true, v); };

    const std::pair<const char*, float> rockerPlaces[] { { "link", 300.0f }, { "auto_release", 396.0f }, { "power", 845.0f } };
    for (int i = 0; i < 3; ++i)
    {
        const auto [id, x] = rockerPlaces[i];
        rockers[(size_t) i] = std::make_unique<RockerSwitch> (parameter (id), bubble, juce::Point<float> (x, 368.0f));
        panel.addAndMakeVisible (*rockers[(size_t) i]);
        setBoundsCentred (*rockers[(size_t) i], x, 412.0f, 72.0f, 94.0f);
    }
    panel.addAndMakeVisible (lamp);
    lamp.setBounds (815, 322, 60, 60);

    struct SelectorPlace
    {
        const char* id;
        int x;
        float sweep;
    };
    // Each x is the left edge of a 72-unit square, so the centres are 520, 630 and 740 at y = 418,
    // where the faceplate draws the matching marks. Sweeps must match there too.
    const SelectorPlace selectorPlaces[] { { "quantize", 484, 150.0f }, { "dither", 594, 90.0f }, { "noise_shaping", 704, 150.0f } };
    for (int i = 0; i < 3; ++i)
    {
        const auto& place = selectorPlaces[i];
        selectors[(size_t) i] = std::make_unique<StepSelector> (parameter (place.id), bubble,
                                                                juce::Point<float> ((float) place.x + 36.0f, 378.0f), 48.0f, place.sweep);
        panel.addAndMakeVisible (*selectors[(size_t) i]);
        selectors[(size_t) i]->setBounds (place.x, 382, 72, 72);
    }

    valueEntry.applyStyle (juce::Colour (0xff0b0c0d), juce::Colour (0xfff1e9d8), juce::Colour (0xffffb22e), 13.0f);

    openShell();
}

ParrindelEditor::~ParrindelEditor() = default;

juce::RangedAudioParameter& ParrindelEditor::parameter (const char* id)
{
    // The assertion is active only in debug builds and the result is dereferenced regardless, so
    // each id passed in must exist in the processor's parameter set.
    auto* p = processor.getParameters().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

bool ParrindelEditor::redirectLinked (bool isCeiling, float value)
{
    // Returns false with link off, leaving the value to the knob's own handling, and true once the
    // processor has taken it. The parameter's 0..1 value is converted to its real range before the
    // comparison.
    if (parameter ("link").convertFrom0to1 (parameter ("link").getValue()) < 0.5f)
        return false;
    processor.setLinkedLevel (isCeiling, value);
    return true;
}

void ParrindelEditor::openEntry (int knob)
{
    // Out-of-range numbers are clamped, so 7 opens the entry for the ceiling knob.
    const int i = juce::jlimit (0, 2, knob);
    valueEntry.showFor (knobs[(size_t) i]->getParameter(), { columns[i], 205.0f }, 84.0f, 20.0f);
}

void ParrindelEditor::resetPeaks()
{
    // At the silent floor, the next reading above it becomes the new hold, because tick keeps the
    // maximum.
    inputHold = { silentDb, silentDb };
    outputHold = { silentDb, silentDb };
    attenHold = 0.0f;
    signalSeen = false;
}

void ParrindelEditor::tick (float dt, bool)
{
    auto& release = *knobs[1];
    const bool dim = parameter ("auto_release").getValue() > 0.5f;
    // Repaints only when the state changes, since this runs on every frame.
    if (release.dimmed != dim)
    {
        release.dimmed = dim;
        release.repaint();
    }
    // The input meter marks the threshold and the output meter marks the ceiling.
    meters[0]->marker = knobs[0]->getValue();
    meters[2]->marker = knobs[2]->getValue();

    auto& limiter = processor.getLimiter();
    const float fall = fallDbPerSecond * dt;
    for (int i = 0; i < channels; ++i)
    {
        // Taking a peak also clears it, so each is read once per tick into a local that serves
        // both the falling level and the hold.
        const float in = limiter.takeInputPeakDb (i);
        const float out = limiter.takeOutputPeakDb (i);
        // The level drops at a fixed rate but never below the new peak. With dt = 0.033 the fall
        // is 0.66 dB: from -6 it goes to -6.66, or jumps to -3 if that was the new peak.
        inputLevel[(size_t) i] = juce::jmax (inputLevel[(size_t) i] - fall, in);
        outputLevel[(size_t) i] = juce::jmax (outputLevel[(size_t) i] - fall, out);
        // The 1 dB margin above silentDb keeps readings at the floor from counting as signal.
        if (in > -149.0f)
            signalSeen = true;
        inputHold[(size_t) i] = juce::jmax (inputHold[(size_t) i], in);
        outputHold[(size_t) i] = juce::jmax (outputHold[(size_t) i], out);
    }
    const bool stereo = channels == 2;
    // One needle stands for both channels, so it shows the louder one.
    meters[0]->level = stereo ? juce::jmax (inputLevel[0], inputLevel[1]) : inputLevel[0];
    meters[2]->level = stereo ? juce::jmax (outputLevel[0], outputLevel[1]) : outputLevel[0];

    const float atten = limiter.takeGainReductionDb();
    // Attenuation is a positive number of dB, so the same fall moves it back towards the reading,
    // usually 0.
    attenLevel = juce::jmax (attenLevel - fall, atten);
    attenHold = juce::jmax (attenHold, atten);
    meters[1]->level = attenLevel;
    meters[1]->hold = attenHold;

    for (int i = 0; i < channels; ++i)
    {
        inputCounters[(size_t) i]->setValue (inputHold[(size_t) i], signalSeen);
        outputCounters[(size_t) i]->setValue (outputHold[(size_t) i], signalSeen);
    }
    attenCounter->setValue (attenHold, signalSeen);

    // Rocker 2 is the power switch. Levels and holds above are updated whether it's on or off; it
    // only changes how they're shown.
    const bool lit = rockers[2]->getValue() > 0.5f;
    for (auto& meter : meters)
    {
        meter->lit = lit;
        // Needles may move on any frame, so the meters repaint each time, while the counters below
        // are repainted here only when `lit` changes.
        meter->repaint();
    }
    // The second input and output slots are null in mono, which the check in the loop skips.
    for (auto* counter : { inputCounters[0].get(), inputCounters[1].get(), outputCounters[0].get(), outputCounters[1].get(), attenCounter.get() })
        if (counter != nullptr && counter->lit != lit)
        {
            counter->lit = lit;
            counter->repaint();
        }
    const float lampLevel = lit ? 1.0f : 0.0f;
    // Avoids repainting the lamp while its level is unchanged.
    if (std::abs (lamp.level - lampLevel) > 0.001f)
    {
        lamp.level = lampLevel;
        lamp.repaint();
    }
}
