/*
 * Lays out the editor's controls on one panel, binds them to the processor's parameters and keeps
 * selection, meters and displays in step. Touches on strip controls end in selectBand, so the
 * knobs, LEDs, display and arrow keys share selectedBand and selectedField. The constructor builds
 * every strip and LED before it first calls selectChannel and selectBand, because both use those
 * pointers without a test. From then on tick drives refresh, which copies power state, levels and
 * clip flags to the widgets. Typed values and resets meet in setBandValue, while arrow keys go
 * through nudge; with link on, both send right channel level, frequency and Q edits to the left
 * parameter.
 */
#include "effects/harvine/ui/HarvineEditor.h"

#include "effects/harvine/HarvineAudioProcessor.h"
#include "effects/harvine/PresetFiles.h"
#include "effects/harvine/ui/Style.h"
#include "framework/ui/ValueEntry.h"

#include <cmath>

using namespace harvine::ui;

namespace
{
// Strips are 140 units wide and start at x = 50, so band 0 is centred at 120, band 1 at 260 and
// band 5 at 820.
float stripCentre (int band)
{
    return 50.0f + 140.0f * ((float) band + 0.5f);
}

/** Knob fields 2 gain, 3 freq, 4 q to their slot in a strip. */
size_t knobSlot (int field)
{
    // The clamp keeps the index inside the three-slot arrays; a field below gain lands on slot 0
    // instead of turning into a huge size_t.
    return (size_t) juce::jlimit (0, 2, field - harvine::fieldGain);
}
} // namespace

// Static because the constructor calls it to feed the base class, at a time when no member of this
// class exists yet.
qmfx::ui::ShellSettings HarvineEditor::shellSettings (const HarvineAudioProcessor& p)
{
    qmfx::ui::ShellSettings s;
    s.theme = barTheme();
    s.background = juce::Colour (0xff0b0c0d);
    s.bubbleColour = juce::Colour (0xffffe2a0);
    s.designWidth = designWidth;
    s.designHeight = designHeight;
    s.barHeight = barHeight;
    s.presetStore = &harvine::presetStore();
    s.channelMode = p.getChannelMode();
    s.frameIntervalMs = frameMs;
    s.fixedFrameSeconds = frameSeconds;
    s.barRefreshFrames = 6;
    s.tickOnlyWhileVisible = true;
    return s;
}

// Gain has the upper row to itself, while freq and q share the lower one on either side of the
// centre; any field other than gain and freq gets q's place. For band 0, centred at 120, gain
// starts at x = 63 and q at 129. The readout windows and the typing field both use this rectangle,
// so the field opens over the number it edits.
juce::Rectangle<float> HarvineEditor::readoutBounds (int band, int field)
{
    const float cx = stripCentre (band);
    if (field == harvine::fieldGain)
        return { cx - 57.0f, 480.0f, 58.0f, 15.0f };
    return { field == harvine::fieldFreq ? cx - 57.0f : cx + 9.0f, 579.0f, 58.0f, 15.0f };
}

juce::String HarvineEditor::levelText (float peak)
{
    // The negated comparison also catches NaN, which an ordinary "at or below" test would let
    // through to the logarithm.
    if (! (peak > 1.0e-6f))
        return "--.-";
    // A peak of 1.0 gives 0 dB and reads "0.0"; 2.0 gives about 6.02 dB and reads "+6.0". The
    // limits keep the text to two digits before the point.
    const float db = juce::jlimit (-99.9f, 99.9f, 20.0f * std::log10 (peak));
    // Below 0.05 the single decimal rounds to zero, so a sign there would produce "+0.0".
    return (db >= 0.05f ? "+" : "") + juce::String (db, 1);
}

