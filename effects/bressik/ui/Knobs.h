#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/ParamControl.h"
#include "framework/ui/ValueEntry.h"

#include <functional>
#include <memory>

namespace bressik::ui
{
/** Direction of a wheel event: +1, -1 or 0 (deltaY, or deltaX when that is 0; reversed events
    negated). */
int wheelDirection (const juce::MouseWheelDetails& wheel) noexcept;

/** The delay's copper knob on one parameter: 250 px of vertical drag cover the range (2000 with
    shift), ctrl or alt resets, the wheel steps 0.01 (0.002), a double-click opens the value
    entry. The cut knobs carry four drag hooks for the filter link. */
class CopperKnob : public qmfx::ui::ParamControl
{
public:
    CopperKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor, float diameter);

    std::function<void()> onDragStart, onDragEnd;
    std::function<float (float)> constrainDragValue;
    std::function<void (float, float)> onDragValueChanged;
    qmfx::ui::ValueEntry* valueEntry = nullptr;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    float proportionOf (float plain) const;
    float diameter;
    float dragProportion = 0.0f, lastDragY = 0.0f;
    bool resetClick = false;
    qmfx::ui::ArtworkCache body;
};

/** The main time knob: milliseconds on "time" when "sync" is MS, else the note division on
    "note" (one division per 12 px of drag). */
class TimeKnob : public juce::Component
{
public:
    TimeKnob (juce::RangedAudioParameter& time, juce::RangedAudioParameter& note, juce::RangedAudioParameter& sync,
              qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor, float diameter);

    qmfx::ui::ValueEntry* valueEntry = nullptr;
    bool isMsMode() const noexcept { return juce::roundToInt (syncValue) == 2; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void showBubble();

private:
    juce::RangedAudioParameter& active() const noexcept { return isMsMode() ? timeParam : noteParam; }
    juce::ParameterAttachment& activeAttachment() noexcept { return isMsMode() ? timeAttachment : noteAttachment; }
    void changed();
    void setNote (int index, bool asPartOfGesture);

    juce::RangedAudioParameter &timeParam, &noteParam, &syncParam;
    qmfx::ui::ValueBubble& bubble;
    juce::Point<float> bubbleAnchor;
    float diameter;
    float timeValue = 375.0f, noteValue = 11.0f, syncValue = 0.0f;
    bool hovered = false, dragging = false, resetClick = false;
    float dragProportion = 0.0f, lastDragY = 0.0f, noteDragAccumulator = 0.0f;
    qmfx::ui::ArtworkCache body;
    juce::ParameterAttachment timeAttachment, noteAttachment, syncAttachment;
};

/** The right-channel time knob of the dual mode: bound to the editor's callbacks, with its own
    typing field (closed by Escape, focus loss or a click elsewhere on the panel). */
class RightTimeKnob : public juce::Component, private juce::TextEditor::Listener
{
public:
    RightTimeKnob (std::function<bool()> isTimeMode, std::function<float()> getTimeMs, std::function<void (float)> setTimeMs,
                   std::function<int()> getNoteIndex, std::function<void (int)> setNoteIndex, qmfx::ui::ValueBubble& bubble,
                   juce::Point<float> anchor, float diameter);
    ~RightTimeKnob() override;

    /** The typing field becomes a hidden child of `parent`. */
    void attachEntryTo (juce::Component& parent);
    juce::TextEditor& getTypingField() noexcept { return typingField; }
    juce::String valueText() const;
    void beginTyping();
    void closeTyping();
    void showBubble();
    bool isHovered() const noexcept { return hovered; }
    bool isDragging() const noexcept { return dragging; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void refresh();
    void stepNote (int step);

    std::function<bool()> isTimeMode;
    std::function<float()> getTimeMs;
    std::function<void (float)> setTimeMs;
    std::function<int()> getNoteIndex;
    std::function<void (int)> setNoteIndex;
    qmfx::ui::ValueBubble& bubble;
    juce::Point<float> bubbleAnchor;
    float diameter;
    bool hovered = false, dragging = false, resetClick = false;
    float dragProportion = 0.0f, lastDragY = 0.0f, noteDragAccumulator = 0.0f;
    juce::TextEditor typingField;
    std::unique_ptr<juce::MouseListener> clickAway;
    qmfx::ui::ArtworkCache body;
};

/** The typing field's style (family font 13 px, cream on near black, amber outline). */
void styleTimeEntry (juce::TextEditor& field);

/** A chicken-head selector on a choice parameter: a click near a label selects it, drags step
    every 18 px, the wheel steps one position, a double-click elsewhere resets. Later products
    reuse its mouseUp. */
class ChickenHeadSelector : public qmfx::ui::ParamControl
{
public:
    ChickenHeadSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor,
                         float knobDiameter, float halfSweep, juce::StringArray labels);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    float positionAngle (int index) const noexcept;
    juce::Point<float> labelCentre (int index) const noexcept;
    juce::Point<float> knobCentre() const noexcept;
    int currentIndex() const noexcept;
    /** The label within 13 px of a point, or -1. */
    int labelAt (juce::Point<float> p) const noexcept;

private:
    void select (int index);
    float knobDiameter, halfSweep;
    juce::StringArray labels;
    float dragAccumulator = 0.0f, lastDragY = 0.0f;
};
} // namespace bressik::ui
