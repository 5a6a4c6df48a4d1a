// The Dremmet noise reducer's editor and widgets as qm_render items. The program items run the
// engine as a user would: it learns the profile from noise at -40 dBFS, then reduces that noise
// under a 1 kHz tone with two equalizer bands on, so the display shows both spectra, the
// threshold, the equalizer curve and its handles, the selected band's values and the status.

#include "effects/dremmet/DremmetAudioProcessor.h"
#include "effects/dremmet/ParameterTable.h"
#include "effects/dremmet/ui/DremmetEditor.h"
#include "framework/ui/ValueBubble.h"
#include "framework/ui/render/EditorItem.h"

#include <cmath>

namespace
{
using namespace dremmet::ui;

// Takes the value in the parameter's own unit and converts it to the 0 to 1 share that
// setValueNotifyingHost expects. An id the tree doesn't know is skipped silently, so a misspelt
// one shows up only as a setting missing from the picture.
void setPlain (DremmetAudioProcessor& processor, const juce::String& id, float plain)
{
    if (auto* p = processor.getParameters().getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

/** Learns the profile from noise at -40 dBFS for two seconds, then a second and a third of the
    noise under a 1 kHz tone with bands 2 and 4 on; `tick` follows every 1536 samples. */
template <typename Tick>
void runScenario (DremmetAudioProcessor& processor, Tick&& tick, bool monitorDifference = false)
{
    // The processor has to be prepared before the first processBlock, with the same 512 samples
    // that each buffer below holds.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    // The fixed seed gives the same noise on every run, so two renders of one item get identical
    // input.
    juce::Random random (11);
    // Uniform noise between -a and a has an RMS of a / sqrt (3). Here a is about 0.01732, which
    // gives 0.01, or -40 dBFS.
    const float noiseAmplitude = 0.01f * std::sqrt (3.0f); // uniform noise at -40 dBFS RMS
    // Counts samples across both runs and is never reset, so the tone's phase carries on smoothly
    // from block to block.
    juce::int64 n = 0;
    const auto run = [&] (int ticks, bool tone)
    {
        for (int t = 0; t < ticks; ++t)
        {
            // Three blocks of 512 samples last 32 ms at 48 kHz, close to the 1/30 s (33.3 ms) that
            // the callers' ticks pass to update.
            for (int b = 0; b < 3; ++b)
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i, ++n)
                {
                    // The tone peaks at 0.1, which is -20 dBFS, and one cycle takes 48 samples.
                    // The phase is worked out in double and narrowed only after the sine.
                    const float s = tone ? 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) n / 48000.0) : 0.0f;
                    // The tone is shared by the channels, but each channel draws its own random
                    // value, so stereo noise differs left to right. Every sample is overwritten,
                    // which matters because processBlock leaves its output in this same buffer.
                    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                        buffer.setSample (ch, i, s + (2.0f * random.nextFloat() - 1.0f) * noiseAmplitude);
                }
                processor.processBlock (buffer, midi);
            }
            tick();
        }
    };
    // Learning is switched on before any audio runs and off again before the tone starts, so the
    // input during learning is noise alone. 60 ticks of 1536 samples are 92160 samples, or 1.92 s.
    setPlain (processor, "learn", 1.0f);
    run (60, false);
    setPlain (processor, "learn", 0.0f);
    setPlain (processor, "reduction", 24.0f);
    setPlain (processor, "threshold", 4.0f);
    setPlain (processor, dremmet::bandParamId (2, "on"), 1.0f);
    setPlain (processor, dremmet::bandParamId (2, "gain"), -6.0f);
    setPlain (processor, dremmet::bandParamId (4, "on"), 1.0f);
    setPlain (processor, dremmet::bandParamId (4, "gain"), 3.0f);
    // Set before the second run, so all of its blocks are processed with the monitor parameter
    // already changed.
    if (monitorDifference)
        setPlain (processor, "monitor", 1.0f);
    // 40 ticks are 61440 samples, or 1.28 s, with all the settings above in force from the first
    // one.
    run (40, true);
}

/** The editor after the scenario, band 4 selected; powered off, it fades out over half a second. */
class ProgramItem : public qmrender::EditorItem<DremmetAudioProcessor, DremmetEditor>
{
public:
    // The base is built with OpenLater and the editor is opened in the body instead. That must
    // come before runScenario, because the tick uses the editor pointer after every third block.
    ProgramItem (qmfx::ChannelLayout layout, bool powered, bool monitorDifference = false) : EditorItem (OpenLater {}, layout)
    {
        openEditor();
        const auto tick = [this] { editor->update (1.0f / 30.0f, false); };
        runScenario (processor, tick, monitorDifference);
        // The index counts from 0, so 3 is the band whose parameter ids are made with number 4.
        editor->selectBand (3);
        if (! powered)
        {
            // Power goes off only after the scenario, so the spectra and the profile are already
            // there when the fade starts. The 15 ticks advance the editor by 15 / 30 = 0.5 s, and
            // no audio is processed meanwhile.
            setPlain (processor, "power", 0.0f);
            for (int i = 0; i < 15; ++i)
                tick();
        }
    }
};

