/*
 * Turns drags, wheel moves, clicks and typed text into values for the delay's knobs and its
 * stepped selector, and paints them. A press stores the pointer height, each drag event adds the
 * movement since the last one, and the release ends the drag. Continuous values move as a 0 to 1
 * proportion, while notes and selector positions collect pixels until a whole step is due.
 * CopperKnob, TimeKnob and the selector write to parameters through attachments, so a gesture
 * begun on press must be ended on release; RightTimeKnob goes through callbacks and has no
 * gestures. The hover and drag flags decide whether the value bubble shows, so they are set before
 * it is asked to update.
 */
#include "effects/bressik/ui/Knobs.h"

#include "effects/bressik/Parameters.h"
#include "effects/bressik/dsp/NoteDivisions.h"
#include "effects/bressik/ui/PanelDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace bressik::ui
{
namespace
{
// Pixels for the full travel: 10 px moves a knob by 0.04 of its range, or by 0.005 with Shift
// held.
constexpr float dragPixels = 250.0f, fineDragPixels = 2000.0f;
constexpr float wheelStep = 0.01f, fineWheelStep = 0.002f;
// Pixels of drag per note and per selector position, then the radius around a label's centre that
// counts as a click on it.
constexpr float noteStepPixels = 12.0f, selectorStepPixels = 18.0f, labelReach = 13.0f;
// RightTimeKnob has only callbacks and so no parameter default to ask for; its resets use these
// two. TimeKnob also takes the note on a double click.
constexpr float defaultRightTimeMs = 375.0f;
constexpr int defaultNote = 11;

// Shift is read at each event, and drags add up small differences, so pressing or releasing it
// halfway changes the speed without making the value jump.
float dragDivisor (const juce::MouseEvent& e) { return e.mods.isShiftDown() ? fineDragPixels : dragPixels; }
float wheelAmount (const juce::MouseEvent& e) { return e.mods.isShiftDown() ? fineWheelStep : wheelStep; }

// Limits the mouse to the round knob plus a 2 px margin, so the corners of the square bounds do
// not react. A 60 px knob answers up to 32 px from its centre.
bool insideKnob (const juce::Component& c, int x, int y, float diameter)
{
    return juce::Point<float> ((float) x, (float) y).getDistanceFrom (c.getLocalBounds().toFloat().getCentre()) <= diameter / 2.0f + 2.0f;
}

// The body looks the same at every setting, so it goes through the cache; only the pointer depends
// on the value and is drawn anew at each paint.
void paintKnob (juce::Graphics& g, juce::Component& c, qmfx::ui::ArtworkCache& body, float diameter, float proportion)
{
    const auto box = c.getLocalBounds().toFloat();
    body.draw (g, box.getWidth(), box.getHeight(),
               [box, diameter] (juce::Graphics& ig, float) { drawKnobBody (ig, box.getCentreX(), box.getCentreY(), diameter); });
    drawKnobPointer (g, box.getCentre(), diameter, pointerAngle (proportion));
}

// Snaps first, so the proportion belongs to a value that the parameter can really take.
float proportionIn (const juce::RangedAudioParameter& p, float plain)
{
    const auto& range = p.getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue (plain));
}

// The reverse of proportionIn. Callers may overshoot: 0.995 plus a wheel step of 0.01 is held at
// 1.
float plainAt (const juce::RangedAudioParameter& p, float proportion)
{
    const auto& range = p.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, proportion)));
}

// A click outside the guarded field (on its parent or any child of it) closes it.
struct FieldClickAway : juce::MouseListener
{
    FieldClickAway (juce::TextEditor& field, std::function<void()> onAway) : target (field), onClickAway (std::move (onAway)) {}
    void mouseDown (const juce::MouseEvent& e) override
    {
        // Walks up from the clicked component, because a text editor has inner child components
        // and a click on one of those still counts as inside the field.
        for (auto* c = e.eventComponent; c != nullptr; c = c->getParentComponent())
            if (c == &target)
                return;
        if (onClickAway)
            onClickAway();
    }
    juce::TextEditor& target;
    std::function<void()> onClickAway;
};
} // namespace

