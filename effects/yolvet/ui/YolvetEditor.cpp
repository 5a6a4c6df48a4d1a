/*
 * Builds the de-esser's panel and turns the engine's peaks into moving meters, lamps and a
 * counter. The constructor wires each control to its parameter and opens the shell last. Each tick
 * then takes the peaks, updates the fall and the holds, and pushes the results into the child
 * components. The holds live in the editor, so one click handler shared by several components
 * clears them together, and the next tick carries the cleared state to the screen.
 */
#include "effects/yolvet/ui/YolvetEditor.h"

#include <cmath>

namespace
{
constexpr juce::uint32 background = 0xff0d1418;
constexpr const char* knobIds[3] = { yolvet::ids::frequency, yolvet::ids::threshold, yolvet::ids::range };
// Centre of each knob, in the order of knobIds: bounds start 60 to the left, so 286 gives
// 226..346. openEntry uses the same index, so both arrays must be reordered together.
constexpr float knobX[3] = { 286.0f, 486.0f, 638.0f };

juce::Point<float> anchorAbove (float x) { return { x, 336.0f }; }
} // namespace

qmfx::ui::BarTheme YolvetEditor::theme()
{
    return { juce::Colour (0xffe9dfc6), juce::Colour (0xffffb22e), juce::Colour (0xffffe2a0), "YOLVET DE-ESSER  MONO", "YOLVET DE-ESSER  STEREO" };
}

YolvetEditor::YolvetEditor (YolvetAudioProcessor& p)
    : EditorShell (p, { theme(), juce::Colour (background), juce::Colour (0xffffe2a0), designWidth, designHeight, 30, &yolvet::presetStore(),
                        p.getChannelMode() }),
      processor (p),
      display (p),
      powerLamp (14.0f, juce::Colour (0xffffe2a0), juce::Colour (0xffffb22e), juce::Colour (0xff4a2a08)),
      clipLamp (13.0f, juce::Colour (0xffff9a8a), juce::Colour (0xffe5332a), juce::Colour (0xff3a0e0a))
{
    setFaceplate (faceplate);
    auto& panel = getStage();
    auto& tree = p.getParameters();

    panel.addAndMakeVisible (display);
    display.setBounds (78, 56, 1044, 252);

    for (int i = 0; i < 3; ++i)
    {
        auto knob = std::make_unique<yolvet::ui::SteelKnob> (*tree.getParameter (knobIds[i]), bubble, anchorAbove (knobX[i]), 80.0f);
        knob->onDoubleClick = [this, i] { openEntry (i); };
        panel.addAndMakeVisible (*knob);
        knob->setBounds ((int) knobX[i] - 60, 352, 120, 120);
        // The panel only refers to the knob; this array owns it. Moving the pointer leaves the
        // knob at its address, so the panel's reference stays valid.
        knobs[(size_t) i] = std::move (knob);
    }
    // x is the lever's centre: 386 with a width of 56 gives 358..414.
    const auto lever = [&] (const char* id, float x, float onValue) {
        auto made = std::make_unique<yolvet::ui::ChromeLever> (*tree.getParameter (id), bubble, anchorAbove (x), onValue);
        panel.addAndMakeVisible (*made);
        made->setBounds ((int) x - 28, 380, 56, 64);
        return made;
    };
    filterLever = lever (yolvet::ids::filter, 386.0f, 0.0f);
    modeLever = lever (yolvet::ids::mode, 738.0f, 0.0f);
    powerLever = lever (yolvet::ids::power, 1116.0f, 1.0f);

    panel.addAndMakeVisible (powerLamp);
    powerLamp.setBounds (1096, 334, 40, 36);
    // Unlike the clip lamp, which takes clicks to reset the holds, this lamp lets the mouse
    // through.
    powerLamp.setInterceptsMouseClicks (false, false);

    listenButton = std::make_unique<yolvet::ui::ListenButton> (*tree.getParameter (yolvet::ids::listen), bubble, anchorAbove (1058.0f));
    panel.addAndMakeVisible (*listenButton);
    listenButton->setBounds (1018, 377, 80, 70);

    panel.addAndMakeVisible (reductionMeter);
    reductionMeter.setBounds (798, 352, 210, 47);
    panel.addAndMakeVisible (outputMeter);
    outputMeter.setBounds (798, 407, 210, 47);
    panel.addAndMakeVisible (clipLamp);
    clipLamp.setBounds (800, 468, 36, 36);
    panel.addAndMakeVisible (peakCounter);
    peakCounter.setBounds (950, 476, 52, 20);

    const auto reset = [this] { resetPeakHolds(); };
    display.onClick = reset;
    reductionMeter.onClick = reset;
    outputMeter.onClick = reset;
    clipLamp.onClick = reset;
    peakCounter.onClick = reset;

    valueEntry.applyStyle (juce::Colour (0xff0b0c0d), juce::Colour (0xffe9dfc6), juce::Colour (0xffffb22e), 13.0f);
    // Comes after the controls are made, because tick dereferences powerLever and listenButton.
    openShell();
}

