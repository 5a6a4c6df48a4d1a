/*
 * Lays out the imager's controls at fixed design coordinates and keeps its meters, lamps and
 * display current. The constructor binds knobs, levers and buttons to the processor's parameters
 * and routes clicks on the meters and clip lamps to resetPeakHolds. From then on tick carries the
 * data: it takes peaks and clip flags from the processor, updates the levels, holds and latches
 * kept here, and passes them to the meter rows and lamps. The display is repainted through a text
 * key of the settings, compared on each tick.
 */
#include "effects/cobrevin/ui/CobrevinEditor.h"

#include "effects/cobrevin/Parameters.h"

#include <cmath>

namespace
{
constexpr juce::uint32 backgroundColour = 0xff15100b;
constexpr juce::uint32 bubbleColour = 0xffffeaa6;
const juce::Colour litGreen (0xff7dff6a), hotGreen (0xffd8ffcf), darkGreen (0xff12280e);

// A knob's centre and dial size in design units; the vertical centre is knobY for all of them.
struct KnobPlace
{
    const char* id;
    float cx, diameter;
};
// The order is the index used by openEntry and getKnob: 0 width, 1 rotation, 2 asymmetry, 3 gain.
// The table and the knobs array must keep the same length.
constexpr KnobPlace knobPlaces[] { { cobrevin::ids::width, 520.0f, 104.0f },
                                   { cobrevin::ids::rotation, 344.0f, 72.0f },
                                   { cobrevin::ids::asymmetry, 696.0f, 72.0f },
                                   { cobrevin::ids::gain, 866.0f, 56.0f } };
constexpr float knobY = 496.0f;

// A button by its centre and the size of its lit face, without the margin added around it later.
struct ButtonPlace
{
    const char* id;
    float cx, cy, w, h;
};
constexpr ButtonPlace buttonPlaces[] { { cobrevin::ids::swap, 150.0f, 232.0f, 58.0f, 30.0f },
                                       { cobrevin::ids::invertLeft, 112.0f, 306.0f, 46.0f, 28.0f },
                                       { cobrevin::ids::invertRight, 188.0f, 306.0f, 46.0f, 28.0f } };
// Vertical centres of the two meter rows: left or mid above, right or side below.
constexpr float rowY[] { 368.0f, 392.0f };

// Rounds outwards so that fractional edges are not cut off: a meter row from 361.5 to 374.5 gets
// the pixels 361 to 375.
juce::Rectangle<int> enclosing (float x, float y, float w, float h)
{
    return juce::Rectangle<float> (x, y, w, h).getSmallestIntegerContainer();
}
} // namespace

qmfx::ui::BarTheme CobrevinEditor::theme()
{
    return { juce::Colour (0xffeee4cc), juce::Colour (0xffffc234), juce::Colour (0xffffeaa6), "COBREVIN STEREO IMAGER",
             "COBREVIN STEREO IMAGER" };
}