// Reduces a wheel event to 1, -1 or 0, so a fast spin counts the same per event as a slow one.
// Sideways movement is used only if there is no vertical part, and a reversed wheel is turned
// back: deltaY = -0.3 with isReversed gives 1. Callers do nothing on 0.
int wheelDirection (const juce::MouseWheelDetails& wheel) noexcept
{
    float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;
    return delta > 0.0f ? 1 : (delta < 0.0f ? -1 : 0);
}

// ---------------------------------------------------------------------------------------------
CopperKnob::CopperKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float d)
    : ParamControl (parameter, valueBubble, anchor), diameter (d)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

float CopperKnob::proportionOf (float plain) const { return proportionIn (param, plain); }

void CopperKnob::mouseDown (const juce::MouseEvent& e)
{
    if (isResetClick (e.mods))
    {
        // Remembered until the release, because this press opens no gesture: the drag must be
        // ignored and mouseUp must not end one.
        resetClick = true;
        resetToDefault();
        showBubble();
        return;
    }
    resetClick = false;
    dragging = true;
    // The drag keeps its own unsnapped proportion. Working from the snapped value at each event
    // would lose movements smaller than one parameter step, above all with Shift, where a pixel is
    // only 0.0005.
    dragProportion = proportionOf (value);
    lastDragY = e.position.y;
    // Paired with endGesture in mouseUp, so the host sees the whole drag as one edit.
    attachment.beginGesture();
    if (onDragStart)
        onDragStart();
    showBubble();
}

void CopperKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || resetClick)
        return;
    const float dy = e.position.y - lastDragY;
    lastDragY = e.position.y;
    // Screen y grows downwards, hence the minus: moving up 25 px gives dy = -25 and takes 0.5 to
    // 0.6.
    dragProportion = juce::jlimit (0.0f, 1.0f, dragProportion - dy / dragDivisor (e));
    float v = plainAt (param, dragProportion);
    if (constrainDragValue)
    {
        // The stored proportion follows the constrained value. Otherwise the drag would run on
        // past the limit unseen, and the pointer would have to come all that way back before the
        // knob moved again.
        v = constrainDragValue (v);
        dragProportion = proportionOf (v);
    }
    // Read before the write, since setting the parameter can update value; the callback needs both
    // the old and the new one.
    const float old = value;
    attachment.setValueAsPartOfGesture (v);
    if (onDragValueChanged)
        onDragValueChanged (old, v);
}

void CopperKnob::mouseUp (const juce::MouseEvent&)
{
    if (resetClick)
    {
        resetClick = false;
        return;
    }
    if (dragging)
    {
        // The gesture is closed before onDragEnd runs, so the handler is outside this knob's edit.
        attachment.endGesture();
        if (onDragEnd)
            onDragEnd();
    }
    dragging = false;
    showBubble();
}

void CopperKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    // Without a value entry a double click has no effect on this knob.
    if (valueEntry == nullptr)
        return;
    // The entry opens at the bubble's anchor, so the bubble has to go first.
    hovered = dragging = false;
    bubble.hideFor (this);
    valueEntry->showFor (param, bubbleAnchor, 64.0f, 20.0f);
}

void CopperKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int direction = wheelDirection (wheel);
    if (direction == 0)
        return;
    // Each wheel event is a gesture of its own and starts from the current value, not from a
    // stored proportion.
    setValueAsCompleteGesture (plainAt (param, proportionOf (value) + (float) direction * wheelAmount (e)));
    hovered = true;
    showBubble();
}

bool CopperKnob::hitTest (int x, int y) { return insideKnob (*this, x, y, diameter); }

void CopperKnob::paint (juce::Graphics& g) { paintKnob (g, *this, body, diameter, proportionOf (value)); }

// ---------------------------------------------------------------------------------------------
TimeKnob::TimeKnob (juce::RangedAudioParameter& time, juce::RangedAudioParameter& note, juce::RangedAudioParameter& sync,
                    qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float d)
    : timeParam (time), noteParam (note), syncParam (sync), bubble (valueBubble), bubbleAnchor (anchor), diameter (d),
      timeAttachment (time, [this] (float v) { timeValue = v; changed(); }),
      noteAttachment (note, [this] (float v) { noteValue = v; changed(); }),
      syncAttachment (sync, [this] (float v) { syncValue = v; changed(); })
{
    // The attachments report later changes only; these calls fill the three copies so the first
    // paint shows the real state.
    timeAttachment.sendInitialUpdate();
    noteAttachment.sendInitialUpdate();
    syncAttachment.sendInitialUpdate();
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setTitle ("Time");
}

