/*
 * Builds the controls once at fixed panel positions, then carries engine readings to them frame by
 * frame. Knobs, levers and buttons are tied to their parameters on construction; tick looks after
 * the falling meters, the lighting that follows the power lever and the display's smoothing. The
 * rockers go the other way and write to four bands at once through stepAllBands. The levels shown
 * by the meters are kept here, apart from the engine's, so a peak reset has to deal with both.
 */
#include "effects/tavrik/ui/TavrikEditor.h"

#include "effects/tavrik/Parameters.h"
#include "effects/tavrik/Presets.h"

#include <cmath>

namespace
{
const std::array<juce::Colour, 4> bandColours { juce::Colour (0xffffad33), juce::Colour (0xff5fdc78), juce::Colour (0xff57c8f2),
                                                juce::Colour (0xffc39cf6) };
const juce::Colour globalKnobColour (0xfff3e7c8);
// Levels rise at once but fall at these rates; a 33 ms frame lowers a band by at most 1.32 dB.
constexpr float bandFallDbPerSecond = 40.0f, outputFallDbPerSecond = 30.0f;
constexpr float reductionSeconds = 0.04f, fadeSeconds = 0.12f;
constexpr float glowStep = 0.001f;
// Indexed by the rocker number. stepAllBands treats 3 and above as ratios, so attack and release
// have to stay last.
const std::array<const char*, 5> stepKinds { "threshold", "gain", "range", "attack", "release" };

// The floor joins the curve without a jump, as 1e-7 is -140 dB, and keeps zero away from the
// logarithm.
float dbOf (float x)
{
    return x > 1e-7f ? 20.0f * std::log10 (x) : -140.0f;
}

float bandOrigin (int band)
{
    return 24.0f + 222.0f * (float) band;
}
} // namespace

qmfx::ui::BarTheme TavrikEditor::theme()
{
    return { juce::Colour (0xffe8edf0), juce::Colour (0xffffad33), juce::Colour (0xffffe6a6), "TAVRIK MULTIBAND COMPRESSOR  MONO",
             "TAVRIK MULTIBAND COMPRESSOR  STEREO" };
}

