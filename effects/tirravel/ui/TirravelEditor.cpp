/*
 * Lays out the panel and connects its controls to the processor. Control flows two ways: the comp
 * and gain faders send their requests and gestures through linkedValueRequest and linkedGesture,
 * which may include the other fader, while tick reads engine meters and parameters and passes them
 * to beams, windows, faders and keys. The editor keeps its own falling meter levels and held input
 * energy; the other held values are read from the engine. The faders and the rocker must exist
 * before tick runs.
 */
#include "effects/tirravel/ui/TirravelEditor.h"

#include "effects/tirravel/PresetFiles.h"
#include "effects/tirravel/ui/MeterMaths.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace
{
using tirravel::formatReadout;
using tirravel::toDecibels;
using tirravel::ui::gateScaleY;
using tirravel::ui::outputScaleY;

constexpr juce::uint32 backgroundColour = 0xff0d0d0e;
constexpr float hiddenY = -1000.0f;   // a marker far above every beam
constexpr float belowBeamY = 336.0f;  // a rising column below its beam: nothing lit
constexpr float aboveBeamY = 94.0f;   // a hanging column above its beam: nothing lit

// Common step of two linked faders: d rounded to 0.1 dB (halves away from zero), limited so that
// neither leaves 0 dB or its bottom.
float linkedStep (float wanted, float a, float spanA, float b, float spanB)
{
    // Suppose both spans are 36, a is -6 and b is -2. A wanted -3 asks for +3, but b reaches 0 dB
    // after +2, so both move by 2, to -4 and 0, and keep their distance.
    const float raw = wanted - a;
    const float d = (float) (raw >= 0.0f ? std::floor (raw * 10.0f + 0.5f) : -std::floor (-raw * 10.0f + 0.5f)) / 10.0f;
    const float lower = std::max (-spanB - b, -spanA - a);
    const float upper = std::min (-b, -a);
    return lower > d ? lower : std::min (upper, d);
}
} // namespace

qmfx::ui::BarTheme TirravelEditor::theme()
{
    return { juce::Colour (0xffe4dac0), juce::Colour (0xffffb63a), juce::Colour (0xffffe9a8), "TIRRAVEL VOCAL COMPRESSOR  MONO",
             "TIRRAVEL VOCAL COMPRESSOR  STEREO" };
}

TirravelEditor::TirravelEditor (TirravelAudioProcessor& processorIn)
    : EditorShell (processorIn, { theme(), juce::Colour (backgroundColour), juce::Colour (0xffffe2a0), designWidth, designHeight,
                                  barHeight, &tirravel::presetStore(), processorIn.getChannelMode() }),
      processor (processorIn),
      channelMode (processorIn.getChannelMode()),
      faceplate (processorIn.getChannelMode())
{
    // The panel is the whole stage; its faders show their values in their own readouts, so the
    // shell's bubble stays empty.
    auto& body = getStage();
    setFaceplate (faceplate);

    const bool mono = channelMode == 1;
    // The beams are added before the faders, so the faders' marker lines are drawn over the
    // columns.
    body.addAndMakeVisible (gateBeam);
    gateBeam.setBounds (120, 114, 26, 202);
    body.addAndMakeVisible (grBeam);
    grBeam.setBounds (295, 114, 90, 202);
    // The output columns and readouts: one wider of each in the mono build.
    const auto addOutputs = [&body, mono] (auto& pair, juce::Rectangle<int> monoArea, juce::Rectangle<int> left, juce::Rectangle<int> right)
    {
        body.addAndMakeVisible (pair[0]);
        pair[0].setBounds (mono ? monoArea : left);
        // In mono the second of the pair stays a member but is never shown.
        if (! mono)
        {
            body.addAndMakeVisible (pair[1]);
            pair[1].setBounds (right);
        }
    };
    addOutputs (outputBeams, { 515, 114, 22, 202 }, { 510, 114, 14, 202 }, { 528, 114, 14, 202 });

    // Each fader's third argument is the left edge of its beam, so the marker line starts at the
    // column.
    gateFader = std::make_unique<tirravel::ui::Fader> (parameter ("gate"), 80.0f, 120.0f, 176.0f);
    compFader = std::make_unique<tirravel::ui::Fader> (parameter ("comp"), 36.0f, 295.0f, 412.0f);
    gainFader = std::make_unique<tirravel::ui::Fader> (parameter ("gain"), 36.0f, mono ? 515.0f : 510.0f, 572.0f);
    for (auto* fader : { gateFader.get(), compFader.get(), gainFader.get() })
        body.addAndMakeVisible (*fader);
    // The gate fader gets neither callback and sets its parameter directly.
    for (auto* fader : { compFader.get(), gainFader.get() })
    {
        fader->onValueRequest = [this] (tirravel::ui::Fader& f, float wanted) { linkedValueRequest (f, wanted); };
        fader->onGesture = [this, fader] (bool starting) { linkedGesture (*fader, starting); };
    }

    // The order gate, comp, gain must match getFader and getParameterWindow, since openEntry uses
    // the same index for both.
    tirravel::ui::ValueWindow* parameterWindows[] { &gateWindow, &compWindow, &gainWindow };
    tirravel::ui::Fader* faders[] { gateFader.get(), compFader.get(), gainFader.get() };
    for (int i = 0; i < 3; ++i)
    {
        body.addAndMakeVisible (*parameterWindows[i]);
        parameterWindows[i]->setBounds (112 + 200 * i, 86, 76, 20);
        parameterWindows[i]->onDoubleClick = [this, i] { openEntry (i); };
        faders[i]->onDoubleClick = [this, i] { openEntry (i); };
    }
    body.addAndMakeVisible (energyWindow);
    energyWindow.setBounds (154, 326, 56, 18);
    energyWindow.onClick = [this] { resetHeldEnergy(); };
    body.addAndMakeVisible (peakGrWindow);
    peakGrWindow.setBounds (360, 326, 56, 18);
    peakGrWindow.onClick = [this] { requestHeldGainReductionReset(); };
    addOutputs (outputWindows, { 554, 326, 56, 18 }, { 531, 326, 44, 18 }, { 579, 326, 44, 18 });
    for (auto& window : outputWindows)
        window.onClick = [this] { requestHeldOutputPeakReset(); };

    body.addAndMakeVisible (linkButton);
    linkButton.setBounds (449, 207, 16, 16);
    linkButton.onClick = [this] { toggleLink(); };
    powerRocker = std::make_unique<tirravel::ui::PowerRocker> (parameter ("power"));
    body.addAndMakeVisible (*powerRocker);
    powerRocker->setBounds (614, 387, 52, 26);

    const juce::Colour accent (0xffffb63a), entryText (0xff1a1206);
    valueEntry.applyStyle (juce::Colour (0xfffff0c8), entryText, accent, 13.0f);
    valueEntry.setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 140));
    valueEntry.setColour (juce::TextEditor::highlightedTextColourId, entryText);
    valueEntry.applyFontToAllText (qmfx::ui::familyFont (13.0f, 0.0f));

    // Comes last, when the faders and the rocker that tick dereferences have been created.
    openShell();
}