YolvetEditor::~YolvetEditor() = default;

void YolvetEditor::openEntry (int knobIndex)
{
    const int index = juce::jlimit (0, 2, knobIndex);
    valueEntry.showFor (knobs[(size_t) index]->getParameter(), anchorAbove (knobX[index]), 84.0f, 20.0f);
}

// Leaves reductionFall alone, so the display's reduction goes on falling smoothly instead of
// dropping to zero. The next tick rebuilds the holds from its own readings.
void YolvetEditor::resetPeakHolds()
{
    reductionHold = 0.0f;
    levelHold = -150.0f;
    signalSeen = false;
    clipSeen = false;
    // What the last frame took is held no longer: the next frame starts from silence.
    reductionReading = qmfx::PeakReading {};
    outputReading = qmfx::PeakReading {};
}

void YolvetEditor::tick (float dt, bool)
{
    elapsedTime += dt;
    const bool powerOn = std::abs (powerLever->getValue() - 1.0f) < 0.5f;
    reductionMeter.rangeDb = processor.getParameters().getRawParameterValue (yolvet::ids::range)->load();

    auto& engine = processor.getEngine();
    // The largest since the last frame at any host block size; a frame no block came in holds.
    const float reduction = reductionReading.next (engine.peakReduction, dt);
    const float peak = outputReading.next (engine.outputPeak, dt);
    // The floor avoids the logarithm of zero and joins the curve without a jump, since 1e-8 is
    // itself -160 dB. A peak of 0.5 gives about -6 dB.
    levelDb = peak > 1e-8f ? 20.0f * std::log10 (peak) : -160.0f;
    // 1e-6 is -120 dBFS, so fainter residue doesn't count as a signal.
    if (peak > 1e-6f)
        signalSeen = true;
    // At a dt of 0.033 s the fall is 1.65 dB: from 12 dB with a reading of 0 it goes to 10.35. The
    // reading is the lower bound, so a larger one takes over at once.
    reductionFall = juce::jmax (reductionFall - fallDbPerSecond * dt, reduction);
    reductionHold = juce::jmax (reductionHold, reduction);
    levelHold = juce::jmax (levelHold, levelDb);
    // The small margin counts peaks a rounding error below full scale: 0.9999 is about -0.0009 dB
    // and sets the flag.
    if (levelDb >= -0.001f)
        clipSeen = true;

    // The fields are written before advance so that the needles move towards this frame's
    // readings, not the last one's.
    reductionMeter.value = reduction;
    outputMeter.value = levelDb;
    reductionMeter.powered = outputMeter.powered = powerOn;
    reductionMeter.signalSeen = signalSeen;
    reductionMeter.hold = reductionHold;
    reductionMeter.advance (dt);
    outputMeter.advance (dt);

    peakCounter.setValue (levelHold, signalSeen && levelHold > -149.0f);
    if (peakCounter.lit != powerOn)
    {
        peakCounter.lit = powerOn;
        peakCounter.repaint();
    }

    const auto setLamp = [] (yolvet::ui::Lamp& lamp, float level) {
        if (std::abs (level - lamp.level) > 0.001f)
        {
            lamp.level = level;
            lamp.repaint();
        }
    };
    // Power off only darkens the lamp. clipSeen survives, so the lamp lights again with the power
    // unless the holds were reset.
    setLamp (clipLamp, powerOn && clipSeen ? 1.0f : 0.0f);
    setLamp (powerLamp, powerOn ? 1.0f : 0.0f);

    // Half a second per cycle, lit for the first half: at 1.3 s the remainder is 0.3, so it is
    // off.
    const float blink = std::fmod (elapsedTime, 0.5) < 0.25 ? 1.0f : 0.0f;
    if (std::abs (blink - listenButton->blink) > 0.001f)
    {
        listenButton->blink = blink;
        listenButton->repaint();
    }

    display.reductionHold = reductionHold;
    display.signalSeen = signalSeen;
    display.powerOn = powerOn;
    display.update (dt, reductionFall);
}