// The id must exist in the processor's tree; openValueEntry, by contrast, ignores an unknown one.
juce::RangedAudioParameter& TavrikEditor::parameter (const juce::String& id) const
{
    auto* p = processor.getParameters().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

tavrik::ui::AnoKnob& TavrikEditor::addKnob (const juce::String& id, float cx, float cy, float diameter, juce::Colour colour)
{
    const juce::Point<float> anchor (cx, cy - diameter / 2.0f - 14.0f);
    auto knob = std::make_unique<tavrik::ui::AnoKnob> (parameter (id), bubble, anchor, diameter, colour);
    const float side = diameter + 36.0f;
    knob->setBounds (juce::Rectangle<float> (side, side).withCentre ({ cx, cy }).getSmallestIntegerContainer());
    // The id is captured by copy, since the reference may be to a temporary that is gone by the
    // time of the click.
    knob->onDoubleClick = [this, id, anchor] { openValueEntry (id, anchor); };
    getStage().addAndMakeVisible (*knob);
    knobs.push_back (std::move (knob));
    // The knobs are held by pointer, so this reference survives when the vector grows.
    return *knobs.back();
}

TavrikEditor::TavrikEditor (TavrikAudioProcessor& p)
    : EditorShell (p, { theme(), juce::Colour (0xff121518), juce::Colour (0xfffff0c8), designWidth, designHeight, barHeight,
                        &tavrik::presetStore(), p.getChannelMode() }),
      processor (p),
      channelMode (p.getChannelMode()),
      faceplate (channelMode),
      display (p),
      powerLamp (14.0f, juce::Colour (0xffffe6a6), juce::Colour (0xffffc040), juce::Colour (0xff4a3208)),
      outputMeter (channelMode)
{
    auto& panel = getStage();
    setFaceplate (faceplate);
    panel.addAndMakeVisible (display);
    display.setBounds (36, 54, 1128, 268);
    // The display reports positions in its own coordinates; the offset is its place in the panel
    // and has to match setBounds.
    display.onOpenEntry = [this] (const juce::String& id, juce::Point<float> at) { openValueEntry (id, at + juce::Point<float> (36.0f, 54.0f)); };

    for (int b = 0; b < 4; ++b)
    {
        const float v = bandOrigin (b);
        const auto colour = bandColours[(size_t) b];
        const auto id = [b] (const char* suffix) { return tavrik::bandParameterId (b + 1, suffix); };
        addKnob (id ("threshold"), v + 70, 416, 56, colour);
        addKnob (id ("gain"), v + 30, 514, 34, colour);
        addKnob (id ("range"), v + 82, 514, 34, colour);
        addKnob (id ("attack"), v + 134, 514, 34, colour);
        addKnob (id ("release"), v + 186, 514, 34, colour);

        const juce::Point<float> meterAnchor (v + 152, 366);
        // The column is given in panel coordinates: at v + 177 it lies 20 px inside a component
        // that starts at v + 157.
        bandMeters[(size_t) b] = std::make_unique<tavrik::ui::BandMeter> (parameter (id ("threshold")), bubble, meterAnchor, colour,
                                                                          juce::Rectangle<float> (v + 177, 376, 10, 94));
        bandMeters[(size_t) b]->setBounds ((int) (v + 157), 354, 38, 126);
        bandMeters[(size_t) b]->onDoubleClick = [this, b, meterAnchor]
        { openValueEntry (tavrik::bandParameterId (b + 1, "threshold"), meterAnchor.translated (30.0f, 0.0f)); };
        panel.addAndMakeVisible (*bandMeters[(size_t) b]);

        soloButtons[(size_t) b] = std::make_unique<tavrik::ui::LitButton> (parameter (id ("solo")), bubble, juce::Point<float> (v + 70, 562),
                                                                           52.0f, 24.0f, colour, "SOLO");
        soloButtons[(size_t) b]->setBounds ((int) (v + 24), 556, 92, 64);
        panel.addAndMakeVisible (*soloButtons[(size_t) b]);
        inButtons[(size_t) b] = std::make_unique<tavrik::ui::LitButton> (parameter (id ("in")), bubble, juce::Point<float> (v + 146, 562),
                                                                         52.0f, 24.0f, colour, "IN");
        inButtons[(size_t) b]->setBounds ((int) (v + 100), 556, 92, 64);
        panel.addAndMakeVisible (*inButtons[(size_t) b]);
    }

    addKnob ("knee", 944, 472, 40, globalKnobColour);
    addKnob ("crossover_q", 1012, 472, 40, globalKnobColour);
    addKnob ("output_gain", 1088, 472, 44, globalKnobColour);

    // An onValue of 0 puts this lever and the next one up at parameter value 0; the power lever is
    // up at 1.
    releaseModeLever = tavrik::ui::makeChromeLever (parameter ("release_mode"), bubble, { 944, 528 }, 0.0f);
    releaseModeLever->setBounds (918, 542, 52, 60);
    behaviorLever = tavrik::ui::makeChromeLever (parameter ("behavior"), bubble, { 1012, 528 }, 0.0f);
    behaviorLever->setBounds (986, 542, 52, 60);
    powerLever = tavrik::ui::makeChromeLever (parameter ("power"), bubble, { 1080, 528 }, 1.0f);
    powerLever->setBounds (1054, 542, 52, 60);
    for (auto* lever : { releaseModeLever.get(), behaviorLever.get(), powerLever.get() })
        panel.addAndMakeVisible (*lever);
    powerLamp.setBounds (1092, 554, 36, 36);
    panel.addAndMakeVisible (powerLamp);

    for (int k = 0; k < 5; ++k)
    {
        rockers[(size_t) k] = std::make_unique<tavrik::ui::Rocker>();
        rockers[(size_t) k]->setBounds (926 + 45 * k - 20, 367, 40, 56);
        rockers[(size_t) k]->onStep = [this, k] (int direction) { stepAllBands (k, direction); };
        panel.addAndMakeVisible (*rockers[(size_t) k]);
    }

    outputMeter.setBounds (1125, 362, 45, 240);
    outputMeter.onClick = [this] { resetOutputPeak(); };
    panel.addAndMakeVisible (outputMeter);

    valueEntry.applyStyle (juce::Colour (0xff0b0c0d), juce::Colour (0xffe8edf0), juce::Colour (0xffffad33), 13.0f);
    // Comes last, once the controls exist: tick uses them without null checks.
    openShell();
}

TavrikEditor::~TavrikEditor() = default;

void TavrikEditor::tick (float dt, bool)
{
    auto& engine = processor.getEngine();
    const bool power = std::abs (powerLever->getValue() - 1.0f) < 0.5f;

    for (int b = 0; b < 4; ++b)
    {
        // Takes the higher of the new level and the old one after its fall: from -10 dB with -30
        // dB coming in, 33 ms gives -11.32 dB.
        bandShown[(size_t) b] = std::max (bandShown[(size_t) b] - bandFallDbPerSecond * dt, dbOf (engine.bandLevel[(size_t) b].load()));
        bandMeters[(size_t) b]->setLevel (bandShown[(size_t) b], power);
        for (auto* button : { soloButtons[(size_t) b].get(), inButtons[(size_t) b].get() })
        {
            // Without power the buttons keep a quarter of their glow, whereas the knobs below go
            // to zero.
            const float glow = power ? 1.0f : 0.25f;
            if (std::abs (button->glow - glow) > glowStep)
            {
                button->glow = glow;
                button->repaint();
            }
        }
    }
    for (auto& knob : knobs)
    {
        const float glow = power ? 1.0f : 0.0f;
        if (std::abs (knob->glow - glow) > glowStep)
        {
            knob->glow = glow;
            knob->repaint();
        }
    }

    outLeftShown = std::max (outLeftShown - outputFallDbPerSecond * dt, dbOf (engine.outputPeak[0].load()));
    // In mono both bars show channel 0.
    outRightShown = std::max (outRightShown - outputFallDbPerSecond * dt, dbOf (engine.outputPeak[channelMode == 2 ? 1 : 0].load()));
    // Can only rise here; resetOutputPeak brings it down.
    peakShown = std::max (peakShown, dbOf (engine.heldOutputPeak.load()));
    outputMeter.setLevels (outLeftShown, outRightShown, peakShown, power);

    const float lamp = power ? 1.0f : 0.0f;
    if (std::abs (powerLamp.level - lamp) > glowStep)
    {
        powerLamp.level = lamp;
        powerLamp.repaint();
    }

    display.powered = power;
    display.updateResponses();
    // Depends on the elapsed time, so uneven frames don't change the speed: 33 ms covers about 56
    // % of the gap, and a dt of 0 jumps to the target.
    const float reductionFollow = dt > 0 ? 1.0f - std::exp (-dt / reductionSeconds) : 1.0f;
    for (int b = 0; b < 4; ++b)
        display.bandReduction[(size_t) b] += (engine.bandGainDb[(size_t) b].load() - display.bandReduction[(size_t) b]) * reductionFollow;
    const float fadeFollow = dt > 0 ? 1.0f - std::exp (-dt / fadeSeconds) : 1.0f;
    display.fade += fadeFollow * ((power ? 1.0f : 0.0f) - display.fade);
    display.repaint();
}

// Works in two passes: the first shrinks the step to what the band nearest its limit can take, the
// second moves all four by it. Their spacing, or their ratios for attack and release, is thus kept
// up to rounding to the parameter's grid.
void TavrikEditor::stepAllBands (int kind, int direction)
{
    if (kind < 0 || kind > 4 || direction == 0)
        return;
    const bool multiplicative = kind >= 3;
    // For attack and release the step is a logarithm, so it can be compared with the headroom just
    // as dB are.
    double step = multiplicative ? std::log (1.12) : (kind == 0 ? 1.0 : 0.5);
    std::array<juce::RangedAudioParameter*, 4> params {};
    std::array<double, 4> values {};
    for (int b = 0; b < 4; ++b)
    {
        auto* p = &parameter (tavrik::bandParameterId (b + 1, stepKinds[(size_t) kind]));
        params[(size_t) b] = p;
        const auto& range = p->getNormalisableRange();
        const double v = range.snapToLegalValue (range.convertFrom0to1 (p->getValue()));
        values[(size_t) b] = v;
        double headroom;
        // Distance to the limit in the direction of travel; the logarithms need ranges that start
        // above zero.
        if (multiplicative)
            headroom = direction > 0 ? std::log (range.end / v) : std::log (v / range.start);
        else
            headroom = direction > 0 ? range.end - v : v - range.start;
        // With 0.4 dB left in one band and more in the others, a 1 dB step becomes 0.4 dB for all
        // four.
        step = std::min (step, std::max (headroom, 0.0));
    }
    // One band at its limit holds all four back.
    if (step <= 1e-9)
        return;
    for (int b = 0; b < 4; ++b)
    {
        auto* p = params[(size_t) b];
        const double v = values[(size_t) b];
        const double moved = multiplicative ? v * std::exp (direction * step) : v + direction * step;
        const auto& range = p->getNormalisableRange();
        // The begin and end around each change let the host record it as a finished edit.
        p->beginChangeGesture();
        p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) moved)));
        p->endChangeGesture();
    }
}

void TavrikEditor::openValueEntry (const juce::String& id, juce::Point<float> position)
{
    if (auto* p = processor.getParameters().getParameter (id))
        valueEntry.showFor (*p, position, 86.0f, 20.0f);
}

void TavrikEditor::resetOutputPeak()
{
    outLeftShown = outRightShown = peakShown = -120.0f;
    // tick takes the maximum with the engine's own held peak, so clearing just the shown value
    // would let the old reading return.
    processor.getEngine().resetHeldPeak.store (1);
    outputMeter.setLevels (outLeftShown, outRightShown, peakShown, std::abs (powerLever->getValue() - 1.0f) < 0.5f);
}