/** The display alone after the scenario, band 4 selected, the outputs near -20 dB. */
class DisplayItem : public juce::Component
{
public:
    DisplayItem()
    {
        setSize (988, 258);
        addAndMakeVisible (display);
        display.setBounds (getLocalBounds());
        // There is no editor here, so the selected band (counted from 0) and the output levels are
        // set on the display directly.
        display.selectedBand = 3;
        display.outputLevelDb = { -18.0f, -21.0f };
        // The display is updated once per 1536 samples while the audio runs, as the editor is in
        // ProgramItem.
        runScenario (processor, [this] { display.update (1.0f / 30.0f); });
    }

private:
    // Declared before the display, which is built from it. Members are destroyed in reverse order,
    // so the processor also outlives the display.
    DremmetAudioProcessor processor { qmfx::ChannelLayout::stereo };
    Display display { processor };
};

/** The controls and indicators on a strip of the face in a few states: knobs, selectors, levers,
    the lamp, the LED column, lit buttons (on, on dim, off) and band keys (selected and lit,
    selected, lit, plain); or one of them alone (`only`, the index of the child). */
class WidgetSheet : public juce::Component
{
public:
    // The order of the add calls below fixes the child indices that `only` refers to: 0 threshold,
    // 1 attack, 2 optimize, 3 type, 4 monitor, 5 power, 6 lamp, 7 column, 8 to 10 the lit buttons,
    // 11 to 14 the band keys. Moving or inserting a call shifts them, and the registrations at the
    // end of the file must follow.
    explicit WidgetSheet (int only = -1)
    {
        setSize (760, 260);
        auto& tree = processor.getParameters();
        const auto add = [this] (juce::Component& c, juce::Rectangle<int> bounds)
        {
            c.setBounds (bounds);
            addAndMakeVisible (c);
        };
        add (threshold, { 10, 10, 104, 104 });
        add (attack, { 120, 17, 90, 90 });
        add (optimize, { 220, 24, 76, 76 });
        add (type, { 300, 24, 76, 76 });
        add (monitor, { 390, 30, 56, 64 });
        add (power, { 450, 30, 56, 64 });
        add (lamp, { 510, 44, 40, 36 });
        add (column, { 700, 20, 18, 212 });
        add (learnOn, { 10, 130, 114, 92 });
        add (extractDim, { 130, 130, 114, 92 });
        add (adaptiveOff, { 250, 130, 114, 92 });
        for (int k = 0; k < 4; ++k)
            add (*keys[(size_t) k], { 380 + 46 * k, 160, 42, 38 });
        // These are normalised values, not plain ones: 0.7 is 70 % of the parameter's normalised
        // range, and 1.0 turns a switch on or puts a choice at its last position.
        tree.getParameter ("threshold")->setValueNotifyingHost (0.7f);
        tree.getParameter ("attack")->setValueNotifyingHost (0.3f);
        tree.getParameter ("learn")->setValueNotifyingHost (1.0f);
        tree.getParameter ("extract")->setValueNotifyingHost (1.0f);
        tree.getParameter ("monitor")->setValueNotifyingHost (1.0f);
        tree.getParameter (dremmet::bandParamId (1, "type"))->setValueNotifyingHost (1.0f);
        // The extract switch is on, so its face is lit with this level, 0.15. The adaptive switch
        // isn't set here and keeps its default.
        extractDim.level = 0.15f;
        lamp.setLevel (1.0f);
        // The fourth key gets no call and keeps the state it was built with, which makes it the
        // plain one on the sheet.
        keys[0]->setState (true, true);
        keys[1]->setState (false, true);
        keys[2]->setState (true, false);
        column.setLevels (-22.0f, -10.0f, true);

        // For -1 getChildComponent answers null, and the full sheet stays. Otherwise the siblings
        // are hidden and the sheet shrinks to the chosen child with a 10 px margin on each side:
        // the threshold knob of 104 by 104 gives 124 by 124.
        if (auto* alone = getChildComponent (only))
        {
            for (auto* child : getChildren())
                child->setVisible (child == alone);
            setSize (alone->getWidth() + 20, alone->getHeight() + 20);
            alone->setTopLeftPosition (10, 10);
        }
    }