// channelMode sets how many strip pages and output sections are built. When it is 1, the second
// entries of the strip and output arrays stay null, so loops over them must run to channelMode and
// not to the array size.
HarvineEditor::HarvineEditor (HarvineAudioProcessor& p)
    : EditorShell (p, shellSettings (p)), processor (p), channelMode (p.getChannelMode()), panel (getStage()), faceplate (p.getChannelMode()),
      display (p), leftButton ({ amber, "L", 10.0f }), rightButton ({ amber, "R", 10.0f }), trimButton ({ amber, "TRIM", 9.0f }),
      clipLed (juce::Colour (0xffe0281e), 9.0f)
{
    setWantsKeyboardFocus (true);
    setFaceplate (faceplate);
    panel.addAndMakeVisible (display);
    display.setBounds (72, 54, 800, 268);
    // A band chosen in the display keeps the field in use. A field of -1 means the output knob was
    // selected, which has no counterpart on a band, so gain (2) takes its place.
    display.onBandSelected = [this] (int band) { selectBand (band, selectedField < 0 ? 2 : selectedField); };

    for (int stripPage = 0; stripPage < channelMode; ++stripPage)
        for (int band = 0; band < 6; ++band)
            buildStrip (stripPage, band);

    for (int band = 0; band < 6; ++band)
    {
        bandLeds[(size_t) band] = std::make_unique<Led> (amber, 6.0f);
        setCentredBounds (*bandLeds[(size_t) band], stripCentre (band) - 62.0f, 368.0f, 16.0f, 16.0f);
        bandLeds[(size_t) band]->onClick = [this, band] { selectBand (band, selectedField < 0 ? 2 : selectedField); };
        panel.addAndMakeVisible (*bandLeds[(size_t) band]);
    }

    for (int channel = 0; channel < channelMode; ++channel)
        buildOutput (channel);

    setCentredBounds (clipLed, 1008.0f, 21.0f, 20.0f, 20.0f);
    clipLed.onClick = [this] { clearMeters(); };
    panel.addAndMakeVisible (clipLed);
    setCentredBounds (trimCounter, 980.0f, 486.0f, 44.0f, 16.0f);
    panel.addAndMakeVisible (trimCounter);
    setCentredBounds (trimButton, 1044.0f, 486.0f, 54.0f, 32.0f);
    trimButton.onClick = [this] { processor.applyAutoOutput(); };
    panel.addAndMakeVisible (trimButton);

    // These controls get the editor's own detachedBubble, which is not added to the panel; the
    // type selectors get the shell's bubble instead.
    analyzerToggle = std::make_unique<LitToggle> (parameter ("analyzer"), detachedBubble, juce::Point<float>(), ButtonCaption { amber, "ANALYZER", 9.0f });
    setCentredBounds (*analyzerToggle, 652.0f, 21.0f, 84.0f, 32.0f);
    panel.addAndMakeVisible (*analyzerToggle);
    // Outside the stereo build linkToggle stays null and the L and R buttons are never added to
    // the panel, so code that uses the toggle must test it first.
    if (channelMode == 2)
    {
        linkToggle = std::make_unique<LitToggle> (parameter ("link"), detachedBubble, juce::Point<float>(), ButtonCaption { amber, "LINK", 9.0f });
        setCentredBounds (*linkToggle, 820.0f, 21.0f, 54.0f, 32.0f);
        panel.addAndMakeVisible (*linkToggle);
        setCentredBounds (leftButton, 774.0f, 21.0f, 44.0f, 32.0f);
        setCentredBounds (rightButton, 866.0f, 21.0f, 44.0f, 32.0f);
        leftButton.onClick = [this] { selectChannel (0); };
        rightButton.onClick = [this] { selectChannel (1); };
        panel.addAndMakeVisible (leftButton);
        panel.addAndMakeVisible (rightButton);
    }

    powerLever = std::make_unique<PowerLever> (parameter ("power"), detachedBubble, juce::Point<float>());
    setCentredBounds (*powerLever, 968.0f, 548.0f, 64.0f, 92.0f);
    panel.addAndMakeVisible (*powerLever);
    setCentredBounds (umbrelLamp, 1030.0f, 548.0f, 80.0f, 80.0f);
    panel.addAndMakeVisible (umbrelLamp);

    typingField.onCommit = [this] { commitTypedValue(); };
    typingField.onDismiss = [this] { closeTypingField(); };
    panel.addChildComponent (typingField);

    // The value pointers are fetched once so that refresh and isLinked need no lookup by id on
    // each call. An unknown id yields null, which is why both readers test for it.
    auto& tree = processor.getParameters();
    powerValue = tree.getRawParameterValue ("power");
    linkValue = tree.getRawParameterValue ("link");

    // This hides the page that is not selected; the strips' children start hidden, so without this
    // call no strip would appear at all.
    selectChannel (0);
    selectBand (1, 2);
    openShell();
    if (! isVisible())
        frameTick.stop();
}

