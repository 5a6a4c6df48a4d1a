/*
 * Builds the equalizer's editor on the shell's stage and keeps it in step with the parameters and
 * the engine. The constructor creates the controls of all eight pages once, and selectBand then
 * switches pages by changing visibility. Keys, rockers and the display's handles lead to
 * selectBand, toggleBand or nudgeAllBands, which write parameters in the 0..1 form hosts use,
 * inside change gestures. tick carries state the other way, from parameters and engine meters to
 * knobs, keys, lamps, meter and display. The shared state is selectedPage, where 0..5 are bands, 6
 * is the high-pass and 7 the low-pass.
 */
#include "effects/kolvane/ui/KolvaneEditor.h"

#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/Parameters.h"
#include "effects/kolvane/PresetFiles.h"

#include <cmath>

using namespace kolvane::ui;

const juce::Colour KolvaneEditor::background { 0xff0b1530 };

namespace
{
const std::array<juce::Colour, 8> pageColours { juce::Colour (0xffb5793f), juce::Colour (0xffe8463c), juce::Colour (0xfff28c2a),
                                                juce::Colour (0xfff2d03a), juce::Colour (0xff4fc463), juce::Colour (0xff4f8ff0),
                                                juce::Colour (0xffeeeeee), juce::Colour (0xffeeeeee) };
const juce::Colour globalKnobColour { 0xfff3e7c8 };
const juce::Colour panelColour { 0xff101a2e };

/** Pages of the keys left to right: HP, bands 1..6, LP. */
constexpr std::array<int, 8> keyPages { 6, 0, 1, 2, 3, 4, 5, 7 };

// Pages count from 0 and band ids from 1, so page 2 asks for band 3. Pages from 6 up are filters,
// and any page other than 6 there means the low-pass.
juce::String pageId (int page, const juce::String& field)
{
    if (page < 6)
        return kolvane::bandParamId (page + 1, field);
    return kolvane::filterParamId (page == 6 ? "hpf" : "lpf", field);
}
} // namespace

qmfx::ui::BarTheme KolvaneEditor::theme()
{
    qmfx::ui::BarTheme t;
    t.textColour = juce::Colour (0xfff3ead6);
    t.accentColour = juce::Colour (0xffffc23a);
    t.highlightColour = juce::Colour (0xffffe7a2);
    t.monoTitle = "KOLVANE DYNAMIC EQUALIZER  MONO";
    t.stereoTitle = "KOLVANE DYNAMIC EQUALIZER  STEREO";
    return t;
}

juce::Colour KolvaneEditor::pageColour (int page)
{
    return pageColours[(size_t) juce::jlimit (0, 7, page)];
}

namespace
{
// Called from the constructor's initialiser list to set up the base class, before the editor's own
// members exist. It therefore works from static members and its argument alone.
qmfx::ui::ShellSettings shellSettings (int channelMode)
{
    qmfx::ui::ShellSettings s;
    s.theme = KolvaneEditor::theme();
    s.background = KolvaneEditor::background;
    s.bubbleColour = juce::Colour (0xfffff0c8);
    s.designWidth = KolvaneEditor::designWidth;
    s.designHeight = KolvaneEditor::designHeight;
    s.barHeight = KolvaneEditor::barHeight;
    s.presetStore = &kolvane::presetStore();
    s.channelMode = channelMode;
    s.barStyle = kolvane::ui::presetBarStyle();
    return s;
}
} // namespace

