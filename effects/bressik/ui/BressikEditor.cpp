/*
 * Builds the delay's control panel and keeps it in step with the processor. The constructor binds
 * each control either to a host parameter or, through a getter and setter pair, to a processor
 * setting. After that the shell's frames run tick, which polls the processor for readouts, meter
 * level and lamp timing instead of waiting for change messages. User input goes the other way:
 * taps become a time, tempo or note edit, and a drag on one cut knob can carry the other along.
 * That linked drag keeps state between its callbacks, so they have to run in the order begin,
 * constrain, follow, end.
 */
#include "effects/bressik/ui/BressikEditor.h"

#include "effects/bressik/PresetFiles.h"
#include "effects/bressik/dsp/NoteDivisions.h"
#include "effects/bressik/ui/ReadoutText.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace
{
constexpr juce::uint32 backgroundColour = 0xff120a07;
constexpr float meterDecaySeconds = 0.3f;
// A sine peaking at -14.99 dBFS has an RMS of -18 dBFS, and adding this offset to its peak level
// gives 0 VU.
constexpr float vuOffsetDb = -3.01f + 18.0f; // peak to RMS of a sine, then 0 VU at -18 dBFS RMS
constexpr float clipPeak = 0.999f;
// The lamp's on time and the floor of its period, both in seconds; the floor also keeps the
// divisions by the period in tick away from zero.
constexpr double lampFlashSeconds = 0.07, shortestLampPeriod = 0.02;
// A longer pause between two taps starts a new measurement; the limit equals the upper clamp that
// handleTap puts on the free time.
constexpr double longestTapMs = 3500.0;
constexpr float linkLowHz = 20.0f, linkHighHz = 20000.0f;
} // namespace

qmfx::ui::BarTheme BressikEditor::theme()
{
    return { juce::Colour (0xfff0e6cf), juce::Colour (0xffffb238), juce::Colour (0xffffe9a8), "BRESSIK DELAY  MONO", "BRESSIK DELAY  STEREO" };
}

