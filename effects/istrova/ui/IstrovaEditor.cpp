/*
 * Builds the compressor's window and feeds its meter. The constructor places each control on the
 * stage by its centre, ties it to a processor parameter by id and ends with openShell(). On each
 * tick() the power lever's value and the engine's levels flow into the meter's public fields, and
 * the meter then snaps to them or advances towards them. The wheels and levers can be found again
 * by parameter id.
 */
#include "effects/istrova/ui/IstrovaEditor.h"

#include "effects/istrova/PresetFiles.h"
#include "effects/istrova/ui/Drawing.h"
#include "framework/PlainValues.h"
#include "framework/ui/VuBallistics.h"

#include <cmath>

namespace
{
// Positions come from inputToNormalised(), so the marks are spaced by the input taper and not
// evenly.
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
    // Rounds the far edge, not the size: x = 10.8 and w = 20.3 end at 31.1, giving 10 to 32, a
    // width of 22. Rounding w alone would give 21 and cut the edge off.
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
    : EditorShell (p, { theme(), istrova::ui::palette::background, istrova::ui::palette::cream, designWidth, designHeight, barHeight,
                        &istrova::presetStore(), p.getChannelMode() }),
      processor (p),
      faceplate (inputScaleMarks())
{
    using namespace istrova;
    setFaceplate (faceplate);
    stage.addAndMakeVisible (meter);
    meter.setBounds (75, 50, 140, 240);

    // The three wheels with steps at 0 are the ones that get the shared value entry below.
    addBrassWheel (inputWheel, ids::input, 332, 118, 100, 0, 0.5f);
    addBrassWheel (outputWheel, ids::output, 820, 118, 100, 0, 0.5f);
    addBrassWheel (ratioWheel, ids::ratio, 510, 118, 70, 5, 1.0f);
    addBrassWheel (compReleaseWheel, ids::compRelease, 620, 118, 70, 4, 1.0f);
    addBrassWheel (limitLevelWheel, ids::limitLevel, 420, 270, 80, 0, 0.5f);
    addBrassWheel (limitReleaseWheel, ids::limitRelease, 620, 270, 70, 4, 1.0f);
    addBrassWheel (analogWheel, ids::analog, 740, 270, 70, 4, 1.0f);
    addBrassWheel (meterWheel, ids::meter, 145, 347, 38, 3, 1.0f);
    // Levers are added after the wheels and so lie in front: the input wheel's box runs to x =
    // 402, while this lever's starts at 392.
    addLeverSwitch (compressLever, ids::compress, 420, 118, 1.0f);
    addLeverSwitch (deEsserLever, ids::deEsser, 710, 118, 1.0f);
    addLeverSwitch (limiterLever, ids::limiter, 332, 270, 1.0f);
    // onValue is 0 here, so this lever is up while its parameter is at 0, the reverse of the other
    // three.
    addLeverSwitch (limitAttackLever, ids::limitAttack, 520, 270, 0.0f);
    powerLever = std::make_unique<ui::PowerLever> (parameter (ids::power), bubble, juce::Point<float> (850, 226));
    stage.addAndMakeVisible (*powerLever);
    powerLever->setBounds (805, 220, 90, 100);

    valueEntry.applyStyle (juce::Colour (0xf00b0c0d), ui::palette::cream, ui::palette::amber, 13.0f);
    for (auto* wheel : { inputWheel.get(), outputWheel.get(), limitLevelWheel.get() })
        wheel->entry = &valueEntry;

    // tick() uses powerLever without a null check, so the controls must exist before the first
    // tick.
    openShell();
}

IstrovaEditor::~IstrovaEditor() = default;

// The id must name an existing parameter: the result is a reference, and the assertion acts only
// in debug builds.
juce::RangedAudioParameter& IstrovaEditor::parameter (const char* id)
{
    auto* p = processor.getParameters().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

void IstrovaEditor::addBrassWheel (std::unique_ptr<istrova::ui::BrassWheel>& wheel, const char* id, float cx, float cy, float diameter,
                                   int steps, float wheelStep)
{
    wheel = std::make_unique<istrova::ui::BrassWheel> (parameter (id), bubble, juce::Point<float> (cx, cy), diameter, steps, wheelStep);
    stage.addAndMakeVisible (*wheel);
    // Leaves 20 on each side of the wheel: diameter 100 at (332, 118) gives a box of 140 from
    // (262, 48).
    const auto box = diameter + 40.0f;
    wheel->setBounds (enclosing (cx - box / 2.0f, cy - box / 2.0f, box, box));
}

void IstrovaEditor::addLeverSwitch (std::unique_ptr<istrova::ui::LeverSwitch>& lever, const char* id, float cx, float cy, float onValue)
{
    // The bubble's anchor is 46 above the centre, 9 above the top of the lever's box.
    lever = std::make_unique<istrova::ui::LeverSwitch> (parameter (id), bubble, juce::Point<float> (cx, cy - 46.0f), onValue, 1.0f);
    stage.addAndMakeVisible (*lever);
    lever->setBounds (enclosing (cx - 28.0f, cy - 37.0f, 56.0f, 74.0f));
}

istrova::ui::BrassWheel& IstrovaEditor::getWheel (const juce::String& id)
{
    for (auto* w : { inputWheel.get(), outputWheel.get(), ratioWheel.get(), compReleaseWheel.get(), limitLevelWheel.get(),
                     limitReleaseWheel.get(), analogWheel.get(), meterWheel.get() })
        if (w->getParameter().getParameterID() == id)
            return *w;
    // An unknown id stops a debug build; otherwise the caller gets the input wheel, since a
    // reference cannot be empty.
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

float IstrovaEditor::meterReadingOf (int mode, float inputPeak, float outputPeak, float gainReductionDb) noexcept
{
    // Peak dBFS as VU: a sine's RMS (-3.01 dB) with 0 VU at -18 dBFS.
    return qmfx::ui::vuMeterLevel (mode, inputPeak, outputPeak, gainReductionDb);
}

float IstrovaEditor::meterReading() const
{
    // The parameter holds a float, so it is rounded to a choice index. The levels below are
    // separate loads and may come from different moments of the audio.
    const auto mode = qmfx::roundChoiceValue (processor.getParameters().getRawParameterValue (istrova::ids::meter)->load());
    const auto& engine = processor.getEngine();
    return meterReadingOf (mode, engine.inputPeak.load(), engine.outputPeak.load(), engine.gainReductionDb.load());
}

void IstrovaEditor::tick (float seconds, bool first)
{
    const auto powered = powerLever->getValue() > 0.5f;
    meter.powered = powered;
    // 0.999 is about -0.009 dBFS. The latch is only set here; a click on the meter clears it, and
    // a still full output sets it again on the next tick.
    if (powered && processor.getEngine().outputPeak.load() >= 0.999f && ! meter.clipLatched)
    {
        meter.clipLatched = true;
        meter.repaint();
    }
    const auto reading = meterReading();
    meter.reading = reading;
    // The reading must be stored before advance(), which springs towards that member. The first
    // tick snaps instead, so the window opens with the needle in place.
    if (first)
        meter.snapTo (reading, powered ? 1.0f : 0.0f);
    else
        meter.advance (seconds);
    powerLever->repaint();
}