KolvaneEditor::KolvaneEditor (KolvaneAudioProcessor& owner)
    : EditorShell (owner, shellSettings (owner.getChannelMode())),
      processor (owner),
      channelMode (owner.getChannelMode()),
      panel (getStage()),
      faceplate (owner.getChannelMode(), owner.getParameters()),
      display (owner),
      outputMeter (owner.getChannelMode())
{
    // The product's look-and-feel over the shell's: the same colours, larger button and menu type.
    setLookAndFeel (&kolvaneLookAndFeel);
    setFaceplate (faceplate);
    panel.addAndMakeVisible (display);
    display.setBounds (26, 39, 1304, 274);
    display.onBandSelected = [this] (int page) { selectBand (page); };

    for (size_t k = 0; k < pageKeys.size(); ++k)
    {
        // Keys stand in a different order from pages: key 0 is page 6 and key 1 is page 0. The
        // callbacks capture the page by value, so they stay right after the loop has ended.
        const int page = keyPages[k];
        const juce::String caption = page == 6 ? "HP" : (page == 7 ? "LP" : juce::String (page + 1));
        auto key = std::make_unique<PianoKey> (caption, pageColour (page));
        key->setBounds (423 + 68 * (int) k, 323, 62, 32);
        key->onClick = [this, page] { selectBand (page); };
        key->onDoubleClick = [this, page]
        {
            selectBand (page);
            toggleBand (page);
        };
        panel.addAndMakeVisible (*key);
        // The move leaves key empty, so it has to come after the last use of the pointer.
        pageKeys[k] = std::move (key);
    }

    // Added before the band pages are built, so the threshold knob, which shares its centre at
    // (692, 455), lies in front. It belongs to no page because all six bands use it; selectBand
    // shows and hides it.
    panel.addAndMakeVisible (lampRing);
    lampRing.setBounds (juce::Rectangle<float> (609.584f, 372.584f, 164.832f, 164.832f).toNearestInt());

    for (int band = 0; band < 6; ++band)
        buildBandPage (band);
    buildFilterPage (6);
    buildFilterPage (7);

    for (size_t k = 0; k < rockers.size(); ++k)
    {
        auto& rocker = rockers[k];
        // Centres run 160, 248, 336, 424, 512, under which the faceplate prints GAIN to RELEASE.
        // The index k is also the field number for nudgeAllBands, so the three orders must agree.
        const float cx = 160.0f + 88.0f * (float) k;
        rocker.setBounds (juce::Rectangle<float> (cx - 23.6f, 634.2f, 47.0f, 70.0f).toNearestInt());
        rocker.onStep = [this, k] (int step) { nudgeAllBands ((int) k, step); };
        panel.addAndMakeVisible (rocker);
    }

    // Page -1 marks a control that stays visible on every page. The last argument sets the value
    // window beside the knob instead of in its column.
    addKnob (-1, "mix", 632, 686, 62.244f, globalKnobColour, 703, 762);
    addKnob (-1, "output_gain", 900, 686, 62.244f, globalKnobColour, 703, 1030);
    addLever (-1, "release_mode", 1196, 686, 0.0f);
    addLever (-1, "power", 1306, 686, 1.0f);
    panel.addAndMakeVisible (powerLamp);
    powerLamp.setBounds (1322, 668, 36, 36);
    panel.addAndMakeVisible (outputMeter);
    outputMeter.setBounds (1338, 36, 64, 256);
    outputMeter.onClick = [this] { resetOutputHold(); };

    valueEntry.applyStyle (juce::Colour (0xff0b0f1a), juce::Colour (0xfff3ead6), juce::Colour (0xffffc23a), 13.0f);
    openShell();
    // Comes after all pages are filled, since place leaves their controls hidden until a page is
    // selected.
    selectBand (0);
}

KolvaneEditor::~KolvaneEditor()
{
    // The look-and-feel is a member and goes before the component base class does, so it has to be
    // detached first.
    setLookAndFeel (nullptr);
}

juce::RangedAudioParameter* KolvaneEditor::parameter (const juce::String& id) const
{
    return processor.getParameters().getParameter (id);
}

// Adds a control to the panel and takes ownership of it. ownedControls keeps it alive, while
// pages, knobs and valueWindows hold plain pointers, so removing an entry from ownedControls would
// leave those dangling. A negative page shows the control at once; otherwise it joins that page's
// list, hidden.
template <typename Control>
Control* KolvaneEditor::place (int page, std::unique_ptr<Control> control, juce::Rectangle<float> bounds)
{
    auto* raw = control.get();
    raw->setBounds (bounds.toNearestIntEdges());
    panel.addChildComponent (*raw);
    if (page < 0)
        raw->setVisible (true);
    else
        pages[(size_t) page].push_back (raw);
    ownedControls.push_back (std::move (control));
    return raw;
}

// Places a dial of diameter d with an 18 unit margin on each side, and its value window. A missing
// parameter yields neither. With a negative windowX the window is centred under the knob: x = 240
// and windowY = 601 put it at 181..299 by 582..620.
void KolvaneEditor::addKnob (int page, const juce::String& id, float x, float y, float d, juce::Colour colour, float windowY, float windowX)
{
    auto* p = parameter (id);
    if (p == nullptr)
        return;
    auto* knob = place (page, std::make_unique<AnoKnob> (*p, bubble, juce::Point<float> (x, y - d / 2 - 16), d, colour),
                        juce::Rectangle<float> (d + 36, d + 36).withCentre ({ x, y }));
    const float wx = windowX < 0 ? x : windowX;
    auto* window = place (page, std::make_unique<ValueWindow> (*p), { wx - 59, windowY - 19, 118, 38 });
    // The id is copied because the reference may not outlive this call. The anchor is looked up at
    // the double click, by which time the window is in valueWindows.
    const auto open = [this, id] { openValueEntry (id, entryAnchorFor (id)); };
    knob->onDoubleClick = open;
    window->onDoubleClick = open;
    knobs.push_back (knob);
    valueWindows.push_back (window);
}