// Runs for changes from the host too. The bubble is touched only while the knob is hovered or
// dragged, so automation does not make it pop up.
void TimeKnob::changed()
{
    repaint();
    if (hovered || dragging)
        showBubble();
}

// Also serves to hide the bubble: callers change hovered or dragging first, then call this. The
// text comes from whichever parameter is active, milliseconds or note.
void TimeKnob::showBubble()
{
    if (! hovered && ! dragging)
    {
        bubble.hideFor (this);
        return;
    }
    bubble.setOwner (this);
    bubble.show (active().getCurrentValueAsText(), bubbleAnchor);
}

void TimeKnob::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    showBubble();
}

void TimeKnob::mouseExit (const juce::MouseEvent&)
{
    // Leaving the knob in mid-drag keeps the bubble up, because dragging is still set; the release
    // then hides it.
    hovered = false;
    showBubble();
}

// Pass true only between beginGesture and endGesture; the wheel and the double click pass false to
// get a complete gesture. Indices beyond either end are clamped, so -1 becomes 0.
void TimeKnob::setNote (int index, bool asPartOfGesture)
{
    const float v = (float) juce::jlimit (0, numNotes - 1, index);
    if (asPartOfGesture)
        noteAttachment.setValueAsPartOfGesture (v);
    else
        noteAttachment.setValueAsCompleteGesture (v);
}

void TimeKnob::mouseDown (const juce::MouseEvent& e)
{
    if (qmfx::ui::ParamControl::isResetClick (e.mods))
    {
        resetClick = true;
        auto& p = active();
        // JUCE gives the default as a 0 to 1 proportion while the attachment takes plain values,
        // so it is converted here.
        activeAttachment().setValueAsCompleteGesture (plainAt (p, p.getDefaultValue()));
        showBubble();
        return;
    }
    dragging = true;
    resetClick = false;
    // Both drag states are prepared whatever the mode; mouseDrag then uses the one that fits.
    dragProportion = proportionIn (timeParam, timeValue);
    noteDragAccumulator = 0.0f;
    lastDragY = e.position.y;
    activeAttachment().beginGesture();
    showBubble();
}

void TimeKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || resetClick)
        return;
    const float dy = e.position.y - lastDragY;
    lastDragY = e.position.y;
    if (isMsMode())
    {
        dragProportion = juce::jlimit (0.0f, 1.0f, dragProportion - dy / dragDivisor (e));
        timeAttachment.setValueAsPartOfGesture (plainAt (timeParam, dragProportion));
        return;
    }
    noteDragAccumulator -= dy;
    // Turns pixels into whole notes and keeps the rest: 30 px up gives two steps and leaves 6, so
    // 6 px more makes the third. The loop lets one fast event cover several notes. Steps are used
    // up even at the end of the list, so turning back does not first have to undo the excess.
    while (std::abs (noteDragAccumulator) >= noteStepPixels)
    {
        const float s = noteDragAccumulator > 0.0f ? 1.0f : -1.0f;
        noteDragAccumulator -= noteStepPixels * s;
        // Each pass starts from noteValue, which the attachment's callback has already refreshed
        // on the message thread, so several steps in one event add up.
        setNote (juce::roundToInt (noteValue) + (int) s, true);
    }
}

void TimeKnob::mouseUp (const juce::MouseEvent&)
{
    if (resetClick)
    {
        resetClick = false;
        return;
    }
    if (dragging)
        activeAttachment().endGesture();
    dragging = false;
    showBubble();
}

// Typing is for milliseconds; in note mode a double click returns to the default note instead.
void TimeKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isMsMode() && valueEntry != nullptr)
    {
        hovered = dragging = false;
        bubble.hideFor (this);
        valueEntry->showFor (timeParam, bubbleAnchor, 64.0f, 20.0f);
        return;
    }
    setNote (defaultNote, false);
}

void TimeKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int direction = wheelDirection (wheel);
    if (direction == 0)
        return;
    if (isMsMode())
        timeAttachment.setValueAsCompleteGesture (plainAt (timeParam, proportionIn (timeParam, timeValue) + (float) direction * wheelAmount (e)));
    else
        setNote (juce::roundToInt (noteValue) + direction, false);
    // A double click clears this flag with the pointer still over the knob, and no mouseEnter
    // follows. Setting it again lets the bubble show the new value.
    hovered = true;
    showBubble();
}