// frameTick belongs to the base class and outlives the members declared here, so it must stop
// first: a late tick would run refresh on destroyed widgets. The click-away hook is detached while
// typingField still exists.
HarvineEditor::~HarvineEditor()
{
    frameTick.stop();
    typingField.detachClickAway();
}

// The id must name a ranged parameter in the processor's tree. The result is a reference, so there
// is no way to report a missing one, and the assertion checks it in debug builds only.
juce::RangedAudioParameter& HarvineEditor::parameter (const juce::String& id) const
{
    auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters().getParameter (id));
    jassert (p != nullptr);
    return *p;
}

// Creates one band's controls for one page, with page 1 bound to the right channel's ids. Both
// pages use the same coordinates, so the children are added hidden and selectChannel shows one
// page at a time.
void HarvineEditor::buildStrip (int stripPage, int band)
{
    const float cx = stripCentre (band);
    const bool right = stripPage == 1;
    auto& strip = strips[(size_t) stripPage][(size_t) band];
    const auto id = [band, right] (int field) { return harvine::bandParamId (band, field, right); };

    strip.on = std::make_unique<LitToggle> (parameter (id (harvine::fieldOn)), detachedBubble, juce::Point<float>(),
                                           ButtonCaption { bandColours (band).first, "ON", 9.0f });
    strip.on->onTouch = [this, band] { selectBand (band, selectedField < 0 ? 2 : selectedField); };
    setCentredBounds (*strip.on, cx + 38.0f, 368.0f, 54.0f, 32.0f);

    strip.type = std::make_unique<TypeSelector> (parameter (id (harvine::fieldType)), bubble, juce::Point<float> (cx + 38.0f, 471.0f), band);
    strip.type->onTouch = [this, band] { selectBand (band, harvine::fieldType); };
    setCentredBounds (*strip.type, cx + 38.0f, 438.0f, 64.0f, 64.0f);

    struct KnobPlace
    {
        int field;
        float diameter, step, x, y;
    };
    // The fourth value is the wheel step in plain units. Freq passes 0, which makes PointerKnob
    // step along its normalised travel instead, so a notch turns the pointer equally far at either
    // end of the range.
    for (const auto& k : { KnobPlace { harvine::fieldGain, 52.0f, 0.1f, cx - 28.0f, 438.0f }, KnobPlace { harvine::fieldFreq, 46.0f, 0.0f, cx - 28.0f, 540.0f },
                           KnobPlace { harvine::fieldQ, 40.0f, 0.01f, cx + 38.0f, 540.0f } })
    {
        auto& param = parameter (id (k.field));
        auto knob = std::make_unique<PointerKnob> (param, detachedBubble, k.diameter, k.step);
        setCentredBounds (*knob, k.x, k.y, k.diameter + 10.0f, k.diameter + 10.0f);
        // Copied out because the callbacks outlive this loop, while k refers to an element of a
        // temporary list.
        const int field = k.field;
        knob->onTouch = [this, band, field] { selectBand (band, field); };
        // Capturing param by reference is sound although the local name goes away: it refers to
        // the parameter object itself, which the processor's tree holds.
        knob->onDoubleClick = [this, &param, stripPage, band, field] { openTypingField (param, readoutBounds (band, field), stripPage, band, field); };
        knob->onReset = [this, &param, stripPage, band, field] { resetToDefault (param, stripPage, band, field); };
        if (right)
        {
            // A linked right knob passes its movement to the left parameter, as a ratio for freq
            // and q and as a difference for gain. The target is worked out when a gesture begins,
            // so switching link takes effect from the next gesture.
            knob->ratioLink = field != harvine::fieldGain;
            knob->linkTarget = [this, band, field]() -> juce::RangedAudioParameter*
            { return isLinked() ? &parameter (harvine::bandParamId (band, field, false)) : nullptr; };
        }

        auto readout = std::make_unique<ValueWindow> (param, detachedBubble);
        readout->setBounds (readoutBounds (band, field).toNearestInt());
        // The plain pointer stays good after the move below, since moving the unique_ptr leaves
        // the knob where it is. A click on the number then runs the same action as a double click
        // on the knob.
        auto* knobPointer = knob.get();
        readout->onClick = [knobPointer] { knobPointer->onDoubleClick(); };

        strip.knobs[knobSlot (field)] = std::move (knob);
        strip.readouts[knobSlot (field)] = std::move (readout);
    }

    panel.addChildComponent (*strip.on);
    panel.addChildComponent (*strip.type);
    for (auto& knob : strip.knobs)
        panel.addChildComponent (*knob);
    for (auto& readout : strip.readouts)
        panel.addChildComponent (*readout);
}

