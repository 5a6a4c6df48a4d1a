/*
 * Lays out the flanger panel from fixed design coordinates and refreshes its meters and lamps
 * frame by frame. The constructor builds the knobs from a table and the slide switches through
 * addSwitch, binds them to processor parameters by id, and opens the shell last. From then on tick
 * pulls peaks and sweep positions from the engine's meters, keeps the falling levels, held peaks
 * and clip latches here, and pushes the results into the display widgets. Clicks on the meters
 * reach resetPeaks, which clears the held state and leaves the redrawing to the next tick.
 */
#include "effects/sabrenne/ui/SabrenneEditor.h"

#include "effects/sabrenne/PresetFiles.h"

#include <cmath>

namespace
{
constexpr juce::uint32 background = 0xff160d0f;

struct KnobRow
{
    const char* id;
    float cx, cy, diameter;
};

// The order matters: a row's number is also its index in knobs and the number openEntry takes. The
// rate knob is addressed as knobs[4], and stereo must stay last because knobCount() drops the
// eighth row when there is one output.
constexpr KnobRow knobRows[8] {
    { "mix", 126, 158, 64 },       { "feedback", 250, 158, 64 }, { "filter_freq", 188, 352, 54 }, { "delay", 398, 158, 66 },
    { "rate", 516, 158, 66 },      { "depth", 634, 158, 66 },    { "gain", 971, 158, 58 },        { "stereo", 810, 352, 56 },
};

// The extra 44 leaves 22 on each side of the knob for its shadow and the unit text below. The mix
// row has a side of 64 + 44 = 108, so its bounds are (72, 104, 108, 108).
juce::Rectangle<int> knobBounds (const KnobRow& k)
{
    const float side = k.diameter + 44.0f;
    return juce::Rectangle<float> (k.cx - side / 2.0f, k.cy - side / 2.0f, side, side).getSmallestIntegerContainer();
}

juce::Point<float> knobAnchor (const KnobRow& k) { return { k.cx, k.cy - k.diameter / 2.0f - 30.0f }; }

// The stereo rows sit 9 above and 9 below the single mono row at 265.
float rowOf (int channel, int channels) { return channels == 1 ? 265.0f : (channel == 0 ? 256.0f : 274.0f); }
} // namespace

qmfx::ui::BarTheme SabrenneEditor::theme (int inputChannels)
{
    return { juce::Colour (0xfff4ebdd), juce::Colour (0xffffc23a), juce::Colour (0xffffeaa8), "SABRENNE FLANGER  MONO",
             inputChannels == 1 ? "SABRENNE FLANGER  MONO-STEREO" : "SABRENNE FLANGER  STEREO" };
}