bool TimeKnob::hitTest (int x, int y) { return insideKnob (*this, x, y, diameter); }

void TimeKnob::paint (juce::Graphics& g)
{
    // In note mode index 19 is full travel, so the default note 11 stands at about 0.58.
    const float p = isMsMode() ? proportionIn (timeParam, timeValue) : juce::jlimit (0.0f, 1.0f, noteValue / 19.0f);
    paintKnob (g, *this, body, diameter, p);
}

// ---------------------------------------------------------------------------------------------
void styleTimeEntry (juce::TextEditor& field)
{
    const juce::Colour cream (creamText), amber (amberAccent);
    field.setMultiLine (false);
    field.setJustification (juce::Justification::centred);
    field.setIndents (2, 1);
    // JUCE applies a new font to text inserted afterwards, so the field is styled before any text
    // is put in.
    field.setFont (qmfx::ui::familyFont (13.0f, 0.04f));
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xf00b0c0d));
    field.setColour (juce::TextEditor::textColourId, cream);
    field.setColour (juce::TextEditor::outlineColourId, amber);
    field.setColour (juce::TextEditor::focusedOutlineColourId, amber);
    field.setColour (juce::TextEditor::highlightColourId, amber.withAlpha ((juce::uint8) 0xeb));
    field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff0b0c0d));
    field.setColour (juce::CaretComponent::caretColourId, cream);
}

// Keeps no copy of the time or note: both are asked for through the getters whenever needed. The
// callbacks are called unchecked, so all five must be set. Nothing tells the knob of changes made
// elsewhere, so the owner calls refresh after them.
RightTimeKnob::RightTimeKnob (std::function<bool()> timeMode, std::function<float()> getTime, std::function<void (float)> setTime,
                              std::function<int()> getNote, std::function<void (int)> setNote, qmfx::ui::ValueBubble& valueBubble,
                              juce::Point<float> anchor, float d)
    : isTimeMode (std::move (timeMode)), getTimeMs (std::move (getTime)), setTimeMs (std::move (setTime)),
      getNoteIndex (std::move (getNote)), setNoteIndex (std::move (setNote)), bubble (valueBubble), bubbleAnchor (anchor), diameter (d)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setTitle ("Time Right");
    styleTimeEntry (typingField);
    typingField.setVisible (false);
    typingField.addListener (this);
}

// The parent holds bare pointers to the click listener and to the field, both owned by this knob.
// They are taken out of it here, the listener before it is destroyed, so the parent is not left
// with dangling pointers.
RightTimeKnob::~RightTimeKnob()
{
    if (auto* parent = typingField.getParentComponent(); parent != nullptr && clickAway != nullptr)
        parent->removeMouseListener (clickAway.get());
    typingField.setVisible (false);
    clickAway.reset();
    typingField.removeListener (this);
    if (auto* parent = typingField.getParentComponent())
        parent->removeChildComponent (&typingField);
}

// The field lives in the parent, whose coordinates the bubble anchor uses, and so is not clipped
// to the knob. It is added hidden. Until this is called, a double click opens no field.
void RightTimeKnob::attachEntryTo (juce::Component& parent) { parent.addChildComponent (typingField); }

// The note index comes from a callback, so it is clamped before it is used to index the name
// array.
juce::String RightTimeKnob::valueText() const
{
    return isTimeMode() ? bressik::timeText (getTimeMs()) : juce::String (noteNames[(size_t) juce::jlimit (0, numNotes - 1, getNoteIndex())]);
}

void RightTimeKnob::showBubble()
{
    if (! hovered && ! dragging)
    {
        bubble.hideFor (this);
        return;
    }
    bubble.setOwner (this);
    bubble.show (valueText(), bubbleAnchor);
}

void RightTimeKnob::refresh()
{
    repaint();
    if (hovered || dragging)
        showBubble();
}

void RightTimeKnob::stepNote (int step) { setNoteIndex (juce::jlimit (0, numNotes - 1, getNoteIndex() + step)); }

void RightTimeKnob::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    showBubble();
}

void RightTimeKnob::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    showBubble();
}