// The base class is built before any member, so its arguments use p and not the processor member.
// The faceplate is built from isStereo, which therefore has to stay declared ahead of it in the
// class.
BressikEditor::BressikEditor (BressikAudioProcessor& p)
    : EditorShell (p, { theme(), juce::Colour (backgroundColour), juce::Colour (0xfff0e6cf), designWidth, designHeight, barHeight,
                        &bressik::presetStore(), p.getChannelMode() }),
      processor (p),
      isStereo (p.getChannelMode() == 2),
      faceplate (isStereo)
{
    using namespace bressik::ui;
    faceplate.setInterceptsMouseClicks (false, false);
    // The panel art is costly to draw and doesn't change from frame to frame, so it is kept as an
    // image while the controls above it repaint.
    faceplate.setBufferedToImage (true);
    tapPad.setTitle ("Tap");
    setFaceplate (faceplate);

    stage.addAndMakeVisible (display);
    display.setBounds (60, 52, 272, 104);
    stage.addAndMakeVisible (vuMeter);
    vuMeter.setBounds (922, 62, 170, 98);
    stage.addAndMakeVisible (tapPad);
    tapPad.setBounds (61, 177, 118, 118);

    addCopperKnob (feedbackKnob, "feedback", 506, 124, 96);
    addCopperKnob (tempoKnob, "tempo", 372, 190, 44);
    addCopperKnob (lowCutKnob, "low_cut", 628, 116, 58);
    addCopperKnob (highCutKnob, "high_cut", 708, 116, 58);
    addCopperKnob (modDepthKnob, "mod_depth", 794, 104, 48);
    addCopperKnob (modRateKnob, "mod_rate", 862, 104, 48);
    addCopperKnob (mixKnob, "mix", 947, 230, 54);
    addCopperKnob (outputKnob, "output", 1019, 230, 54);

    timeKnob = std::make_unique<TimeKnob> (parameter ("time"), parameter ("note"), parameter ("sync"), bubble, juce::Point<float> (246, 236), 100.0f);
    stage.addAndMakeVisible (*timeKnob);
    timeKnob->setBounds (181, 171, 130, 130);
    timeKnob->valueEntry = &valueEntry;

    addSelector (syncSelector, "sync", 374, 104, 40, { "HOST", "BPM", "MS" }, 0.92f);
    addSelector (analogSelector, "analog", 828, 262, 46, { "OFF", "1", "2", "3", "4" }, 1.25f);

    lofiKey = std::make_unique<LitKey> (parameter ("lofi"), juce::String());
    phaseLeftKey = std::make_unique<LitKey> (parameter ("phase_left"), juce::String());
    // The filter link is a processor setting and not a parameter, so this key reads and writes it
    // through callbacks; settings are stored as floats, 1 for on and 0 for off.
    filterLinkKey = std::make_unique<LitKey> ([this] { return processor.getFilterLink(); },
                                              [this] (bool on) { processor.setSetting ("filterLink", on ? 1.0f : 0.0f); }, juce::String());
    placeKey (*lofiKey, 668, 288);
    placeKey (*phaseLeftKey, 1074, 220);
    placeKey (*filterLinkKey, 668, 226);

    // In a mono build these pointers stay null, so code that uses the stereo controls has to test
    // them first, as tick does.
    if (isStereo)
    {
        pingPongKey = std::make_unique<LitKey> (parameter ("ping_pong"), juce::String());
        phaseRightKey = std::make_unique<LitKey> (parameter ("phase_right"), juce::String());
        dualKey = std::make_unique<LitKey> ([this] { return processor.getDual(); },
                                            [this] (bool on) { processor.setSetting ("dual", on ? 1.0f : 0.0f); }, juce::String());
        placeKey (*pingPongKey, 476, 250);
        placeKey (*phaseRightKey, 1074, 278);
        placeKey (*dualKey, 506, 302);
        leftRightKeys = std::make_unique<LeftRightKeys> ([this] { return processor.getBounceFrom(); },
                                                         [this] (bool right) { processor.setSetting ("bounceFrom", right ? 1.0f : 0.0f); });
        stage.addAndMakeVisible (*leftRightKeys);
        leftRightKeys->setBounds (507, 230, 66, 40);
        // The first callback tells the knob whether it edits milliseconds (sync 2) or a note
        // index; both values are processor settings, so neither goes through a parameter.
        rightTimeKnob = std::make_unique<RightTimeKnob> (
            [this] { return juce::roundToInt (plainValue ("sync")) == 2; }, [this] { return processor.getTimeRight(); },
            [this] (float ms) { processor.setSetting ("timeRight", ms); }, [this] { return processor.getNoteRight(); },
            [this] (int index) { processor.setSetting ("noteRight", (float) index); }, bubble, juce::Point<float> (372, 274), 44.0f);
        stage.addAndMakeVisible (*rightTimeKnob);
        rightTimeKnob->setBounds (335, 237, 74, 74);
    }

    // tick dereferences the lever without a null test, so it has to exist before the first frame.
    powerLever = std::make_unique<PowerLever> (parameter ("power"), bubble, juce::Point<float> (1014, 318));
    stage.addAndMakeVisible (*powerLever);
    powerLever->setBounds (982, 326, 96, 64);

    tapPad.onTap = [this] { handleTap (tapNow()); };
    // Both cut knobs get the same four callbacks, and the captured flag says which one is being
    // dragged. constrainDragValue limits the dragged value so that followLinkedCut can move the
    // partner by the same ratio without hitting its end.
    for (const bool low : { true, false })
    {
        auto& knob = low ? *lowCutKnob : *highCutKnob;
        knob.onDragStart = [this, low] { beginLinkedCutGesture (low); };
        knob.onDragEnd = [this] { endPendingGesture(); };
        knob.constrainDragValue = [this, low] (float v) { return constrainLinkedCut (low, v); };
        knob.onDragValueChanged = [this, low] (float oldValue, float newValue) { followLinkedCut (low, oldValue, newValue); };
    }

    valueEntry.applyStyle (juce::Colour (0xf00b0c0d), juce::Colour (0xfff0e6cf), juce::Colour (0xffffb238), 13.0f);

    openShell();
    // The right time knob's own entry goes over the shell's.
    if (rightTimeKnob != nullptr)
        rightTimeKnob->attachEntryTo (stage);
}

BressikEditor::~BressikEditor() = default;