void KolvaneEditor::addWheel (int page, const juce::String& id, float x, float y, const juce::StringArray& choices)
{
    if (auto* p = parameter (id))
    {
        // Each choice adds 28 units to a fixed 46, so three choices give 130 and four give 158.
        // The wheel is centred on y: at 431, three choices span 366 to 496.
        const float height = 28.0f * (float) choices.size() + 46.0f;
        const float top = y - height / 2;
        place (page, std::make_unique<DetentWheel> (*p, bubble, juce::Point<float> (x + 42, top - 12), choices), { x - 42, top, 168, height });
    }
}

void KolvaneEditor::addLever (int page, const juce::String& id, float x, float y, float onValue)
{
    if (auto* p = parameter (id))
        place (page, std::make_unique<ChromeLever> (*p, bubble, juce::Point<float> (x, y - 44), onValue), { x - 26, y - 30, 52, 60 });
}

void KolvaneEditor::addSoloButton (int page, const juce::String& id, float x, float y)
{
    if (auto* p = parameter (id))
        place (page, std::make_unique<LitButton> (*p, bubble, juce::Point<float> (x, y - 26), 84.0f, 32.0f, pageColour (page), "SOLO"),
               { x - 62, y - 36, 124, 72 });
}

void KolvaneEditor::buildBandPage (int band)
{
    const auto id = [band] (const char* field) { return pageId (band, field); };
    const auto colour = pageColour (band);
    addWheel (band, id ("type"), 46, 431, { "Low Shelf", "Bell", "High Shelf" });
    // The same condition decides whether the faceplate prints the MODE label.
    if (channelMode == 2)
        addWheel (band, id ("mode"), 46, 569, { "Stereo", "Mid", "Side" });
    addKnob (band, id ("freq"), 240, 455, 81.9f, colour, 601);
    addKnob (band, id ("q"), 383, 455, 72.072f, colour, 601);
    addKnob (band, id ("gain"), 526, 455, 81.9f, colour, 601);
    addKnob (band, id ("threshold"), 692, 455, 104.832f, colour, 601);
    addKnob (band, id ("range"), 858, 455, 81.9f, colour, 601);
    addKnob (band, id ("attack"), 1001, 455, 72.072f, colour, 601);
    addKnob (band, id ("release"), 1140, 455, 72.072f, colour, 601);
    addLever (band, id ("sc_source"), 1300, 421, 0.0f);
    addLever (band, id ("sc_mode"), 1300, 544, 0.0f);
    addSoloButton (band, id ("solo"), 1300, 603);
}

void KolvaneEditor::buildFilterPage (int page)
{
    const auto id = [page] (const char* field) { return pageId (page, field); };
    addWheel (page, id ("slope"), 46, 431, { "6 dB/Oct", "12 dB/Oct", "18 dB/Oct", "24 dB/Oct" });
    if (channelMode == 2)
        addWheel (page, id ("mode"), 46, 569, { "Stereo", "Mid", "Side" });
    addKnob (page, id ("freq"), 240, 455, 81.9f, pageColour (page), 601);
    addSoloButton (page, id ("solo"), 1300, 603);
}

void KolvaneEditor::selectBand (int page)
{
    const int n = juce::jlimit (0, numPages - 1, page);
    // Leaving a page switches off the solo of every page that has it on, while selecting the
    // current page again keeps it. The test needs the old selection, so selectedPage is assigned
    // afterwards.
    if (n != selectedPage)
        for (int p = 0; p < numPages; ++p)
            if (auto* solo = parameter (pageId (p, "solo")); solo != nullptr && solo->getValue() > 0.5f)
            {
                solo->beginChangeGesture();
                solo->setValueNotifyingHost (0.0f);
                solo->endChangeGesture();
            }
    selectedPage = n;
    // An open entry field may belong to a knob that is about to be hidden.
    valueEntry.dismiss();
    for (int p = 0; p < numPages; ++p)
        for (auto* control : pages[(size_t) p])
            control->setVisible (p == n);
    lampRing.setVisible (n < 6);
    faceplate.setSelectedBand (n);
    display.setSelectedHandle (n);
    // Updates the keys, lamp ring and display now instead of at the next regular tick.
    tick (tickSeconds, false);
}

void KolvaneEditor::resetOutputHold()
{
    // -120 is the level tick uses for silence, so the next louder reading is taken at once and
    // starts a new hold.
    outputLevelDb = outputHoldDb = -120.0f;
}

void KolvaneEditor::toggleBand (int page)
{
    if (auto* on = parameter (pageId (page, "on")))
    {
        on->beginChangeGesture();
        on->setValueNotifyingHost (on->getValue() > 0.5f ? 0.0f : 1.0f);
        on->endChangeGesture();
    }
}