// Channel 0 uses the "output" id in both builds, and "right_out" is touched only for channel 1. A
// single channel gets a larger knob in the middle of the section.
void HarvineEditor::buildOutput (int channel)
{
    const bool stereo = channelMode == 2;
    const float x = stereo ? (channel == 0 ? 976.0f : 1040.0f) : 1008.0f;
    const float d = stereo ? 40.0f : 50.0f, w = stereo ? 48.0f : 58.0f;
    auto& param = parameter (channel == 0 ? "output" : "right_out");

    auto knob = std::make_unique<PointerKnob> (param, detachedBubble, d, 0.1f);
    setCentredBounds (*knob, x, 404.0f, d + 10.0f, d + 10.0f);
    knob->onTouch = [this]
    {
        // Marks the output as selected, so the up and down arrows then change the output level.
        // selectedBand is kept, because left and right still move that band's frequency.
        selectedField = -1;
        repaint();
    };
    // The same area as the readout window below, given by its corner: a centre at 427.5 + d / 2
    // and a height of 15 put the top at 420 + d / 2.
    const juce::Rectangle<float> readoutArea (x - w / 2, 420.0f + d / 2, w, 15.0f);
    // Band and field of -1 tell openTypingField and setBandValue that the output is meant, not a
    // strip.
    knob->onDoubleClick = [this, &param, readoutArea, channel] { openTypingField (param, readoutArea, channel, -1, -1); };
    knob->onReset = [this, &param, channel] { resetToDefault (param, channel, -1, -1); };
    if (channel == 1)
        knob->linkTarget = [this]() -> juce::RangedAudioParameter* { return isLinked() ? &parameter ("output") : nullptr; };

    auto readout = std::make_unique<ValueWindow> (param, detachedBubble);
    setCentredBounds (*readout, x, 427.5f + d / 2, w, 15.0f);
    auto* knobPointer = knob.get();
    readout->onClick = [knobPointer] { knobPointer->onDoubleClick(); };
    panel.addAndMakeVisible (*knob);
    panel.addAndMakeVisible (*readout);
    outputKnobs[(size_t) channel] = std::move (knob);
    outputReadouts[(size_t) channel] = std::move (readout);

    const float m = stereo ? (channel == 0 ? 962.0f : 1014.0f) : 988.0f;
    meters[(size_t) channel].setBounds (juce::Rectangle<float> (m, 52.0f, 40.0f, 260.0f).toNearestInt());
    panel.addAndMakeVisible (meters[(size_t) channel]);
    setCentredBounds (peakCounters[(size_t) channel], m + 20.0f, 330.0f, 44.0f, 16.0f);
    peakCounters[(size_t) channel].onClick = [this] { clearMeters(); };
    panel.addAndMakeVisible (peakCounters[(size_t) channel]);
}