CobrevinEditor::CobrevinEditor (CobrevinAudioProcessor& processorIn)
    : EditorShell (processorIn, { theme(), juce::Colour (backgroundColour), juce::Colour (bubbleColour), designWidth, designHeight,
                                  barHeight, &cobrevin::presetStore(), 2 }),
      processor (processorIn),
      display (processorIn),
      powerLamp (13.0f, juce::Colour (0xffffeaa6), juce::Colour (0xffffc234), juce::Colour (0xff3a2c0a)),
      clipLamps { std::make_unique<cobrevin::ui::Lamp> (11.0f, juce::Colour (0xffff8c72), juce::Colour (0xffff3424), juce::Colour (0xff3c0f0b)),
                  std::make_unique<cobrevin::ui::Lamp> (11.0f, juce::Colour (0xffff8c72), juce::Colour (0xffff3424), juce::Colour (0xff3c0f0b)) }
{
    auto& panel = getStage();
    setFaceplate (faceplate);
    valueEntry.applyStyle (juce::Colour (0xff0c0b09), juce::Colour (0xffeee4cc), juce::Colour (0xffffc234), 13.0f);

    panel.addAndMakeVisible (display);
    display.setBounds (270, 68, 500, 250);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& place = knobPlaces[i];
        const float d = place.diameter;
        // The bubble's anchor lies 30 units above the dial's top edge, at y = 414 for the width
        // knob (496 - 52 - 30). openEntry computes the same point, so the two must change
        // together.
        knobs[i] = std::make_unique<cobrevin::ui::CreamKnob> (processor.parameterById (place.id), bubble,
                                                              juce::Point<float> (place.cx, knobY - d / 2.0f - 30.0f), d);
        // The index is captured by value because the callback outlives the loop variable.
        knobs[i]->onDoubleClick = [this, i] { openEntry ((int) i); };
        panel.addAndMakeVisible (*knobs[i]);
        // Leaves 20 units around the dial on each side: the width knob, 104 across, gets a 144
        // square at (448, 424).
        knobs[i]->setBounds (enclosing (place.cx - (d + 40.0f) / 2.0f, knobY - (d + 40.0f) / 2.0f, d + 40.0f, d + 40.0f));
    }

    inputModeLever = std::make_unique<cobrevin::ui::ChromeLever> (processor.parameterById (cobrevin::ids::inputMode), bubble,
                                                                  juce::Point<float> (150.0f, 78.0f), 0.0f);
    panel.addAndMakeVisible (*inputModeLever);
    inputModeLever->setBounds (122, 110, 56, 64);
    powerLever = std::make_unique<cobrevin::ui::ChromeLever> (processor.parameterById (cobrevin::ids::power), bubble,
                                                              juce::Point<float> (862.0f, 172.0f), 1.0f);
    panel.addAndMakeVisible (*powerLever);
    powerLever->setBounds (834, 204, 56, 64);
    panel.addAndMakeVisible (powerLamp);
    powerLamp.setBounds (910, 218, 40, 36);

    meterModeLever.onClick = [this] (bool leftRight)
    {
        // The lever reports true for left/right while the processor stores the opposite sense. The
        // new view starts with fresh holds and clip latches.
        processor.metersMidSide.store (! leftRight);
        resetPeakHolds();
    };
    panel.addAndMakeVisible (meterModeLever);
    meterModeLever.setBounds (784, 348, 56, 64);

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const auto& b = buttonPlaces[i];
        buttons[i] = std::make_unique<cobrevin::ui::LitButton> (processor.parameterById (b.id), bubble,
                                                                juce::Point<float> (b.cx, b.cy - b.h / 2.0f - 18.0f), b.w, b.h, litGreen,
                                                                hotGreen, darkGreen);
        panel.addAndMakeVisible (*buttons[i]);
        // A margin of 32 units on each side surrounds the face, so the 58 x 30 swap button gets a
        // component of 122 x 94.
        buttons[i]->setBounds (enclosing (b.cx - (b.w + 64.0f) / 2.0f, b.cy - (b.h + 64.0f) / 2.0f, b.w + 64.0f, b.h + 64.0f));
    }

    for (size_t k = 0; k < 2; ++k)
    {
        meterRows[k].onClick = [this] { resetPeakHolds(); };
        clipLamps[k]->onClick = [this] { resetPeakHolds(); };
        panel.addAndMakeVisible (meterRows[k]);
        meterRows[k].setBounds (enclosing (336.0f, rowY[k] - 6.5f, 368.0f, 13.0f));
        panel.addAndMakeVisible (*clipLamps[k]);
        clipLamps[k]->setBounds (enclosing (713.0f, rowY[k] - 12.0f, 30.0f, 24.0f));
    }
    // The view is kept in the processor, so a newly built editor takes up the last choice.
    meterModeLever.setState (! processor.metersMidSide.load());

    // Comes last, once the controls that tick dereferences exist.
    openShell();
}

CobrevinEditor::~CobrevinEditor() = default;

