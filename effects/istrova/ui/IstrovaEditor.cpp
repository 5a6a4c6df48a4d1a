#include "effects/istrova/ui/IstrovaEditor.h"

#include "effects/istrova/PresetFiles.h"
#include "effects/istrova/ui/Drawing.h"
#include "framework/PlainValues.h"
#include "framework/ui/EditorFrame.h"
#include "framework/ui/VuBallistics.h"

#include <cmath>

namespace
{
std::vector<istrova::ui::ScaleMark> inputScaleMarks()
{
    std::vector<istrova::ui::ScaleMark> marks;
    for (const auto v : { -24, -12, -6, 0, 6, 12, 18 })
        marks.push_back ({ istrova::inputToNormalised ((float) v), (v > 0 ? "+" : "") + juce::String (v) });
    return marks;
}

// The smallest whole-pixel box around a float rectangle.
juce::Rectangle<int> enclosing (float x, float y, float w, float h)
{
    const auto left = (int) std::floor (x), top = (int) std::floor (y);
    return { left, top, (int) std::ceil (x + w) - left, (int) std::ceil (y + h) - top };
}
} // namespace

qmfx::ui::BarTheme IstrovaEditor::theme()
{
    return { istrova::ui::palette::cream, istrova::ui::palette::amber, juce::Colour (0xffffe9a8), "ISTROVA CONSOLE COMPRESSOR  MONO",
             "ISTROVA CONSOLE COMPRESSOR  STEREO" };
}