void RightTimeKnob::mouseDown (const juce::MouseEvent& e)
{
    if (qmfx::ui::ParamControl::isResetClick (e.mods))
    {
        // As in the other knobs, the flag makes the rest of this press do nothing.
        resetClick = true;
        if (isTimeMode())
            setTimeMs (defaultRightTimeMs);
        else
            setNoteIndex (defaultNote);
        refresh();
        return;
    }
    dragging = true;
    resetClick = false;
    dragProportion = (float) bressik::timeToProportion (getTimeMs());
    noteDragAccumulator = 0.0f;
    lastDragY = e.position.y;
    showBubble();
}

void RightTimeKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || resetClick)
        return;
    const float dy = e.position.y - lastDragY;
    lastDragY = e.position.y;
    if (! isTimeMode())
    {
        // Same scheme as in TimeKnob: 12 px per note, with the remainder carried over to the next
        // event.
        noteDragAccumulator -= dy;
        while (std::abs (noteDragAccumulator) >= noteStepPixels)
        {
            const int s = noteDragAccumulator > 0.0f ? 1 : -1;
            noteDragAccumulator -= noteStepPixels * (float) s;
            stepNote (s);
        }
    }
    else
    {
        dragProportion = juce::jlimit (0.0f, 1.0f, dragProportion - dy / dragDivisor (e));
        // The result is held to 1 to 3500 ms, the same limits as for the wheel and for typed text.
        setTimeMs (juce::jlimit (1.0f, 3500.0f, (float) bressik::proportionToTime (dragProportion)));
    }
    refresh();
}

void RightTimeKnob::mouseUp (const juce::MouseEvent&)
{
    dragging = resetClick = false;
    showBubble();
}

void RightTimeKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isTimeMode())
    {
        beginTyping();
        return;
    }
    setNoteIndex (defaultNote);
    refresh();
}

void RightTimeKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int direction = wheelDirection (wheel);
    if (direction == 0)
        return;
    if (isTimeMode())
    {
        // Moves by proportion and not by milliseconds, so a step follows the same curve as a drag;
        // the clamp stops it at the ends.
        const double p = juce::jlimit (0.0, 1.0, bressik::timeToProportion (getTimeMs()) + direction * wheelAmount (e));
        setTimeMs (juce::jlimit (1.0f, 3500.0f, (float) bressik::proportionToTime (p)));
    }
    else
    {
        stepNote (direction);
    }
    hovered = true;
    repaint();
    showBubble();
}

void RightTimeKnob::beginTyping()
{
    auto* parent = typingField.getParentComponent();
    // Needs a parent from attachEntryTo and time mode; notes cannot be typed.
    if (parent == nullptr || ! isTimeMode())
        return;
    hovered = false;
    bubble.hideFor (this);
    const auto text = valueText();
    // Text width plus 22 px, but at least 64: a 30 px text gives 64 and a 50 px text gives 72. The
    // box is then centred on the bubble anchor.
    const float width = juce::jmax (typingField.getFont().getStringWidthFloat (text) + 22.0f, 64.0f);
    typingField.setBounds (juce::Rectangle<float> (bubbleAnchor.x - width / 2.0f, bubbleAnchor.y - 10.0f, width, 20.0f).toNearestInt());
    typingField.setText (text, juce::dontSendNotification);
    typingField.setVisible (true);
    typingField.toFront (false);
    typingField.grabKeyboardFocus();
    typingField.selectAll();
    // The field may be open already. The old listener must leave the parent before the assignment
    // below destroys it.
    if (clickAway != nullptr)
        parent->removeMouseListener (clickAway.get());
    clickAway = std::make_unique<FieldClickAway> (typingField, [this] { closeTyping(); });
    // The true asks for events from nested children as well, so a press on another control in the
    // parent also closes the field.
    parent->addMouseListener (clickAway.get(), true);
}

// Removes the listener from the parent but does not destroy it: this can run from inside the
// listener's own callback, which must outlive the call. The object is replaced at the next
// beginTyping or freed in the destructor. A second call, such as from the focus loss that follows
// hiding, changes nothing.
void RightTimeKnob::closeTyping()
{
    if (auto* parent = typingField.getParentComponent(); parent != nullptr && clickAway != nullptr)
        parent->removeMouseListener (clickAway.get());
    typingField.setVisible (false);
}

