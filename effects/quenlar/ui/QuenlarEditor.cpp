/*
 * Builds the equalizer's window and keeps its indicators in step with the processor. The
 * constructor places the controls on the shell's stage in panel coordinates, tying each knob,
 * button and toggle to a parameter by id, and opens the shell last. After that, tick() carries
 * state one way: it reads the power toggle and the engine's meter atomics, then updates needles,
 * lamps and buttons. Power gates the display here, so with it off both lamps are dark whatever the
 * engine reports.
 */
#include "effects/quenlar/ui/QuenlarEditor.h"

#include "effects/quenlar/ParameterTable.h"
#include "effects/quenlar/PresetRecord.h"

#include <cmath>

namespace
{
// Rounds outward, so a fractional box loses no pixels at its edges.
juce::Rectangle<int> enclosing (juce::Rectangle<float> r) { return r.getSmallestIntegerContainer(); }
} // namespace

// Static and fed from the argument because it runs while the base class is being initialised,
// before this class's members exist. The design height of 430 is the 30 px bar plus the 400 px
// panel.
qmfx::ui::ShellSettings QuenlarEditor::shellSettings (const QuenlarAudioProcessor& p)
{
    const qmfx::ui::BarTheme theme { juce::Colour (0xffe6d4ab), juce::Colour (0xffffb238), juce::Colour (0xffffe9a8), "QUENLAR EQUALIZER  MONO",
                                     "QUENLAR EQUALIZER  STEREO" };
    return { theme, juce::Colour (0xff17130e), juce::Colour (0xffffe2a0), designWidth, designHeight, barHeight, &quenlar::presetStore(),
             p.getChannelCount() };
}

float QuenlarEditor::levelToVu (float rms) noexcept
{
    // The root of 2 turns a sine's rms into its peak, so a sine peaking at 0.126 (rms 0.089, -18
    // dB) reads 0 VU. The threshold keeps silence away from log10 (0), and a NaN fails the
    // comparison and also gives -140.
    return rms > 1.0e-7f ? 20.0f * std::log10 (rms * 1.4142135f) + 18.0f : -140.0f;
}

QuenlarEditor::QuenlarEditor (QuenlarAudioProcessor& p)
    : EditorShell (p, shellSettings (p)), processor (p), channelCount (p.getChannelCount()), faceplate (p.getChannelCount())
{
    setFaceplate (faceplate);

    const int numMeters = channelCount >= 2 ? 2 : 1;
    for (int i = 0; i < numMeters; ++i)
    {
        auto meter = std::make_unique<quenlar::ui::VuMeter> (numMeters == 1 ? "" : (i == 0 ? "L" : "R"));
        stage.addAndMakeVisible (*meter);
        const float inset = quenlar::ui::meterInset (channelCount);
        meter->setBounds (enclosing (quenlar::ui::meterWindow (channelCount, i).reduced (inset)));
        meters.push_back (std::move (meter));
    }

    stage.addAndMakeVisible (clipLamp);
    clipLamp.setBounds (1011, numMeters == 2 ? 62 : 36, 14, 14);
    stage.addAndMakeVisible (powerLamp);
    powerLamp.setBounds (962, 327, 46, 46);

    namespace ids = quenlar::ids;
    addKnob (ids::filterFreq, 99, 250, 64, 0xff5a5f67);
    addKnob (ids::lowGain, 219, 124, 84, 0xff5e4478);
    addKnob (ids::lowFreq, 219, 250, 64, 0xff5e4478);
    addKnob (ids::lowmidGain, 379, 124, 84, 0xff2f6f73);
    addKnob (ids::lowmidFreq, 379, 250, 64, 0xff2f6f73);
    addKnob (ids::lowmidQ, 337, 345, 48, 0xff2f6f73);
    addKnob (ids::highmidGain, 569, 124, 84, 0xff94452f);
    addKnob (ids::highmidFreq, 569, 250, 64, 0xff94452f);
    addKnob (ids::highmidQ, 527, 345, 48, 0xff94452f);
    addKnob (ids::highGain, 729, 124, 84, 0xff2f4677);
    addKnob (ids::highFreq, 729, 250, 64, 0xff2f4677);
    addKnob (ids::output, 860, 262, 72, 0xff5a5f67);

    addLitButton (ids::filterIn, 99, 345, "IN");
    // The literal is split because a hex escape takes in every hex digit that follows; joined, the
    // 3 would become part of the escape.
    addLitButton (ids::lowmidDiv3, 423, 345, juce::String (juce::CharPointer_UTF8 ("\xc3\xb7" "3")));
    addLitButton (ids::highmidTimes3, 613, 345, juce::String (juce::CharPointer_UTF8 ("\xc3\x97" "3")));
    addLitButton (ids::eqIn, 975, 236, "EQ IN");
    addLitButton (ids::phase, 975, 292, juce::String (juce::CharPointer_UTF8 ("\xc3\x98")));

    analogToggle = quenlar::ui::makeToggle (processor.parameterById (ids::analog), bubble, { 846.0f, 316.0f });
    stage.addAndMakeVisible (*analogToggle);
    analogToggle->setBounds (820, 310, 52, 80);
    powerToggle = quenlar::ui::makeToggle (processor.parameterById (ids::power), bubble, { 930.0f, 316.0f });
    stage.addAndMakeVisible (*powerToggle);
    powerToggle->setBounds (904, 310, 52, 80);

    // Runs after the last addKnob() so that no knob misses the shared entry field.
    for (auto& knob : knobs)
        knob->entry = &valueEntry;

    // Last, because tick() dereferences powerToggle and walks the meters and buttons, which must
    // exist before a frame can run.
    openShell();
}

