/*
 * Builds the compressor's window and keeps it moving. The constructor places the meter, knobs,
 * keys, switches and buttons on the shell's stage at fixed design coordinates and binds the
 * controls to the processor's parameters by id. After that the controls handle their own clicks,
 * and the frame tick reads the power rocker, feeds the meter and passes the power state on to the
 * keys and the lamp button.
 */
#include "effects/merrowk/ui/MerrowkEditor.h"

#include "effects/merrowk/PresetFiles.h"
#include "framework/ui/DynamicsMeterFrame.h"

#include <cmath>

namespace
{
constexpr juce::uint32 backgroundColour = 0xff1c2221;
constexpr juce::uint32 bubbleColour = 0xffffe3a0;
} // namespace

qmfx::ui::BarTheme MerrowkEditor::theme()
{
    return { juce::Colour (0xffcdeee2), juce::Colour (0xffffb238), juce::Colour (0xffffe9a8), "MERROWK FET COMPRESSOR  MONO",
             "MERROWK FET COMPRESSOR  STEREO" };
}

// The base class is built before the members, so its arguments come from processorIn and the
// static theme(), not from `processor`. The design height of 430 is the 30 px preset bar plus the
// 400 px panel, and the coordinates below are the stage's.
MerrowkEditor::MerrowkEditor (MerrowkAudioProcessor& processorIn)
    : EditorShell (processorIn, { theme(), juce::Colour (backgroundColour), juce::Colour (bubbleColour), designWidth, designHeight,
                                  barHeight, &merrowk::presetStore(), processorIn.getChannelMode() }),
      processor (processorIn)
{
    auto& panel = getStage();
    setFaceplate (faceplate);
    panel.addAndMakeVisible (meter);
    meter.setBounds (362, 67, 236, 146);

    addKnob (inputKnob, merrowk::ids::input, 150.0f, 150.0f, 130.0f, 0.5f);
    addKnob (outputKnob, merrowk::ids::output, 810.0f, 150.0f, 130.0f, 0.5f);
    addKnob (attackKnob, merrowk::ids::attack, 285.0f, 150.0f, 70.0f, 0.25f);
    addKnob (releaseKnob, merrowk::ids::release, 675.0f, 150.0f, 70.0f, 0.25f);
    addKnob (mixKnob, merrowk::ids::mix, 700.0f, 352.0f, 42.0f, 1.0f);
    addKnob (trimKnob, merrowk::ids::trim, 780.0f, 352.0f, 42.0f, 0.5f);

    static const char* const ratioLabels[] { "4", "8", "12", "20", "ALL" };
    for (int i = 0; i < 5; ++i)
    {
        const bool all = i == 4;
        // The five keys share the ratio parameter and differ by the index i they stand for.
        // Centres are 51 px apart and keys 46 px wide, leaving gaps of 5 px: key 0 covers x 355 to
        // 401 around its bubble anchor at 378, key 4 covers 559 to 605.
        ratioKeys[(size_t) i] = std::make_unique<merrowk::ui::RadioKey> (parameter (merrowk::ids::ratio), bubble,
                                                                         juce::Point<float> (378.0f + 51.0f * (float) i, 236.0f), i,
                                                                         ratioLabels[i], all, all ? 12.0f : 14.0f);
        panel.addAndMakeVisible (*ratioKeys[(size_t) i]);
        ratioKeys[(size_t) i]->setBounds (355 + 51 * i, 250, 46, 40);
    }
    static const char* const meterLabels[] { "IN", "GR", "OUT" };
    for (int j = 0; j < 3; ++j)
    {
        const int x = 124 + 26 * j;
        meterKeys[(size_t) j] = std::make_unique<merrowk::ui::RadioKey> (parameter (merrowk::ids::meter), bubble,
                                                                         juce::Point<float> ((float) x, 326.0f), j, meterLabels[j], false, 8.5f);
        panel.addAndMakeVisible (*meterKeys[(size_t) j]);
        meterKeys[(size_t) j]->setBounds (x - 12, 338, 24, 28);
    }

    revisionSwitch = std::make_unique<merrowk::ui::SlideSwitch> (parameter (merrowk::ids::revision), bubble, juce::Point<float> (270, 328), 2);
    panel.addAndMakeVisible (*revisionSwitch);
    revisionSwitch->setBounds (247, 341, 46, 22);
    humSwitch = std::make_unique<merrowk::ui::SlideSwitch> (parameter (merrowk::ids::hum), bubble, juce::Point<float> (610, 328), 3);
    panel.addAndMakeVisible (*humSwitch);
    humSwitch->setBounds (582, 341, 56, 22);
    compressionButton = std::make_unique<merrowk::ui::LampButton> (parameter (merrowk::ids::compression), bubble, juce::Point<float> (360, 326));
    panel.addAndMakeVisible (*compressionButton);
    // A 42 px square is exactly the diameter of the halo the button paints when it glows; smaller
    // bounds would clip it.
    compressionButton->setBounds (339, 331, 42, 42);
    powerRocker = std::make_unique<merrowk::ui::PowerRocker> (parameter (merrowk::ids::power), bubble, juce::Point<float> (820, 352));
    // Unlike the keys and switches, whose bubble anchors lie above them, the rocker has its anchor
    // 20 px to its left, level with its middle.
    panel.addAndMakeVisible (*powerRocker);
    powerRocker->setBounds (840, 326, 40, 52);

    qmfx::ui::offerValueEntry ({ inputKnob.get(), outputKnob.get(), attackKnob.get(), releaseKnob.get(), mixKnob.get(), trimKnob.get() },
                               valueEntry);

    // Opening the shell comes last because tick() dereferences the rocker, the keys and the lamp
    // button without a null check, so they must exist before a frame can run.
    openShell();
}