SabrenneEditor::SabrenneEditor (SabrenneAudioProcessor& p)
    : EditorShell (p, { theme (p.getNumInputs()), juce::Colour (background), juce::Colour (0xffffe2a0), designWidth, designHeight, barHeight,
                        &sabrenne::presetStore(), p.getNumOutputs() }),
      processor (p),
      channelCount (p.getNumOutputs()),
      isStereo (channelCount == 2),
      faceplate (channelCount),
      eyeWindow (channelCount),
      powerLamp (14.0f, juce::Colour (0xffffeaa8), juce::Colour (0xffffc23a), juce::Colour (0xff4a2a08))
{
    setFaceplate (faceplate);
    auto& panel = getStage();

    for (int i = 0; i < knobCount(); ++i)
    {
        const auto& row = knobRows[i];
        auto* param = parameter (row.id);
        // A parameter that isn't found leaves its slot null, as does the stereo slot in mono, so
        // users of knobs test the pointer first.
        if (param == nullptr)
            continue;
        auto knob = std::make_unique<sabrenne::ui::SabrenneKnob> (*param, bubble, knobAnchor (row), row.diameter);
        knob->onDoubleClick = [this, i] { openEntry (i); };
        panel.addAndMakeVisible (*knob);
        knob->setBounds (knobBounds (row));
        knobs[(size_t) i] = std::move (knob);
    }
    // The text is asked for at each paint, so a change of sync shows only after a repaint, which
    // tick requests.
    if (knobs[4] != nullptr)
        knobs[4]->unitText = [this] { return juce::String (syncOn() ? "/BEAT" : "Hz"); };

    addSwitch ("wet_invert", 126, 268, "NORM", "INV", 46, 18, false);
    addSwitch ("loop_invert", 250, 268, "NORM", "INV", 46, 18, false);
    addSwitch ("filter_on", 98, 352, "OFF", "ON", 46, 18, false);
    addSwitch ("filter_type", 278, 352, "HP", "LP", 46, 18, false);
    addSwitch ("tape", 398, 268, "OFF", "ON", 46, 18, false);
    addSwitch ("sync", 486, 268, "MAN", "AUTO", 46, 18, false);
    addSwitch ("link", 590, 268, "OFF", "ON", 46, 18, false);
    addSwitch ("waveform", 770, 268, {}, {}, 46, 18, true);
    // The switches vector owns this control. The plain pointer stays valid while the vector grows,
    // because only the unique_ptr moves and not the switch itself.
    powerSwitch = addSwitch ("power", 986, 378, "OFF", "ON", 54, 22, false);

    panel.addAndMakeVisible (powerLamp);
    powerLamp.setBounds (914, 358, 40, 40);
    powerLamp.setInterceptsMouseClicks (false, false);
    if (auto* hold = parameter ("hold"))
    {
        holdButton = std::make_unique<sabrenne::ui::HoldButton> (*hold, bubble, juce::Point<float> (850, 232), 30.0f);
        panel.addAndMakeVisible (*holdButton);
        holdButton->setBounds (820, 238, 60, 60);
    }
    panel.addAndMakeVisible (eyeWindow);
    eyeWindow.setBounds (728, 104, 164, 104);

    for (int c = 0; c < channelCount; ++c)
    {
        const int y = (int) rowOf (c, channelCount);
        panel.addAndMakeVisible (barEyes[(size_t) c]);
        barEyes[(size_t) c].setBounds (932, y - 6, 72, 12);
        clipLamps[(size_t) c] = std::make_unique<sabrenne::ui::Lamp> (9.0f, juce::Colour (0xffff9a8a), juce::Colour (0xffe5332a), juce::Colour (0xff3a0e0a));
        panel.addAndMakeVisible (*clipLamps[(size_t) c]);
        clipLamps[(size_t) c]->setBounds (1003, y - 12, 24, 24);
        panel.addAndMakeVisible (nixies[(size_t) c]);
        nixies[(size_t) c].setBounds (channelCount == 1 ? 947 : (c == 0 ? 921 : 973), 302, 48, 28);
        // The lamp, readout and bar of a channel share one handler, and it clears both channels at
        // once.
        clipLamps[(size_t) c]->onClick = [this] { resetPeaks(); };
        nixies[(size_t) c].onClick = clipLamps[(size_t) c]->onClick;
        barEyes[(size_t) c].onClick = clipLamps[(size_t) c]->onClick;
    }

    valueEntry.applyStyle (juce::Colour (0xff0b0c0d), juce::Colour (0xfff4ebdd), juce::Colour (0xffffc23a), 13.0f);
    // This and the clip lamps must be in place before the first tick, which compares sync with
    // syncShown and dereferences clipLamps.
    syncShown = syncOn();
    openShell();
}

SabrenneEditor::~SabrenneEditor() = default;

juce::RangedAudioParameter* SabrenneEditor::parameter (const char* id) const
{
    return processor.getParameters().getParameter (id);
}

bool SabrenneEditor::syncOn() const
{
    const auto* sync = processor.getParameters().getRawParameterValue ("sync");
    return sync != nullptr && sync->load() > 0.5f;
}

sabrenne::ui::SlideSwitch* SabrenneEditor::addSwitch (const char* id, float cx, float cy, const juce::String& off, const juce::String& on,
                                                      float width, float height, bool iconStyle)
{
    auto* param = parameter (id);
    if (param == nullptr)
        return nullptr;
    auto control = std::make_unique<sabrenne::ui::SlideSwitch> (*param, bubble, juce::Point<float> (cx, cy - 36.0f), off, on, width, height, iconStyle);
    getStage().addAndMakeVisible (*control);
    // SlideSwitch::paint centres its body 7 below the component's middle. With a height of 52 that
    // is 26 + 7 = 33 from the top, the same 33 taken off here, so the body lands on (cx, cy).
    control->setBounds (juce::Rectangle<float> (cx - (width + 34.0f) / 2.0f, cy - 33.0f, width + 34.0f, 52.0f).getSmallestIntegerContainer());
    switches.push_back (std::move (control));
    return switches.back().get();
}