IstrovaEditor::IstrovaEditor (IstrovaAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      lookAndFeel (theme()),
      presetBar (p, theme(), p.getChannelMode()),
      faceplate (inputScaleMarks()),
      valueBubble (istrova::ui::palette::cream),
      sizer (*this, p.getEditorScale(), istrova::presetStore(), designWidth, designHeight),
      frameTick ([this] (float dt) { update (dt, false); })
{
    using namespace istrova;
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (content);
    content.setBounds (0, 0, designWidth, designHeight);
    content.addAndMakeVisible (presetBar);
    presetBar.setBounds (0, 0, designWidth, barHeight);
    content.addAndMakeVisible (stage);
    stage.setBounds (0, barHeight, designWidth, designHeight - barHeight);
    stage.addAndMakeVisible (faceplate);
    faceplate.setBounds (0, 0, designWidth, designHeight - barHeight);
    stage.addAndMakeVisible (meter);
    meter.setBounds (75, 50, 140, 240);

    addBrassWheel (inputWheel, ids::input, 332, 118, 100, 0, 0.5f);
    addBrassWheel (outputWheel, ids::output, 820, 118, 100, 0, 0.5f);
    addBrassWheel (ratioWheel, ids::ratio, 510, 118, 70, 5, 1.0f);
    addBrassWheel (compReleaseWheel, ids::compRelease, 620, 118, 70, 4, 1.0f);
    addBrassWheel (limitLevelWheel, ids::limitLevel, 420, 270, 80, 0, 0.5f);
    addBrassWheel (limitReleaseWheel, ids::limitRelease, 620, 270, 70, 4, 1.0f);
    addBrassWheel (analogWheel, ids::analog, 740, 270, 70, 4, 1.0f);
    addBrassWheel (meterWheel, ids::meter, 145, 347, 38, 3, 1.0f);
    addLeverSwitch (compressLever, ids::compress, 420, 118, 1.0f);
    addLeverSwitch (deEsserLever, ids::deEsser, 710, 118, 1.0f);
    addLeverSwitch (limiterLever, ids::limiter, 332, 270, 1.0f);
    addLeverSwitch (limitAttackLever, ids::limitAttack, 520, 270, 0.0f);
    powerLever = std::make_unique<ui::PowerLever> (parameter (ids::power), valueBubble, juce::Point<float> (850, 226));
    stage.addAndMakeVisible (*powerLever);
    powerLever->setBounds (805, 220, 90, 100);

    valueBubble.setInterceptsMouseClicks (false, false);
    stage.addAndMakeVisible (valueBubble);
    valueBubble.setBounds (0, 0, designWidth, designHeight - barHeight);
    valueEntry.applyStyle (juce::Colour (0xf00b0c0d), ui::palette::cream, ui::palette::amber, 13.0f);
    stage.addChildComponent (valueEntry);
    for (auto* wheel : { inputWheel.get(), outputWheel.get(), limitLevelWheel.get() })
        wheel->entry = &valueEntry;

    sizer.open();
    update (0.0f, true);
    frameTick.start();
}

IstrovaEditor::~IstrovaEditor()
{
    frameTick.stop();
    setLookAndFeel (nullptr);
}

juce::RangedAudioParameter& IstrovaEditor::parameter (const char* id)
{
    auto* p = processor.getParameters().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

void IstrovaEditor::addBrassWheel (std::unique_ptr<istrova::ui::BrassWheel>& wheel, const char* id, float cx, float cy, float diameter,
                                   int steps, float wheelStep)
{
    wheel = std::make_unique<istrova::ui::BrassWheel> (parameter (id), valueBubble, juce::Point<float> (cx, cy), diameter, steps, wheelStep);
    stage.addAndMakeVisible (*wheel);
    const auto box = diameter + 40.0f;
    wheel->setBounds (enclosing (cx - box / 2.0f, cy - box / 2.0f, box, box));
}

void IstrovaEditor::addLeverSwitch (std::unique_ptr<istrova::ui::LeverSwitch>& lever, const char* id, float cx, float cy, float onValue)
{
    lever = std::make_unique<istrova::ui::LeverSwitch> (parameter (id), valueBubble, juce::Point<float> (cx, cy - 46.0f), onValue, 1.0f);
    stage.addAndMakeVisible (*lever);
    lever->setBounds (enclosing (cx - 28.0f, cy - 37.0f, 56.0f, 74.0f));
}

istrova::ui::BrassWheel& IstrovaEditor::getWheel (const juce::String& id)
{
    for (auto* w : { inputWheel.get(), outputWheel.get(), ratioWheel.get(), compReleaseWheel.get(), limitLevelWheel.get(),
                     limitReleaseWheel.get(), analogWheel.get(), meterWheel.get() })
        if (w->getParameter().getParameterID() == id)
            return *w;
    jassertfalse;
    return *inputWheel;
}

istrova::ui::LeverSwitch& IstrovaEditor::getLever (const juce::String& id)
{
    for (auto* l : { compressLever.get(), deEsserLever.get(), limiterLever.get(), limitAttackLever.get() })
        if (l->getParameter().getParameterID() == id)
            return *l;
    jassertfalse;
    return *compressLever;
}

void IstrovaEditor::paint (juce::Graphics& g)
{
    qmfx::ui::fillEditorBackground (g, istrova::ui::palette::background);
}

void IstrovaEditor::resized()
{
    qmfx::ui::scaleContentToEditor (sizer, *this, content, designWidth);
}

float IstrovaEditor::meterReadingOf (int mode, float inputPeak, float outputPeak, float gainReductionDb) noexcept
{
    if (mode == 1)
        return -gainReductionDb;
    // Peak dBFS as VU: a sine's RMS (-3.01 dB) with 0 VU at -18 dBFS.
    return (qmfx::ui::gainToDecibels (mode == 0 ? inputPeak : outputPeak) - 3.01f) + 18.0f;
}

float IstrovaEditor::meterReading() const
{
    const auto mode = qmfx::roundChoiceValue (processor.getParameters().getRawParameterValue (istrova::ids::meter)->load());
    const auto& engine = processor.getEngine();
    return meterReadingOf (mode, engine.inputPeak.load(), engine.outputPeak.load(), engine.gainReductionDb.load());
}

void IstrovaEditor::update (float seconds, bool first)
{
    const auto powered = powerLever->getValue() > 0.5f;
    meter.powered = powered;
    if (powered && processor.getEngine().outputPeak.load() >= 0.999f && ! meter.clipLatched)
    {
        meter.clipLatched = true;
        meter.repaint();
    }
    const auto reading = meterReading();
    meter.reading = reading;
    if (first)
        meter.snapTo (reading, powered ? 1.0f : 0.0f);
    else
        meter.advance (seconds);
    powerLever->repaint();
    presetBar.refresh();
}