MerrowkEditor::~MerrowkEditor() = default;

juce::RangedAudioParameter& MerrowkEditor::parameter (const char* id)
{
    return processor.parameterById (id);
}

// Creates the knob centred on (cx, cy) and anchors its bubble 0.26 diameters below the centre. The
// bounds are a square of 1.45 diameters plus 10 px, rounded outwards so that no edge is cut: a
// diameter of 130 at cx 150 gives a half width of 99.25, thus 50.75 to 249.25, widened to 50 to
// 250.
void MerrowkEditor::addKnob (std::unique_ptr<merrowk::ui::CreamKnob>& knob, const char* id, float cx, float cy, float diameter,
                             float wheelStep)
{
    knob = std::make_unique<merrowk::ui::CreamKnob> (parameter (id), bubble, juce::Point<float> (cx, cy + 0.26f * diameter), diameter,
                                                     wheelStep);
    getStage().addAndMakeVisible (*knob);
    const auto half = (1.45f * diameter + 10.0f) / 2.0f;
    const auto left = (int) std::floor (cx - half), top = (int) std::floor (cy - half);
    const auto right = (int) std::ceil (cx + half), bottom = (int) std::ceil (cy + half);
    knob->setBounds (left, top, right - left, bottom - top);
}

// Searches the six knobs by parameter id. An unknown id trips the assertion in debug builds and
// otherwise yields the input knob, so the reference is valid either way. A new knob must be added
// to this list as well as to the value entry list in the constructor.
merrowk::ui::CreamKnob& MerrowkEditor::getKnob (const juce::String& id)
{
    for (auto* knob : { inputKnob.get(), outputKnob.get(), attackKnob.get(), releaseKnob.get(), mixKnob.get(), trimKnob.get() })
        if (knob->getParameter().getParameterID() == id)
            return *knob;
    jassertfalse;
    return *inputKnob;
}

float MerrowkEditor::meterLevel (float dt)
{
    return qmfx::ui::dynamicsVuLevel (meterReading, processor.meters, processor.getParameters(), merrowk::ids::meter, dt);
}

void MerrowkEditor::tick (float dt, bool first)
{
    // Power is taken from the rocker's own value, so the meter, the keys and the lamp button
    // follow the same state within a frame.
    const bool power = powerRocker->getValue() > 0.5f;
    qmfx::ui::showVuFrame (meter, power, meterLevel (dt), dt, first);
    qmfx::ui::lightAll (ratioKeys, power);
    qmfx::ui::lightAll (meterKeys, power);
    // The single button is wrapped in a one-element array so that the helper used for the key
    // arrays can serve it too.
    qmfx::ui::lightAll (std::array<merrowk::ui::LampButton*, 1> { compressionButton.get() }, power);
    powerRocker->repaint();
}
