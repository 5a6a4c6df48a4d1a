// The six-band equalizer's editor and widgets as qm_render items. The program items run pink noise
// through the processor with the analyzer on, so the display has a spectrum and the meters a level.

#include "effects/harvine/HarvineAudioProcessor.h"
#include "effects/harvine/ui/HarvineEditor.h"
#include "effects/harvine/ui/Style.h"
#include "framework/ui/render/EditorItem.h"
#include "framework/ui/render/PinkNoise.h"

namespace
{
using namespace harvine::ui;

// The constructor does all the work in a fixed order: program and parameters, then the editor,
// then the sound, then the selected channel and band.
class ProgramItem : public qmrender::EditorItem<HarvineAudioProcessor, HarvineEditor>
{
public:
    ProgramItem (qmfx::ChannelLayout layout, int program, bool powered, bool rightPage) : EditorItem (OpenLater {}, layout)
    {
        auto& tree = processor.getParameters();
        // The program comes before the single parameter changes, so that loading it cannot replace
        // them.
        processor.setCurrentProgram (program);
        tree.getParameter ("analyzer")->setValueNotifyingHost (1.0f);
        if (rightPage)
        {
            tree.getParameter ("link")->setValueNotifyingHost (1.0f);
            // setValueNotifyingHost takes a normalised 0..1 value, so the plain gain of 4.5 is
            // converted through the parameter's own range first.
            tree.getParameter ("r4_gain")->setValueNotifyingHost (tree.getParameter ("r4_gain")->convertTo0to1 (4.5f));
        }
        if (! powered)
            tree.getParameter ("power")->setValueNotifyingHost (0.0f);
        processor.runTimer();
        openEditor();
        // The 400 here and the 400 given to runTicks belong together; change both or neither, as
        // the processor is prepared for blocks of this size.
        processor.prepareToPlay (48000.0, 400);
        qmrender::PinkNoise pink (5);
        runTicks (
            60, 2, 400,
            [&pink] (int channel, int) { return pink.next (channel); },
            [this] { editor->refresh (HarvineEditor::frameSeconds, false); });
        // Selections go through the editor object, so they can only follow openEditor().
        if (rightPage)
            editor->selectChannel (1);
        editor->selectBand (3, 2);
    }
};

/** Every widget once, in its states, on a plate-grey ground. */
class WidgetSheet : public juce::Component
{
public:
    WidgetSheet()
    {
        setSize (780, 300);
        auto& tree = processor.getParameters();
        // Each ID must name a ranged parameter of the processor, because the result is used as a
        // reference without a null test. An ID renamed there has to be renamed here too.
        auto& on = *dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter ("b2_on"));
        auto& gain = *dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter ("b2_gain"));
        auto& type = *dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter ("b1_type"));
        auto& power = *dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter ("power"));
        // The knob and the value window below share this parameter, so both show 4.5.
        gain.setValueNotifyingHost (gain.convertTo0to1 (4.5f));

        add (std::make_unique<PointerKnob> (gain, bubble, 52.0f, 0.1f), 50, 50, 62, 62);
        add (std::make_unique<TypeSelector> (type, bubble, juce::Point<float>(), 0), 130, 50, 64, 64);
        add (std::make_unique<LitToggle> (on, bubble, juce::Point<float>(), ButtonCaption { bandColours (1).first, "ON", 9.0f }), 210, 50, 54, 32);
        // Bound to the same parameter as the toggle before it, so the two pictures differ only in
        // the powered flag.
        auto unlit = std::make_unique<LitToggle> (on, bubble, juce::Point<float>(), ButtonCaption { bandColours (1).first, "ON", 9.0f });
        unlit->powered = false;
        add (std::move (unlit), 270, 50, 54, 32);
        auto active = std::make_unique<ActionButton> (ButtonCaption { amber, "L", 10.0f });
        active->active = true;
        add (std::move (active), 330, 50, 44, 32);
        add (std::make_unique<ActionButton> (ButtonCaption { amber, "TRIM", 9.0f }), 380, 50, 54, 32);
        add (std::make_unique<PowerLever> (power, bubble, juce::Point<float>()), 440, 20, 64, 92);
        // A new lamp starts at level 1, so this one needs no setLevel call to be lit. The 80 px
        // box has room for its 68 px glow.
        auto lamp = std::make_unique<UmbrelLamp>();
        add (std::move (lamp), 510, 26, 80, 80);
        auto dark = std::make_unique<UmbrelLamp>();
        dark->setLevel (0.0f);
        add (std::move (dark), 590, 26, 80, 80);

        auto window = std::make_unique<ValueWindow> (gain, bubble);
        add (std::move (window), 50, 140, 58, 15);
        // The first entry spells out std::pair so that the list has an element type to deduce; the
        // bare braces after it convert to that type. Two texts have four characters and one has
        // five, which shows both the capped cell pitch and the narrower one.
        for (const auto& [text, x] : { std::pair { "--.-", 130 }, { "+12.5", 190 }, { "-3.4", 250 } })
        {
            auto counter = std::make_unique<DrumCounter>();
            counter->setText (text);
            add (std::move (counter), x, 140, 44, 16);
        }
        auto litLed = std::make_unique<Led> (amber, 6.0f);
        // Set directly instead of through setLit(), since nothing has been painted yet that would
        // need a repaint.
        litLed->lit = true;
        add (std::move (litLed), 310, 140, 16, 16);
        add (std::make_unique<Led> (amber, 6.0f), 340, 140, 16, 16);
        auto clip = std::make_unique<Led> (juce::Colour (0xffe0281e), 9.0f);
        clip->lit = true;
        add (std::move (clip), 370, 138, 20, 20);

        // The meters stand at x = 680 and 730, the second ending at 770 inside the 780 px sheet.
        // The first is powered and the second is not, at the same -12 level.
        for (int i = 0; i < 2; ++i)
        {
            auto meter = std::make_unique<EdgeMeter>();
            meter->setBounds (680 + 50 * i, 20, 40, 260);
            meter->powered = i == 0;
            meter->setLevelNow (-12.0f, i == 0 ? 1.0f : 0.0f);
            addAndMakeVisible (*meter);
            owned.push_back (std::move (meter));
        }
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xffa5aaad));
    }