void RightTimeKnob::textEditorReturnKeyPressed (juce::TextEditor&)
{
    const auto text = typingField.getText().trim();
    closeTyping();
    // The mode is checked again because it may have changed while the field was open. Empty text,
    // or text that does not parse to a finite number, leaves the time as it was.
    if (text.isNotEmpty() && isTimeMode())
    {
        const float v = bressik::parseTimeText (text, getTimeMs());
        if (std::isfinite (v))
            setTimeMs (juce::jlimit (1.0f, 3500.0f, v));
    }
    refresh();
}

// Escape and loss of focus close the field without reading it; only Return stores the text.
void RightTimeKnob::textEditorEscapeKeyPressed (juce::TextEditor&) { closeTyping(); }
void RightTimeKnob::textEditorFocusLost (juce::TextEditor&) { closeTyping(); }

bool RightTimeKnob::hitTest (int x, int y) { return insideKnob (*this, x, y, diameter); }

void RightTimeKnob::paint (juce::Graphics& g)
{
    const float p = isTimeMode() ? (float) bressik::timeToProportion (getTimeMs())
                                 : juce::jlimit (0.0f, 1.0f, (float) getNoteIndex() / 19.0f);
    paintKnob (g, *this, body, diameter, p);
}

// ---------------------------------------------------------------------------------------------
ChickenHeadSelector::ChickenHeadSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble,
                                          juce::Point<float> anchor, float diameter, float sweep, juce::StringArray names)
    : ParamControl (parameter, valueBubble, anchor), knobDiameter (diameter), halfSweep (sweep), labels (std::move (names))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// The knob sits 9 px below the middle of the component, which leaves more room for the labels
// above it.
juce::Point<float> ChickenHeadSelector::knobCentre() const noexcept { return { (float) getWidth() / 2.0f, (float) getHeight() / 2.0f + 9.0f }; }

// Spreads the positions evenly from -halfSweep to +halfSweep, with 0 pointing up and positive
// angles clockwise. Five labels and a half sweep of 1 give -1, -0.5, 0, 0.5 and 1. With fewer than
// two labels it returns 0, which avoids dividing by zero.
float ChickenHeadSelector::positionAngle (int i) const noexcept
{
    const int n = labels.size();
    return n < 2 ? 0.0f : halfSweep * 2.0f / (float) (n - 1) * (float) i - halfSweep;
}

// Labels stand 17 px outside the knob's edge, plus up to 6 px sideways to clear text that lies
// beside it. For a radius of 20, the label straight up is 37 px away and one at a right angle 43
// px.
juce::Point<float> ChickenHeadSelector::labelCentre (int i) const noexcept
{
    const auto c = knobCentre();
    const float r = knobDiameter / 2.0f, a = positionAngle (i);
    return { c.x + (r + 17.0f + 6.0f * std::abs (std::sin (a))) * std::sin (a), c.y - (r + 17.0f) * std::cos (a) };
}

// The inner jmax keeps the upper limit at 0 when there are no labels, since jlimit needs its
// limits in order.
int ChickenHeadSelector::currentIndex() const noexcept { return juce::jlimit (0, juce::jmax (0, labels.size() - 1), juce::roundToInt (value)); }

// Returns -1 when no label is near; where two reaches overlap, the lower index wins.
int ChickenHeadSelector::labelAt (juce::Point<float> p) const noexcept
{
    for (int i = 0; i < labels.size(); ++i)
        if (p.getDistanceFrom (labelCentre (i)) < labelReach)
            return i;
    return -1;
}

void ChickenHeadSelector::select (int index)
{
    setValueAsCompleteGesture ((float) juce::jlimit (0, juce::jmax (0, labels.size() - 1), index));
}

void ChickenHeadSelector::mouseDown (const juce::MouseEvent& e)
{
    // A press on a label picks it at once and starts no drag, so moving afterwards does not change
    // the choice.
    if (const int label = labelAt (e.position); label >= 0)
    {
        select (label);
        showBubble();
        dragging = false;
        return;
    }
    dragging = true;
    dragAccumulator = 0.0f;
    lastDragY = e.position.y;
}

void ChickenHeadSelector::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    dragAccumulator -= e.position.y - lastDragY;
    lastDragY = e.position.y;
    // One position per 18 px, remainder kept: 40 px up moves two positions and leaves 4. Each step
    // is a complete gesture, so no gesture stays open during the drag.
    while (std::abs (dragAccumulator) >= selectorStepPixels)
    {
        const int s = dragAccumulator > 0.0f ? 1 : -1;
        dragAccumulator -= selectorStepPixels * (float) s;
        select (currentIndex() + s);
        showBubble();
    }
}

