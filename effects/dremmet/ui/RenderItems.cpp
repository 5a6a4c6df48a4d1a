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

void setPlain (DremmetAudioProcessor& processor, const juce::String& id, float plain)
{
    if (auto* p = processor.getParameters().getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

/** The editor after a learned profile and a second of a tone over the noise. */
class ProgramItem : public qmrender::EditorItem<DremmetAudioProcessor, DremmetEditor>
{
public:
    ProgramItem (qmfx::ChannelLayout layout, bool powered, bool monitorDifference = false) : EditorItem (OpenLater {}, layout)
    {
        processor.prepareToPlay (48000.0, 512);
        openEditor();
        juce::Random random (11);
        const float noiseAmplitude = 0.01f * std::sqrt (3.0f); // uniform noise at -40 dBFS RMS
        auto noise = [&random, noiseAmplitude] { return (2.0f * random.nextFloat() - 1.0f) * noiseAmplitude; };
        const auto tick = [this] { editor->update (1.0f / 30.0f, false); };

        setPlain (processor, "learn", 1.0f);
        runTicks (60, 3, 512, [&] (int, int) { return noise(); }, tick);
        setPlain (processor, "learn", 0.0f);
        setPlain (processor, "reduction", 24.0f);
        setPlain (processor, "threshold", 4.0f);
        setPlain (processor, dremmet::bandParamId (2, "on"), 1.0f);
        setPlain (processor, dremmet::bandParamId (2, "gain"), -6.0f);
        setPlain (processor, dremmet::bandParamId (4, "on"), 1.0f);
        setPlain (processor, dremmet::bandParamId (4, "gain"), 3.0f);
        if (monitorDifference)
            setPlain (processor, "monitor", 1.0f);
        runTicks (
            40, 3, 512,
            [&] (int, int n) { return noise() + 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / 48000.0); }, tick);
        editor->selectBand (3);
        if (! powered)
        {
            setPlain (processor, "power", 0.0f);
            runTicks (15, 3, 512, [&] (int, int) { return noise(); }, tick);
        }
    }
};

/** Every control and indicator alone on a strip of the face, in its states. */
class WidgetSheet : public juce::Component
{
public:
    WidgetSheet()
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
        tree.getParameter ("threshold")->setValueNotifyingHost (0.7f);
        tree.getParameter ("attack")->setValueNotifyingHost (0.3f);
        tree.getParameter ("learn")->setValueNotifyingHost (1.0f);
        tree.getParameter ("extract")->setValueNotifyingHost (1.0f);
        tree.getParameter ("monitor")->setValueNotifyingHost (1.0f);
        tree.getParameter (dremmet::bandParamId (1, "type"))->setValueNotifyingHost (1.0f);
        extractDim.level = 0.15f;
        lamp.setLevel (1.0f);
        keys[0]->setState (true, true);
        keys[1]->setState (false, true);
        keys[2]->setState (true, false);
        column.setLevels (-22.0f, -10.0f, true);
    }

    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd3d6d8), 0, 0, juce::Colour (0xffbdc1c4), 0, (float) getHeight(), false));
        g.fillAll();
    }

private:
    DremmetAudioProcessor processor { qmfx::ChannelLayout::stereo };
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.getParameters().getParameter (id); }
    LabKnob threshold { parameter ("threshold"), bubble, {}, 64.0f };
    LabKnob attack { parameter ("attack"), bubble, {}, 50.0f };
    StepSelector optimize { parameter ("optimize"), bubble, {}, 3, 40.0f };
    StepSelector type { *processor.getParameters().getParameter (dremmet::bandParamId (1, "type")), bubble, {}, 4, 40.0f };
    ChromeLever monitor { parameter ("monitor"), bubble, {}, 0.0f };
    ChromeLever power { parameter ("power"), bubble, {}, 1.0f };
    Lamp lamp { 14.0f, juce::Colour (0xffffe2a0), juce::Colour (0xffffb22e), juce::Colour (0xff4a2a08) };
    LedColumn column;
    LitButton learnOn { parameter ("learn"), bubble, {}, 50.0f, 28.0f };
    LitButton extractDim { parameter ("extract"), bubble, {}, 50.0f, 28.0f };
    LitButton adaptiveOff { parameter ("adaptive"), bubble, {}, 50.0f, 28.0f };
    std::array<std::unique_ptr<BandButton>, 4> keys { std::make_unique<BandButton> (1), std::make_unique<BandButton> (2),
                                                      std::make_unique<BandButton> (3), std::make_unique<BandButton> (4) };
};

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

const qmrender::EditorItem<DremmetAudioProcessor>::Registrations editors { "dremmet-editor" };
const qmrender::Registration programStereo { "dremmet-editor-program-stereo",
                                             [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::stereo, true); } };
const qmrender::Registration programMono { "dremmet-editor-program-mono",
                                           [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::mono, true); } };
const qmrender::Registration programDifference { "dremmet-editor-program-difference",
                                                 [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::stereo, true, true); } };
const qmrender::Registration programOff { "dremmet-editor-program-off",
                                          [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::stereo, false); } };
const qmrender::Registration programMonoOff { "dremmet-editor-program-mono-off",
                                              [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::mono, false); } };
const qmrender::Registration widgets { "dremmet-widgets", [] { return std::make_unique<WidgetSheet>(); } };
const qmrender::Registration faceplate { "dremmet-faceplate", [] { return std::make_unique<FaceplateItem>(); } };
} // namespace