void CobrevinEditor::openEntry (int index)
{
    // An index out of range opens the nearest end of the row: -1 the width knob, 7 the gain knob.
    const auto i = (size_t) juce::jlimit (0, 3, index);
    const auto& place = knobPlaces[i];
    // The bubble goes first, since the entry opens at the knob's bubble anchor.
    bubble.hideFor (nullptr);
    valueEntry.showFor (knobs[i]->getParameter(), { place.cx, knobY - place.diameter / 2.0f - 30.0f }, 76.0f, 22.0f);
}

void CobrevinEditor::resetPeakHolds()
{
    meterHolds.fill (-150.0f);
    clipLatched.fill (false);
    // Zero elapsed time refreshes the rows and lamps at once without letting the levels fall. A
    // peak waiting in the processor becomes the first new hold.
    tick (0.0f, false);
}

juce::String CobrevinEditor::displayKey() const
{
    const auto s = processor.currentSettings();
    juce::String key;
    // Nine decimals decide what counts as a change, and the separator keeps neighbouring numbers
    // from running together. The bypass state is not part of the key, so bypassing alone triggers
    // no repaint.
    for (const double v : { s.gain, s.width, s.rotation, s.asymmetry })
        key << juce::String (v, 9) << "|";
    for (const bool flag : { s.swap, s.invertLeft, s.invertRight, s.midSideInput, s.active })
        key << (flag ? "1" : "0");
    return key;
}

void CobrevinEditor::tick (float dt, bool)
{
    const bool midSide = processor.metersMidSide.load();
    // Compares with a tolerance of one half, so the lever's float value need not equal its on
    // value exactly.
    const bool powerOn = std::abs (powerLever->getValue() - powerLever->getOnValue()) < 0.5f;

    for (size_t i = 0; i < 4; ++i)
    {
        // Taking a peak also resets it, so a second reader would steal peaks from these meters.
        // All four channels run whichever view is shown, which keeps the hidden pair current for a
        // switch.
        const float peak = processor.outputPeaks[i].take();
        // The floor avoids the logarithm of zero and joins the curve where it starts, as 1e-8 is
        // -160 dB. A peak of 0.5 gives about -6 dB.
        const float db = peak > 1.0e-8f ? 20.0f * std::log10 (peak) : -160.0f;
        // A louder peak wins at once; otherwise the level falls by time, not by frame: 0.4 dB for
        // a tick of 1/60 second.
        meterLevels[i] = std::max (meterLevels[i] - fallDbPerSecond * dt, db);
        meterHolds[i] = std::max (meterHolds[i], db);
    }
    // Reading clears the processor's flag, so the latch here is what keeps the lamp lit until
    // resetPeakHolds.
    if (processor.clipLeft.exchange (false))
        clipLatched[0] = true;
    if (processor.clipRight.exchange (false))
        clipLatched[1] = true;

    meterRows[0].setLabel (midSide ? "M" : "L");
    meterRows[1].setLabel (midSide ? "S" : "R");
    for (size_t k = 0; k < 2; ++k)
    {
        // Channels 0 and 1 are left and right, 2 and 3 mid and side.
        const size_t channel = midSide ? k + 2 : k;
        meterRows[k].setLevels (meterLevels[channel], meterHolds[channel], powerOn);
        // Indexed by k and not by channel: the lamps report left and right clipping even in the
        // mid/side view. Power off only darkens them; the latch stays and lights the lamp again
        // when power returns.
        clipLamps[k]->setLit (clipLatched[k] && powerOn ? 1.0f : 0.0f);
    }
    powerLamp.setLit (powerOn ? 1.0f : 0.0f);
    for (auto& button : buttons)
        button->setGlowEnabled (powerOn);
    meterModeLever.setState (! midSide);
    display.setPowered (powerOn);

    const auto key = displayKey();
    // The stored key starts empty and a built key never is, so the first tick always repaints.
    if (key != lastDisplayKey)
    {
        lastDisplayKey = key;
        ++displayRepaints;
        display.repaint();
    }
}