// The id must name an existing parameter: the result is dereferenced, and the assertion reports a
// wrong id in debug builds only.
juce::RangedAudioParameter& BressikEditor::parameter (const juce::String& id) const
{
    auto* p = processor.getParameters().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

// x and y are the knob's centre in stage units. The component gets 15 units more than the knob on
// each side: the feedback knob, 96 wide at (506, 124), gets a 126 unit square from (443, 61).
bressik::ui::CopperKnob& BressikEditor::addCopperKnob (std::unique_ptr<bressik::ui::CopperKnob>& knob, const char* id, float x, float y,
                                                       float diameter)
{
    knob = std::make_unique<bressik::ui::CopperKnob> (parameter (id), bubble, juce::Point<float> (x, y), diameter);
    stage.addAndMakeVisible (*knob);
    const float side = diameter + 30.0f;
    knob->setBounds (juce::Rectangle<float> (x - side / 2.0f, y - side / 2.0f, side, side).toNearestInt());
    knob->valueEntry = &valueEntry;
    return *knob;
}

// x and y are the centre of the selector. Its bounds exceed the diameter by 72 across and 56 down,
// so the 40 unit sync selector takes 112 x 96; the point passed along with the bubble lies 34
// units above the knob's rim.
void BressikEditor::addSelector (std::unique_ptr<bressik::ui::ChickenHeadSelector>& selector, const char* id, float x, float y, float d,
                                 juce::StringArray labels, float halfSweep)
{
    selector = std::make_unique<bressik::ui::ChickenHeadSelector> (parameter (id), bubble, juce::Point<float> (x, y - d / 2.0f - 34.0f), d,
                                                                   halfSweep, std::move (labels));
    stage.addAndMakeVisible (*selector);
    selector->setBounds (juce::Rectangle<float> (x - (d + 72.0f) / 2.0f, y - (d + 56.0f) / 2.0f, d + 72.0f, d + 56.0f).toNearestInt());
}

// Centres a fixed 60 x 40 area on the given point, whatever the key shows.
void BressikEditor::placeKey (bressik::ui::LitKey& key, float x, float y)
{
    stage.addAndMakeVisible (key);
    key.setBounds (juce::Rectangle<float> (x - 30.0f, y - 20.0f, 60.0f, 40.0f).toNearestInt());
}

// Looks a knob up by its parameter id and returns null for others, including "time" and "note",
// whose knob has its own getter.
bressik::ui::CopperKnob* BressikEditor::getKnob (const juce::String& id) noexcept
{
    for (auto* k : { tempoKnob.get(), feedbackKnob.get(), lowCutKnob.get(), highCutKnob.get(), modDepthKnob.get(), modRateKnob.get(),
                     mixKnob.get(), outputKnob.get() })
        if (k != nullptr && k->getParameter().getParameterID() == id)
            return k;
    return nullptr;
}

// The names are parameter ids, except "dual" and "filterLink", which are the names of processor
// settings. The stereo keys come back null in a mono build.
bressik::ui::LitKey* BressikEditor::getKey (const juce::String& name) noexcept
{
    if (name == "ping_pong")
        return pingPongKey.get();
    if (name == "dual")
        return dualKey.get();
    if (name == "filterLink")
        return filterLinkKey.get();
    if (name == "lofi")
        return lofiKey.get();
    if (name == "phase_left")
        return phaseLeftKey.get();
    if (name == "phase_right")
        return phaseRightKey.get();
    return nullptr;
}

float BressikEditor::plainValue (const juce::String& id) const { return qmfx::plainValue (processor.getParameters(), id); }

// Wraps one change in a begin and end pair, so the host sees a complete edit that it can record.
// The plain value is first snapped to the parameter's range and step, then normalised; an unknown
// id is ignored.
void BressikEditor::setParameterAsGesture (const juce::String& id, float plain)
{
    auto* p = processor.getParameters().getParameter (id);
    if (p == nullptr)
        return;
    const auto& range = p->getNormalisableRange();
    const float normalised = range.convertTo0to1 (range.snapToLegalValue (plain));
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}

float BressikEditor::meterLevel (float envelope, bool powered) noexcept
{
    if (! powered)
        return -40.0f;
    // Envelopes at or below 1e-7 take a fixed -140 dB, which keeps the logarithm away from zero.
    return (envelope > 1.0e-7f ? 20.0f * std::log10 (envelope) : -140.0f) + vuOffsetDb;
}

// Dividing the published delay in samples by the published rate gives, for example, 18000 / 48000
// = 0.375 s. The parameters are used only if one of the two isn't positive.
float BressikEditor::currentDelaySeconds() const
{
    // The engine's values as the audio thread published them with its last block.
    const auto& engine = processor.getEngine();
    const double rate = engine.publishedSampleRate(), delay = engine.publishedCurrentDelay();
    if (rate > 0.0 && delay > 0.0)
        return (float) (delay / rate);
    const int sync = juce::roundToInt (plainValue ("sync"));
    const int note = juce::jlimit (0, bressik::numNotes - 1, juce::roundToInt (plainValue ("note")));
    if (sync == 2)
        return plainValue ("time") * 0.001f;
    if (sync == 1)
        return (float) (60.0 / plainValue ("tempo") * bressik::noteBeats[(size_t) note]);
    // Without a host tempo 120 BPM stands in, the same fallback that handleTap uses, so lamp and
    // tap agree on the beat.
    const double bpm = processor.getHostBpm() > 0.0 ? processor.getHostBpm() : 120.0;
    return (float) (60.0 / bpm * bressik::noteBeats[(size_t) note]);
}

void BressikEditor::updateReadouts()
{
    using namespace bressik::ui;
    const int sync = juce::roundToInt (plainValue ("sync"));
    const int note = juce::roundToInt (plainValue ("note"));
    // Ping-pong takes precedence over dual: while it is on, the display shows one time even if the
    // dual setting is still set.
    const bool dualShown = isStereo && processor.getDual() && plainValue ("ping_pong") < 0.5f;
    if (sync == 2)
    {
        if (dualShown)
            display.setTexts (formatMilliseconds (plainValue ("time")), formatMilliseconds (processor.getTimeRight()), "L", "R");
        else
            display.setTexts (formatMilliseconds (plainValue ("time")), {}, {}, {});
    }
    else if (dualShown)
        display.setTexts (noteDisplayName (note), noteDisplayName (processor.getNoteRight()), "L", "R");
    else if (sync == 1)
        display.setTexts (noteDisplayName (note), formatWholeNumber (plainValue ("tempo")), {}, "BPM");
    else
        display.setTexts (noteDisplayName (note), {}, {}, {});
    display.setModeLamps (sync == 2, sync != 2, sync == 1);
}

// The lever's value is read first because the display, the keys, the meter and the lamp all take
// their powered state from it.
void BressikEditor::tick (float dt, bool snapMeter)
{
    const bool powerOn = powerLever->getValue() > 0.5f;
    display.setPowered (powerOn);
    updateReadouts();

    for (auto* key : { pingPongKey.get(), dualKey.get(), filterLinkKey.get(), lofiKey.get(), phaseLeftKey.get(), phaseRightKey.get() })
        if (key != nullptr)
        {
            key->powered = powerOn;
            key->repaint();
        }
    if (leftRightKeys != nullptr)
    {
        leftRightKeys->powered = powerOn;
        leftRightKeys->repaint();
    }
    if (rightTimeKnob != nullptr)
    {
        rightTimeKnob->repaint();
        if (rightTimeKnob->isHovered() || rightTimeKnob->isDragging())
            rightTimeKnob->showBubble();
    }

    const float peak = processor.takeOutputPeak();
    // A higher peak takes over at once, and otherwise the envelope falls by a factor of e every
    // 0.3 s; a 33 ms frame keeps about 90 % of it. Basing the decay on dt makes the fall
    // independent of the frame rate.
    meterEnvelope = juce::jmax (meterEnvelope * std::exp (-dt / meterDecaySeconds), peak);
    vuMeter.powered = powerOn;
    // The clip lamp tests the raw peak, not the decaying envelope, and stays latched: nothing in
    // this function clears it.
    if (powerOn && peak >= clipPeak && ! vuMeter.clipLatched)
    {
        vuMeter.clipLatched = true;
        vuMeter.repaint();
    }
    vuMeter.targetDb = meterLevel (meterEnvelope, powerOn);
    if (snapMeter)
        vuMeter.snapTo (vuMeter.targetDb, powerOn ? 1.0f : 0.0f);
    else
        vuMeter.advance (dt);

    // The phase counts fractions of a delay period and carries over when the period changes, so
    // the lamp doesn't restart. At 0.375 s it is lit for the first 0.07 / 0.375 = 19 % of each
    // turn; at 0.1 s the cap of one half shortens the flash to 50 ms.
    const double period = juce::jmax ((double) currentDelaySeconds(), shortestLampPeriod);
    tapLampPhase = std::fmod (dt / period + tapLampPhase, 1.0);
    const bool lit = powerOn && tapLampPhase < juce::jmin (lampFlashSeconds / period, 0.5);
    // Repaints only when the lamp switches, not on every frame.
    if (lit != tapPad.lampLit)
    {
        tapPad.lampLit = lit;
        tapPad.repaint();
    }
    powerLever->repaint();
}

double BressikEditor::tapNow() { return juce::Time::getMillisecondCounterHiRes(); }

// Measures from the previous tap alone, without averaging, and writes the result to whichever
// parameter the sync mode uses: the time, the tempo or the nearest note.
void BressikEditor::handleTap (double nowMs)
{
    const double interval = nowMs - lastTapMs;
    // A negative lastTapMs means no tap yet. The first tap, one after a long pause or one with no
    // time elapsed only sets the new starting point; past this test the interval is positive,
    // which the division and the logarithm below need.
    if (! (lastTapMs >= 0.0 && interval > 0.0 && interval <= longestTapMs))
    {
        lastTapMs = nowMs;
        return;
    }
    lastTapMs = nowMs;
    const int sync = juce::roundToInt (plainValue ("sync"));
    if (sync == 2)
    {
        setParameterAsGesture ("time", (float) juce::jlimit (1.0, 3500.0, interval));
        return;
    }
    if (sync == 1)
    {
        const int note = juce::jlimit (0, bressik::numNotes - 1, juce::roundToInt (plainValue ("note")));
        // The tapped interval is taken as one selected note, not one beat: with 1/8D (0.75 beat),
        // taps 375 ms apart give 0.75 * 60000 / 375 = 120 BPM.
        setParameterAsGesture ("tempo", (float) juce::jlimit (30.0, 300.0, bressik::noteBeats[(size_t) note] * 60000.0 / interval));
        return;
    }
    const double bpm = processor.getHostBpm() > 0.0 ? processor.getHostBpm() : 120.0;
    const double beatMs = 60000.0 / bpm;
    int best = 0;
    double bestError = 1.0e9;
    // The logarithm compares ratios, so being 10 % off counts the same for short and long notes.
    // At 120 BPM a 400 ms interval picks 1/8D (375 ms) over 1/4T (333 ms). Every entry is tested
    // because the table doesn't rise steadily: 1/4T follows the longer 1/8D.
    for (int i = 0; i < bressik::numNotes; ++i)
    {
        const double error = std::abs (std::log (interval / (beatMs * bressik::noteBeats[(size_t) i])));
        if (error < bestError)
        {
            bestError = error;
            best = i;
        }
    }
    setParameterAsGesture ("note", (float) best);
}

// Decides once per drag whether the link applies. Both cuts must lie within 20 to 20000 Hz, with a
// little room for float rounding; a cut parked at its off position, 19 or 20100, leaves the other
// to move alone. The partner's host gesture opens here because its changes come from code and not
// from its own knob.
void BressikEditor::beginLinkedCutGesture (bool draggedIsLow)
{
    const float low = plainValue ("low_cut"), high = plainValue ("high_cut");
    linkedCutId = draggedIsLow ? "high_cut" : "low_cut";
    const auto inside = [] (float f) { return f >= 19.99f && f <= 20000.01f; };
    linkActive = linkGestureOpen = processor.getFilterLink() && inside (low) && inside (high);
    if (linkGestureOpen)
        parameter (linkedCutId).beginChangeGesture();
}

// Limits the ratio between new and current value so that both cuts stay within 20 to 20000 Hz.
// With the low cut at 100 and the high cut at 5000, dragging the low cut to 500 asks for a ratio
// of 5; the high cut allows only 4, so the result is 400.
float BressikEditor::constrainLinkedCut (bool draggedIsLow, float v)
{
    if (! linkActive)
        return v;
    const float o = plainValue (draggedIsLow ? "low_cut" : "high_cut"), p = plainValue (draggedIsLow ? "high_cut" : "low_cut");
    if (o <= 0.0f || p <= 0.0f)
        return v;
    float r = v / o;
    const float lower = juce::jmax (linkLowHz / p, linkLowHz / o), upper = juce::jmin (linkHighHz / p, linkHighHz / o);
    r = r < lower ? lower : juce::jmin (r, upper);
    return r * o;
}

// Multiplies the partner by the ratio the dragged knob moved, which keeps the distance between the
// cuts constant in octaves. Which parameter that is was stored by beginLinkedCutGesture, so the
// flag isn't needed.
void BressikEditor::followLinkedCut (bool draggedIsLow, float oldValue, float newValue)
{
    juce::ignoreUnused (draggedIsLow);
    if (! linkActive || oldValue <= 0.0f)
        return;
    auto& other = parameter (linkedCutId);
    // The clamp absorbs rounding at the ends and keeps the partner from slipping into its off
    // position.
    const float target = juce::jlimit (linkLowHz, linkHighHz, plainValue (linkedCutId) * (newValue / oldValue));
    const auto& range = other.getNormalisableRange();
    other.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (target)));
}

// Closes the partner's gesture only if one was opened, so it can follow a drag that had no link.
// Clearing the flags makes a second call do nothing.
void BressikEditor::endPendingGesture()
{
    if (linkGestureOpen && linkedCutId.isNotEmpty())
        parameter (linkedCutId).endChangeGesture();
    linkActive = linkGestureOpen = false;
}