// Moves one field of all six bands, switched on or not, from each band's own value. Differences
// between bands survive until one of them reaches the end of its range.
void KolvaneEditor::nudgeAllBands (int field, int steps)
{
    static const char* const fields[] = { "gain", "range", "threshold", "attack", "release" };
    if (field < 0 || field > 4)
        return;
    for (int band = 0; band < 6; ++band)
    {
        auto* p = parameter (pageId (band, fields[field]));
        if (p == nullptr)
            continue;
        const auto& range = p->getNormalisableRange();
        const float v = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p->getValue())));
        // Gain, range and threshold move by whole units, attack and release by a ratio of 1.122,
        // close to 1 dB. One step up takes an attack of 50 to 56.1 and one down to about 44.6,
        // before snapping to a legal value.
        const float moved = field < 3 ? v + (float) steps : v * std::pow (1.122f, (float) steps);
        p->beginChangeGesture();
        p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (moved)));
        p->endChangeGesture();
    }
}

void KolvaneEditor::openValueEntry (const juce::String& id, juce::Point<float> anchor)
{
    if (auto* p = parameter (id))
    {
        // Shown first, because a component that is not showing cannot take the keyboard focus.
        valueEntry.showFor (*p, anchor, 86.0f, 20.0f);
        valueEntry.grabKeyboardFocus();
    }
}

juce::Point<float> KolvaneEditor::entryAnchorFor (const juce::String& id) const
{
    for (const auto* window : valueWindows)
        if (window->getParameter().getParameterID() == id)
            return window->getBounds().toFloat().getCentre();
    // Used when no window has the id. Adding the 18 unit margin gives the dial's top edge, and 16
    // above that is where addKnob also anchors the bubble.
    for (const auto* knob : knobs)
        if (knob->getParameter().getParameterID() == id)
            return { knob->getBounds().toFloat().getCentreX(), (float) knob->getY() + 18.0f - 16.0f };
    return {};
}

void KolvaneEditor::tick (float elapsedSeconds, bool)
{
    const auto* power = processor.getParameters().getRawParameterValue ("power");
    const bool powered = power != nullptr && power->load() > 0.5f;
    const float lit = powered ? 1.0f : 0.35f;
    // Knobs are repainted only when the brightness changes, so an idle tick costs them nothing.
    for (auto* knob : knobs)
        if (std::abs (knob->lit - lit) > 0.001f)
        {
            knob->lit = lit;
            knob->repaint();
        }
    for (auto* window : valueWindows)
        window->refresh (lit);
    for (size_t k = 0; k < pageKeys.size(); ++k)
    {
        const int page = keyPages[k];
        const auto* on = parameter (pageId (page, "on"));
        pageKeys[k]->setState (page == selectedPage, on != nullptr && on->getValue() > 0.5f, lit);
    }
    const float lampLit = powered ? 1.0f : 0.0f;
    if (std::abs (powerLamp.level - lampLit) > 0.001f)
    {
        powerLamp.level = lampLit;
        powerLamp.repaint();
    }
    // Set before display.update at the end, because the display leaves the dynamic gains out of
    // its curves while this is false.
    display.powerOn = powered;

    auto& engine = processor.getEngine();
    if (selectedPage < 6)
        bandLevelDb = engine.bandLevelDb[(size_t) selectedPage].load();
    // The largest output since the last frame, whatever the host's block size.
    const float peak = outputReading.next (engine.outputPeak, elapsedSeconds);
    // The test keeps a zero peak away from the logarithm, which would give minus infinity. A peak
    // of 0.5 gives about -6 dB.
    const float level = peak > 1.0e-7f ? 20.0f * std::log10 (peak) : -120.0f;
    // Rises at once and falls 1.5 dB per call: from -6 with a quiet input it shows -7.5, then -9.
    // The fall does not use elapsedSeconds, so its speed follows the tick rate.
    outputLevelDb = level > outputLevelDb ? level : outputLevelDb - 1.5f;
    // Never falls here; a click on the meter resets it through resetOutputHold.
    outputHoldDb = std::max (outputHoldDb, level);
    // Filter pages have no threshold, so the ring keeps its last state while hidden. getValue is
    // 0..1 and is converted to the parameter's own units, to stand beside the band level in dB.
    if (selectedPage < 6)
        if (const auto* threshold = parameter (pageId (selectedPage, "threshold")))
            lampRing.setState (bandLevelDb, threshold->convertFrom0to1 (threshold->getValue()), powered);
    outputMeter.setLevels (outputLevelDb, outputLevelDb, outputHoldDb, powered);
    display.update (tickSeconds);
}