QuenlarEditor::~QuenlarEditor() = default;

void QuenlarEditor::addKnob (const char* id, float x, float y, float diameter, juce::uint32 colour)
{
    auto knob = std::make_unique<quenlar::ui::Knob> (processor.parameterById (id), bubble, juce::Point<float> (x, y), diameter, juce::Colour (colour));
    stage.addAndMakeVisible (*knob);
    // Leaves 7 px around the skirt for its shadow. A diameter of 84 at (219, 124) gives a 98 px
    // square with its corner at (170, 75).
    const float side = diameter + 14.0f;
    knob->setBounds (enclosing ({ x - side / 2.0f, y - side / 2.0f, side, side }));
    knobs.push_back (std::move (knob));
}

void QuenlarEditor::addLitButton (const char* id, float x, float y, const juce::String& caption)
{
    // x and y are the button's centre; the bubble anchor sits 8 px above the top edge of its 40 x
    // 36 box.
    auto button = std::make_unique<quenlar::ui::LitButton> (processor.parameterById (id), bubble, juce::Point<float> (x, y - 26.0f),
                                                            caption);
    stage.addAndMakeVisible (*button);
    button->setBounds (enclosing ({ x - 20.0f, y - 18.0f, 40.0f, 36.0f }));
    buttons.push_back (std::move (button));
}

void QuenlarEditor::tick (float seconds, bool snap)
{
    // Read once, so needles, lamps and buttons agree on the power state within a frame.
    const bool on = powerToggle->getValue() > 0.5f;
    auto& engine = processor.getEngine();
    for (size_t i = 0; i < meters.size(); ++i)
    {
        auto& meter = *meters[i];
        meter.ballistics.powered = on;
        // Relaxed order is enough: each value is used alone and no other data depends on when it
        // was written.
        const float level = levelToVu (engine.meters[i].rms.load (std::memory_order_relaxed));
        if (snap)
        {
            // A snap passes level and power straight to the meter with no elapsed time; otherwise
            // the level is only a target that advance() works towards over the given seconds.
            meter.setLevel (level, on ? 1.0f : 0.0f);
        }
        else
        {
            meter.ballistics.levelDb = level;
            meter.advance (seconds);
        }
    }

    // One lamp serves all channels, so a clip on either side lights it. The flags are only read
    // here, not cleared.
    bool clip = false;
    for (int c = 0; c < channelCount; ++c)
        clip = clip || engine.meters[(size_t) c].clip.load (std::memory_order_relaxed);
    const auto setLamp = [] (quenlar::ui::Lamp& lamp, bool lit)
    {
        // Repaints only on a change, so a steady lamp costs no redraw at each tick.
        if (lamp.lit != lit)
        {
            lamp.lit = lit;
            lamp.repaint();
        }
    };
    setLamp (clipLamp, on && clip);
    setLamp (powerLamp, on);
    for (auto& button : buttons)
        if (button->powered != on)
        {
            button->powered = on;
            button->repaint();
        }
}