void SabrenneEditor::openEntry (int knobIndex)
{
    // With one output there are seven knobs, so an index of 7 becomes 6, the gain knob.
    const int index = juce::jlimit (0, knobCount() - 1, knobIndex);
    entryKnob = index;
    if (auto* knob = knobs[(size_t) index].get())
        valueEntry.showFor (knob->getParameter(), knobAnchor (knobRows[index]), 84.0f, 20.0f);
}

// levelDb is left alone, so the bars keep falling at their usual rate while the readouts and clip
// lamps clear on the next tick.
void SabrenneEditor::resetPeaks()
{
    peakDb = { -150.0f, -150.0f };
    clipLatched = { false, false };
    signalSeen = false;
}

void SabrenneEditor::tick (float elapsedSeconds, bool)
{
    const bool powerOn = powerSwitch != nullptr && powerSwitch->getValue() > 0.5f;
    auto& meters = processor.getEngine().meters;

    for (int c = 0; c < channelCount; ++c)
    {
        const auto i = (size_t) c;
        // Taking the peak also clears it in the engine, so it is read once per channel here and x
        // is reused below.
        const float x = meters.takePeak (c);
        // The floor keeps log10 away from zero: 1e-8 is -160 dB, and anything at or below it
        // counts as that.
        const float a = x > 1e-8f ? 20.0f * std::log10 (x) : -160.0f;
        if (x > 1e-6f)
            signalSeen = true;
        // A louder peak wins at once, otherwise the level falls with time. From -10 dB with a new
        // peak of -20 dB, a 0.033 s tick gives max(-10.79, -20) = -10.79 dB.
        levelDb[i] = juce::jmax (levelDb[i] - fallDbPerSecond * elapsedSeconds, a);
        peakDb[i] = juce::jmax (peakDb[i], a);
        if (x >= 1.0f)
            clipLatched[i] = true;
        eyeWindow.position[(size_t) juce::jmin (c, 1)] = juce::jlimit (0.0f, 1.0f, meters.sweepOf (c));
    }
    eyeWindow.lit = powerOn;
    eyeWindow.repaint();

    for (int c = 0; c < channelCount; ++c)
    {
        const auto i = (size_t) c;
        auto& bar = barEyes[i];
        if (bar.lit != powerOn)
        {
            bar.lit = powerOn;
            bar.repaint();
        }
        // Maps -48..0 dB to 0..1, so -12 dB fills 0.75 of the bar.
        const float shownValue = juce::jlimit (0.0f, 1.0f, (levelDb[i] + 48.0f) / 48.0f);
        if (std::abs (shownValue - bar.value) > 1e-4f)
        {
            bar.value = shownValue;
            bar.repaint();
        }

        auto& nixie = nixies[i];
        if (nixie.lit != powerOn)
        {
            nixie.lit = powerOn;
            nixie.repaint();
        }
        nixie.setReading (peakDb[i], signalSeen && peakDb[i] > -99.0f);

        auto& clip = *clipLamps[i];
        // Power only gates the light. The latch survives a power-off, and the lamp lights again
        // when power returns.
        const float clipLevel = powerOn && clipLatched[i] ? 1.0f : 0.0f;
        if (std::abs (clipLevel - clip.level) > 0.001f)
        {
            clip.level = clipLevel;
            clip.repaint();
        }
    }

    const float powerLevel = powerOn ? 1.0f : 0.0f;
    if (std::abs (powerLevel - powerLamp.level) > 0.001f)
    {
        powerLamp.level = powerLevel;
        powerLamp.repaint();
    }

    if (syncOn() != syncShown)
    {
        syncShown = ! syncShown;
        if (knobs[4] != nullptr)
            knobs[4]->repaint();
    }
}