void ChickenHeadSelector::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    showBubble();
}

void ChickenHeadSelector::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double click on a label has already chosen it with its presses, so the reset applies only
    // elsewhere.
    if (labelAt (e.position) < 0)
        resetToDefault();
}

void ChickenHeadSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const int direction = wheelDirection (wheel);
    if (direction == 0)
        return;
    select (currentIndex() + direction);
    hovered = true;
    showBubble();
}

void ChickenHeadSelector::paint (juce::Graphics& g)
{
    const auto c = knobCentre();
    const float r = knobDiameter / 2.0f;
    const int s = currentIndex();
    const juce::Colour cream (creamText);
    for (int i = 0; i < labels.size(); ++i)
    {
        const float a = positionAngle (i);
        const bool selected = i == s;
        g.setColour (cream.withAlpha ((juce::uint8) (selected ? 0xff : 0xbf)));
        g.drawLine (juce::Line<float> (pointOnCircle (c.x, c.y, r + 3.0f, a), pointOnCircle (c.x, c.y, r + 8.0f, a)), selected ? 2.0f : 1.4f);
        const auto l = labelCentre (i);
        const float height = selected ? 13.0f : 12.5f;
        // The dark copy is drawn first, slightly down and to the right, and serves as the label's
        // shadow.
        qmfx::ui::drawCentredText (g, labels[i], l.x + 0.7f, l.y + 0.9f, height, juce::Colours::black.withAlpha ((juce::uint8) 0x61), 0.06f);
        qmfx::ui::drawCentredText (g, labels[i], l.x, l.y, height, selected ? cream : cream.withAlpha ((juce::uint8) 0xcc), 0.06f);
    }

    juce::Path bodyPath;
    bodyPath.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    qmfx::ui::drawPathShadow (g, bodyPath, 1.0f, 1.8f, 2.5f, 0.42f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff34312e), c.x - r, c.y - r, juce::Colour (0xff060606), c.x + r, c.y + r, false));
    g.fillPath (bodyPath);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xd9));
    g.strokePath (bodyPath, juce::PathStrokeType (0.8f));

    const float angle = positionAngle (s);
    // d points along the pointer and q across it, to its right; at angle 0 they are (0, -1) and
    // (1, 0). Building the head from these two turns it without a transform.
    const juce::Point<float> d (std::sin (angle), -std::cos (angle)), q (std::cos (angle), std::sin (angle));
    // T is the tip and Q the tail; e and b below are the half widths at tail and tip. For a radius
    // of 20 the tip lies 21.6 px ahead, the tail 15.6 px behind, and the half widths are 9.2 and
    // 3.2.
    const auto T = c + d * (1.08f * r), Q = c - d * (0.78f * r);
    const float e = 0.46f * r, b = 0.16f * r;
    juce::Path head;
    // Runs from the right of the tip down to the tail, around it, up the left side and over the
    // rounded tip. The order matters, as each curve starts where the last one ended.
    head.startNewSubPath (T + q * b);
    head.quadraticTo (c + q * (1.05f * e), Q + q * e);
    head.quadraticTo (Q - d * (0.9f * e), Q - q * e);
    head.quadraticTo (c - q * (1.05f * e), T - q * b);
    head.quadraticTo (T + d * (1.4f * b), T + q * b);
    head.closeSubPath();
    qmfx::ui::drawPathShadow (g, head, 1.0f, 1.6f, 2.0f, 0.42f);
    // The gradient uses the knob's fixed corners, not d and q, so the light keeps coming from the
    // top left as the head turns.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3835), c.x - r, c.y - r, juce::Colour (0xff0a0909), c.x + r, c.y + r, false));
    g.fillPath (head);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x24));
    g.strokePath (head, juce::PathStrokeType (0.9f));
    // Narrower than the pale stroke beneath it, so about 0.2 px of that stays visible on each
    // side.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb2));
    g.strokePath (head, juce::PathStrokeType (0.5f));
    g.setColour (cream);
    // The line starts just ahead of the centre and stops 2.5 px short of the tip: from 1 to 19.1
    // px for a radius of 20.
    g.drawLine (juce::Line<float> (c + d * (0.05f * r), c + d * (1.08f * r - 2.5f)), 2.0f);
}
} // namespace bressik::ui