void HarvineEditor::clearMeters()
{
    processor.getEngine().clearPeaksAndClips();
}

bool HarvineEditor::isLinked() const
{
    return channelMode == 2 && linkValue != nullptr && linkValue->load() > 0.5f;
}

// Any request becomes page 0 outside the stereo build, so the strips of a page that was not built
// are never reached.
void HarvineEditor::selectChannel (int newPage)
{
    page = channelMode == 2 ? juce::jlimit (0, 1, newPage) : 0;
    for (int stripPage = 0; stripPage < channelMode; ++stripPage)
        for (auto& strip : strips[(size_t) stripPage])
        {
            const bool shown = stripPage == page;
            strip.on->setVisible (shown);
            strip.type->setVisible (shown);
            for (auto& knob : strip.knobs)
                knob->setVisible (shown);
            for (auto& readout : strip.readouts)
                readout->setVisible (shown);
        }
    for (auto* button : { &leftButton, &rightButton })
    {
        // For the left button the first comparison is true, so it is active on page 0; for the
        // right button it is false, so it is active when the page is not 0.
        const bool active = (button == &leftButton) == (page == 0);
        if (button->active != active)
        {
            button->active = active;
            button->repaint();
        }
    }
    display.setChannel (page);
    // Drops a half-typed entry, which could otherwise be committed to a parameter on the page just
    // hidden.
    closeTypingField();
}

// The band is clamped, but the field is stored as given. The LED also depends on lastPower, so
// choosing a band with the power off lights nothing; refresh lights it when power returns.
void HarvineEditor::selectBand (int band, int field)
{
    selectedBand = juce::jlimit (0, 5, band);
    selectedField = field;
    display.setSelectedBand (selectedBand);
    for (int k = 0; k < 6; ++k)
        bandLeds[(size_t) k]->setLit (k == selectedBand && lastPower);
    // Focus can be taken only by a component on screen, and the constructor calls this before
    // that. With focus here, the arrow keys reach keyPressed.
    if (isShowing())
        grabKeyboardFocus();
}

void HarvineEditor::tick (float dt, bool first)
{
    refresh (first ? 0.0f : dt, first);
}