private:
    void add (std::unique_ptr<juce::Component> c, int x, int y, int w, int h)
    {
        c->setBounds (x, y, w, h);
        addAndMakeVisible (*c);
        // addAndMakeVisible does not take ownership, so the vector keeps the widget alive. Moving
        // the pointer leaves the component itself at the same address, so the parent's link to it
        // stays valid.
        owned.push_back (std::move (c));
    }

    HarvineAudioProcessor processor { qmfx::ChannelLayout::stereo };
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    // Declared last so that it is destroyed first: the widgets refer to the processor's parameters
    // and to the bubble, which must outlive them.
    std::vector<std::unique_ptr<juce::Component>> owned;
};

const qmrender::EditorItem<HarvineAudioProcessor>::Registrations editors { "harvine-editor" };
const qmrender::Registration monoOff { "harvine-editor-mono-off",
                                       [] { return std::make_unique<qmrender::EditorItem<HarvineAudioProcessor>> (qmfx::ChannelLayout::mono, false); } };
const qmrender::Registration playing { "harvine-editor-stereo-playing",
                                       [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::stereo, 3, true, false); } };
// Uses the same program as the item above, so the two differ only by what the right page adds: the
// link switch, the changed r4_gain and the selected channel.
const qmrender::Registration linked { "harvine-editor-stereo-right-linked",
                                      [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::stereo, 3, true, true); } };
const qmrender::Registration monoPlaying { "harvine-editor-mono-playing",
                                           [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::mono, 5, true, false); } };
// The sheet, with its processor, is built when the lambda is called and not when this constant is.
const qmrender::Registration sheet { "harvine-widgets", [] { return std::make_unique<WidgetSheet>(); } };
} // namespace
