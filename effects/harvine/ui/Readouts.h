#pragma once

#include "framework/ui/ParamControl.h"

#include <functional>

/** The equalizer's small displays: glowing value windows, drum counters, jewel LEDs and the amber
    lamp beside the power lever. Message thread only. */
namespace harvine::ui
{
/** The parameter's value text in a glowing window under its knob (only while powered), under a
    glass sheen. A click is handed to onClick (the editor opens the typing field). */
class ValueWindow : public qmfx::ui::ParamControl
{
public:
    ValueWindow (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble);

    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    bool powered = true;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

/** A short text one character per dark drum cell (at least four cells' pitch), centred. */
class DrumCounter : public juce::Component
{
public:
    DrumCounter();

    std::function<void()> onClick;

    /** Stores the text and repaints only when it differs from the shown one. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    /** The pitch of one cell for the current width and text. */
    float cellPitch() const noexcept;
    int cellCount() const noexcept { return std::max (text.length(), 1); }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::String text;
};

/** A small round jewel LED of any colour, dim when unlit. */
class Led : public juce::Component
{
public:
    Led (juce::Colour colour, float size);

    std::function<void()> onClick;
    const juce::Colour colour;
    const float size;
    bool lit = false;

    void setLit (bool shouldLight);
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

/** The knurled amber indicator lamp; its level 0..1 sets the lens and glow. Ignores the mouse. */
class UmbrelLamp : public juce::Component
{
public:
    UmbrelLamp();

    /** Clamped to 0..1; stored and repainted only when it moves by more than 0.004. */
    void setLevel (float newLevel);
    float getLevel() const noexcept { return level; }

    void paint (juce::Graphics&) override;

private:
    float level = 1.0f;
};
} // namespace harvine::ui