void HarvineEditor::refresh (float dt, bool force)
{
    const bool on = powerValue != nullptr && powerValue->load() > 0.5f;
    // Power is passed to the widgets only on a change or a forced refresh, and setPowered repaints
    // only those that differ, so ordinary frames cost nothing here.
    if (on != lastPower || force)
    {
        lastPower = on;
        const auto setPowered = [on] (auto& widget)
        {
            if (widget.powered != on)
            {
                widget.powered = on;
                widget.repaint();
            }
        };
        for (int stripPage = 0; stripPage < channelMode; ++stripPage)
            for (auto& strip : strips[(size_t) stripPage])
            {
                setPowered (*strip.on);
                for (auto& readout : strip.readouts)
                    setPowered (*readout);
            }
        for (int channel = 0; channel < channelMode; ++channel)
            setPowered (*outputReadouts[(size_t) channel]);
        setPowered (*analyzerToggle);
        if (linkToggle != nullptr)
            setPowered (*linkToggle);
        setPowered (leftButton);
        setPowered (rightButton);
        setPowered (trimButton);
        for (int k = 0; k < 6; ++k)
            bandLeds[(size_t) k]->setLit (k == selectedBand && on);
    }
    display.powered = on;

    auto& engine = processor.getEngine();
    bool clipped = false;
    for (int c = 0; c < channelMode; ++c)
    {
        const float level = engine.getLevel (c);
        // Levels at or below 1e-6 are set to -100 dB, which keeps zero out of the logarithm. A
        // level of 0.5 gives about -6 dB.
        const float db = level > 1.0e-6f ? 20.0f * std::log10 (level) : -100.0f;
        auto& meter = meters[(size_t) c];
        meter.powered = on;
        if (force)
        {
            meter.setLevelNow (db, on ? 1.0f : 0.0f);
        }
        else
        {
            meter.levelDb = db;
            meter.advance (dt);
        }
        peakCounters[(size_t) c].setText (on ? levelText (engine.getPeak (c)) : "    ");
        // Once one channel reports a clip, the short circuit skips the query for the next, so
        // getClip must not be relied on to run for each channel.
        clipped = clipped || engine.getClip (c);
    }
    clipLed.setLit (clipped && on);
    trimCounter.setText (on ? juce::String (engine.outputHeadroom(), 1) : "    ");
    // The lamp follows the first meter alone, and is read after the loop so that it gets this
    // frame's value.
    umbrelLamp.setLevel (meters[0].lampLevel);

    // A forced refresh jumps to the final state: one long step for the display, then its light
    // level set outright. Otherwise the display moves on every second frame by twice dt, which
    // keeps its speed right at half the drawing work.
    if (force)
    {
        display.advance (1.0f);
        display.litLevel = on ? 1.0f : 0.0f;
        display.repaint();
    }
    else if (++tickCount % 2 == 0)
    {
        display.advance (2.0f * dt);
    }
}

bool HarvineEditor::keyPressed (const juce::KeyPress& key)
{
    // With the typing field open, the arrow keys must not change a parameter. Returning false
    // leaves the key to other handlers.
    if (typingField.isVisible())
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey)
        nudge (+1, false);
    else if (code == juce::KeyPress::downKey)
        nudge (-1, false);
    else if (code == juce::KeyPress::rightKey)
        nudge (+1, true);
    else if (code == juce::KeyPress::leftKey)
        nudge (-1, true);
    else
        return false;
    return true;
}

// Works out the step from the parameter of the page on view, then decides which channel receives
// it. Left and right arrows act on frequency whatever field is selected.
void HarvineEditor::nudge (int direction, bool frequencyOnly)
{
    const bool linked = page == 1 && isLinked();
    const int field = frequencyOnly ? harvine::fieldFreq : selectedField;
    const float dir = (float) direction;

    if (field < 0)
    {
        auto& own = parameter (page == 0 ? "output" : "right_out");
        auto& target = linked ? parameter ("output") : own;
        // With link on, the step is added to the left output's own value, so the right value does
        // not overwrite it.
        setPlainValueAsGesture (target, plainValueOf (target) + 0.1f * dir);
        return;
    }

    auto& own = parameter (harvine::bandParamId (selectedBand, field, page == 1));
    const float cur = plainValueOf (own);
    float next = cur;
    switch (field)
    {
        // Up means on and down means off, so repeating a key does not toggle the band.
        case harvine::fieldOn: next = direction > 0 ? 1.0f : 0.0f; break;
        // Stops at the first and last choice, unlike a click on the selector, which wraps round.
        case harvine::fieldType: next = (float) juce::jlimit (0, harvine::bandChoiceCount (selectedBand) - 1, (int) std::lround (cur) + direction); break;
        case harvine::fieldGain: next = cur + 0.1f * dir; break;
        case harvine::fieldFreq:
            // One step is 1/96 of an octave, about 0.7 %, rounded to a whole number: 1000 becomes
            // 1007. Low values would get stuck, since 50 gives 50.36 and rounds back to 50, so the
            // next line moves them by 1 to 51.
            next = std::round (cur * std::pow (2.0f, dir / 96.0f));
            if (std::abs (next - cur) < 1.0f)
                next = cur + dir;
            break;
        case harvine::fieldQ: next = (float) harvine::snapQ (cur + 0.01 * dir); break;
        default: return;
    }

    // On and type are left out, so these two change on the right channel alone even with link on.
    if (linked && field >= harvine::fieldGain)
    {
        auto& left = parameter (harvine::bandParamId (selectedBand, field, false));
        const float l = plainValueOf (left);
        // The left side keeps its offset: if the right would go from 1000 to 1007 while the left
        // is at 500, the left is asked for 503.5. The lower bound on cur prevents a division by
        // zero.
        setPlainValueAsGesture (left, field == harvine::fieldGain ? l + (next - cur) : l * next / std::max (cur, 1.0e-6f));
        return;
    }
    setPlainValueAsGesture (own, next);
}