TirravelEditor::~TirravelEditor() = default;

juce::RangedAudioParameter& TirravelEditor::parameter (const char* id)
{
    // The id must exist: the assertion works only in debug builds, and the pointer is dereferenced
    // either way.
    auto* p = processor.getParameters().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

tirravel::ui::Fader& TirravelEditor::getFader (int index) noexcept
{
    return index == 0 ? *gateFader : (index == 1 ? *compFader : *gainFader);
}

tirravel::ui::ValueWindow& TirravelEditor::getParameterWindow (int index) noexcept
{
    return index == 0 ? gateWindow : (index == 1 ? compWindow : gainWindow);
}

void TirravelEditor::tick (float elapsedSeconds, bool reset)
{
    auto& engine = processor.getEngine();
    // Levels rise at once and fall at a fixed rate in dB per second, so the fall doesn't depend on
    // how often tick runs. A reset skips the fall and takes the engine's value as it is.
    const float fall = elapsedSeconds * fallDbPerSecond;
    const bool on = processor.getParameters().getRawParameterValue ("power")->load() > 0.5f;

    float e = toDecibels (engine.inputPeak.load());
    if (! reset)
        e = std::max (energyDb - fall, e);
    energyDb = e;
    // Only rises here, even on a reset; a click on the energy window calls resetHeldEnergy.
    heldEnergyDb = std::max (heldEnergyDb, e);

    float g = engine.gainReductionDb.load();
    if (! reset)
        g = std::max (grDb - fall, g);
    grDb = g;

    // channelMode also serves as the channel count, so mono uses index 0 alone.
    for (int i = 0; i < channelMode; ++i)
    {
        float o = toDecibels (engine.outputPeak[i].load());
        if (! reset)
            o = std::max (outputDb[(size_t) i] - fall, o);
        outputDb[(size_t) i] = o;
    }

    // At -83 dB the scale gives y 317, just below the beam's end at 316, but the 9 px soft edge
    // would still show above it; 336 moves that out too. A held peak at -80 dB would draw a marker
    // at 310, inside the beam, so it is hidden instead.
    gateBeam.setLevels (energyDb <= -83.0f ? belowBeamY : gateScaleY (energyDb), heldEnergyDb <= -80.0f ? hiddenY : gateScaleY (heldEnergyDb),
                        on);
    const float heldGr = engine.heldGainReductionDb.load();
    // Reduction counts downwards from y 120, so 18 dB ends at 215. Zero would leave the 6 px above
    // 120 lit, hence aboveBeamY. The marker stops at 36 dB, y 310, where it is still visible.
    grBeam.setLevels (grDb < 0.05f ? aboveBeamY : 120.0f + juce::jlimit (0.0f, 40.0f, grDb) / 36.0f * 190.0f,
                      heldGr > 0.05f ? 120.0f + std::min (heldGr, 36.0f) / 36.0f * 190.0f : hiddenY, on);
    for (int i = 0; i < channelMode; ++i)
    {
        const float held = toDecibels (engine.heldOutputPeak[i].load());
        outputBeams[(size_t) i].setLevels (outputDb[(size_t) i] <= -39.0f ? belowBeamY : outputScaleY (outputDb[(size_t) i]),
                                           held <= -36.0f ? hiddenY : outputScaleY (held), on);
    }

    gateWindow.setText (parameter ("gate").getCurrentValueAsText());
    compWindow.setText (parameter ("comp").getCurrentValueAsText());
    gainWindow.setText (parameter ("gain").getCurrentValueAsText());
    energyWindow.setText (formatReadout (energyDb));
    // This window shows the held reduction, while the energy window shows the falling level.
    peakGrWindow.setText (juce::String (juce::jlimit (0.0f, 99.9f, heldGr), 1));
    for (int i = 0; i < channelMode; ++i)
    {
        const float held = engine.heldOutputPeak[i].load();
        outputWindows[(size_t) i].setText (held <= 1e-6f ? juce::String ("--.-") : formatReadout (toDecibels (held)));
    }

    for (auto* window : { &gateWindow, &compWindow, &gainWindow, &energyWindow, &peakGrWindow, &outputWindows[0], &outputWindows[1] })
    {
        if (window->lit != on)
        {
            window->lit = on;
            window->repaint();
        }
    }

    // Picks up parameter changes that didn't come from these controls, such as host automation.
    gateFader->refresh();
    compFader->refresh();
    gainFader->refresh();
    powerRocker->refresh();
    const bool linked = processor.link.load();
    if (linkButton.linked != linked)
    {
        linkButton.linked = linked;
        linkButton.repaint();
    }
}

void TirravelEditor::linkedValueRequest (tirravel::ui::Fader& fader, float wanted)
{
    if (! processor.link.load())
    {
        fader.setPlainValue (wanted);
        return;
    }
    auto& other = &fader == compFader.get() ? *gainFader : *compFader;
    // Both values are read before either is set, because the limits must come from the same
    // starting point.
    const float a = fader.getPlainValue(), b = other.getPlainValue();
    const float step = linkedStep (wanted, a, fader.getSpan(), b, other.getSpan());
    fader.setPlainValue (a + step);
    other.setPlainValue (b + step);
    // The moved fader is refreshed by its own requestValue; its partner has to be refreshed here.
    other.refresh();
}

void TirravelEditor::linkedGesture (tirravel::ui::Fader& fader, bool starting)
{
    auto& other = &fader == compFader.get() ? *gainFader : *compFader;
    if (starting)
    {
        // The partner is remembered, so a link flipped mid-gesture still ends what was begun.
        gesturePartner = processor.link.load() ? &other.getParameter() : nullptr;
        fader.getParameter().beginChangeGesture();
        if (gesturePartner != nullptr)
            gesturePartner->beginChangeGesture();
    }
    else
    {
        fader.getParameter().endChangeGesture();
        if (gesturePartner != nullptr)
            gesturePartner->endChangeGesture();
        gesturePartner = nullptr;
    }
}

void TirravelEditor::toggleLink()
{
    bool current = processor.link.load();
    // A failed exchange reloads current, so the loop retries with the latest state. On success
    // current still holds the old value, and its negation is what was stored.
    while (! processor.link.compare_exchange_weak (current, ! current))
    {
    }
    const bool now = ! current;
    if (linkButton.linked != now)
    {
        linkButton.linked = now;
        linkButton.repaint();
    }
}

void TirravelEditor::requestHeldGainReductionReset()
{
    // Raises a request flag and leaves the held value alone; tick goes on showing what the engine
    // reports.
    processor.getEngine().resetHeldGainReduction.exchange (1);
}

void TirravelEditor::requestHeldOutputPeakReset()
{
    processor.getEngine().resetHeldOutputPeaks.exchange (1);
}

void TirravelEditor::openEntry (int index)
{
    auto& window = getParameterWindow (index);
    auto& fader = getFader (index);
    const auto area = window.getBounds();
    valueEntry.showFor (fader.getParameter(), area.getCentre().toFloat(), (float) area.getWidth() + 4.0f, (float) area.getHeight() + 2.0f);
    // Set after showFor so that these bounds are the final ones. The field covers the window with
    // 2 px to spare at the sides and 1 px above and below: 76 x 20 at (112, 86) becomes 80 x 22 at
    // (110, 85).
    valueEntry.setBounds (area.getX() - 2, area.getY() - 1, std::max (0, area.getWidth() + 4), std::max (0, area.getHeight() + 2));
}