    void paint (juce::Graphics& g) override
    {
        // The gradient ends at the current height, so a shrunken sheet still shows the whole run
        // from light to dark.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd3d6d8), 0, 0, juce::Colour (0xffbdc1c4), 0, (float) getHeight(), false));
        g.fillAll();
    }

private:
    // The lookup is dereferenced at once, so the id must exist in the tree.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.getParameters().getParameter (id); }

    // The processor and the bubble come first because the initialisers of the controls below use
    // them. They are also destroyed last, after every control that was given them.
    DremmetAudioProcessor processor { qmfx::ChannelLayout::stereo };
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    LabKnob threshold { parameter ("threshold"), bubble, {}, 64.0f };
    LabKnob attack { parameter ("attack"), bubble, {}, 50.0f };
    StepSelector optimize { parameter ("optimize"), bubble, {}, 3, 40.0f };
    StepSelector type { parameter (dremmet::bandParamId (1, "type")), bubble, {}, 4, 40.0f };
    ChromeLever monitor { parameter ("monitor"), bubble, {}, 0.0f };
    ChromeLever power { parameter ("power"), bubble, {}, 1.0f };
    Lamp lamp { 14.0f, juce::Colour (0xffffe2a0), juce::Colour (0xffffb22e), juce::Colour (0xff4a2a08) };
    LedColumn column;
    LitButton learnOn { parameter ("learn"), bubble, {}, 50.0f, 28.0f };
    LitButton extractDim { parameter ("extract"), bubble, {}, 50.0f, 28.0f };
    LitButton adaptiveOff { parameter ("adaptive"), bubble, {}, 50.0f, 28.0f };
    // The keys are numbered from 1, while the array index starts at 0: keys[0] is band 1.
    std::array<std::unique_ptr<BandButton>, 4> keys { std::make_unique<BandButton> (1), std::make_unique<BandButton> (2),
                                                      std::make_unique<BandButton> (3), std::make_unique<BandButton> (4) };
};

// The bare faceplate without controls, filling an item of 1200 by 606.
class FaceplateItem : public juce::Component
{
public:
    FaceplateItem()
    {
        setSize (1200, 606);
        addAndMakeVisible (faceplate);
        faceplate.setBounds (getLocalBounds());
    }

private:
    Faceplate faceplate { 2 };
};

// These constants are constructed during static initialisation. Each one pairs an item name with a
// lambda, and the component is built only when that lambda is called.
const qmrender::EditorItem<DremmetAudioProcessor>::Registrations editors { "dremmet-editor" };
const qmrender::Registration programStereo { "dremmet-editor-program-stereo",
                                             [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::stereo, true); } };
const qmrender::Registration programMono { "dremmet-editor-program-mono",
                                           [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::mono, true); } };
// The second true is monitorDifference, which turns the monitor parameter on before the tone is
// run.
const qmrender::Registration programDifference { "dremmet-editor-program-difference",
                                                 [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::stereo, true, true); } };
const qmrender::Registration programOff { "dremmet-editor-program-off",
                                          [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::stereo, false); } };
const qmrender::Registration programMonoOff { "dremmet-editor-program-mono-off",
                                              [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::mono, false); } };
const qmrender::Registration widgets { "dremmet-widgets", [] { return std::make_unique<WidgetSheet>(); } };
const qmrender::Registration displayAlone { "dremmet-display", [] { return std::make_unique<DisplayItem>(); } };
// The numbers passed to WidgetSheet from here on are child indices in the order of its add calls.
const qmrender::Registration knob { "dremmet-knob", [] { return std::make_unique<WidgetSheet> (0); } };
// Child 3 is the type selector with four positions, shown at its last one.
const qmrender::Registration selector { "dremmet-selector", [] { return std::make_unique<WidgetSheet> (3); } };
const qmrender::Registration lever { "dremmet-lever", [] { return std::make_unique<WidgetSheet> (4); } };
const qmrender::Registration lampAlone { "dremmet-lamp", [] { return std::make_unique<WidgetSheet> (6); } };
const qmrender::Registration ledColumn { "dremmet-led-column", [] { return std::make_unique<WidgetSheet> (7); } };
const qmrender::Registration button { "dremmet-button", [] { return std::make_unique<WidgetSheet> (8); } };
// Eleven children are added before the keys, so 11 is keys[0].
const qmrender::Registration bandKey { "dremmet-band-key", [] { return std::make_unique<WidgetSheet> (11); } };
const qmrender::Registration faceplateAlone { "dremmet-faceplate", [] { return std::make_unique<FaceplateItem>(); } };
} // namespace