void HarvineEditor::openTypingField (juce::RangedAudioParameter& param, juce::Rectangle<float> readout, int channel, int band, int field)
{
    // The target is remembered because the commit arrives later through a callback without
    // arguments.
    typedParameter = &param;
    typedChannel = channel;
    typedBand = band;
    typedField = field;
    // Comes before showAt because selectBand gives keyboard focus to the editor, which would take
    // it from a field already open.
    if (band >= 0)
        selectBand (band, field);
    // Grows the readout by 6 units at each side and 2 above and below, so a 58 by 15 window gets a
    // 70 by 19 field.
    const auto area = juce::Rectangle<float> (readout.getX() - 6.0f, readout.getY() - 2.0f, std::max (readout.getWidth() + 12.0f, 0.0f),
                                              std::max (readout.getHeight() + 4.0f, 0.0f));
    typingField.showAt (param, { juce::roundToInt (area.getX()), juce::roundToInt (area.getY()), juce::roundToInt (area.getWidth()),
                                 juce::roundToInt (area.getHeight()) });
}

void HarvineEditor::closeTypingField()
{
    // Cleared before close(), so that a commit raised while closing would find null and change
    // nothing. Visibility is also read first, since focus goes back to the editor only if a field
    // was really open.
    typedParameter = nullptr;
    const bool wasOpen = typingField.isVisible();
    typingField.close();
    if (wasOpen && isShowing())
        grabKeyboardFocus();
}

void HarvineEditor::commitTypedValue()
{
    // Everything is copied before closing, because closeTypingField clears typedParameter.
    auto* param = typedParameter;
    const int channel = typedChannel, band = typedBand, field = typedField;
    const auto text = typingField.getText();
    closeTypingField();
    if (param == nullptr)
        return;
    // The accepted value is normalised and setBandValue wants plain units, hence the conversion.
    // Text that is not accepted leaves the parameter as it was.
    if (const auto accepted = qmfx::ui::acceptTypedValue (*param, text))
        setBandValue (*param, channel, band, field, param->getNormalisableRange().convertFrom0to1 (*accepted));
}

// Takes a plain value. An unlinked right channel writes to param itself; every other case goes to
// the left parameter through the processor. A linked right value is therefore given to the left as
// it stands, not as a difference or ratio as in nudge. The gesture is opened on the parameter
// being written, so begin and end must name the same target.
void HarvineEditor::setBandValue (juce::RangedAudioParameter& param, int channel, int band, int field, float plain)
{
    if (channel != 0 && ! isLinked())
    {
        setPlainValueAsGesture (param, plain);
        return;
    }
    auto& target = band >= 0 ? parameter (harvine::bandParamId (band, field, false)) : parameter ("output");
    target.beginChangeGesture();
    if (band >= 0)
        processor.setLeftBandValue (band, field, plain);
    else
        processor.setOutputValue (plain);
    target.endChangeGesture();
}

void HarvineEditor::resetToDefault (juce::RangedAudioParameter& param, int channel, int band, int field)
{
    closeTypingField();
    const auto& range = param.getNormalisableRange();
    // The default is stored normalised, so it is turned into a plain value and snapped to a legal
    // step before it takes the same path as a typed one.
    setBandValue (param, channel, band, field, range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, param.getDefaultValue()))));
}
