#pragma once

#include "framework/ui/ParamControl.h"

#include <functional>
#include <memory>

namespace bressik::ui
{
/** A key that lights amber when on: on a switch parameter, or on a pair of editor callbacks for
    the settings that are not parameters. A click toggles it (modifiers ignored); unpowered, it
    never lights. */
class LitKey : public juce::Component
{
public:
    LitKey (juce::RangedAudioParameter& parameter, const juce::String& captionText);
    LitKey (std::function<bool()> getStateIn, std::function<void (bool)> setStateIn, const juce::String& captionText);

    bool isOn() const;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool powered = true;

private:
    juce::RangedAudioParameter* param = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    float value = 0.0f;
    std::function<bool()> getState;
    std::function<void (bool)> setState;
    juce::String caption;
};

/** The "L" and "R" keys choosing the side ping-pong starts on; the right half (its middle
    included) selects "R". */
class LeftRightKeys : public juce::Component
{
public:
    LeftRightKeys (std::function<bool()> getIsRightIn, std::function<void (bool)> setIsRightIn);
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool powered = true;

private:
    std::function<bool()> getIsRight;
    std::function<void (bool)> setIsRight;
};

/** The tap-tempo pad: a tap counts at the press; the small lamp flashes in time (set by the editor). */
class TapPad : public juce::Component
{
public:
    TapPad();
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onTap;
    bool lampLit = false;
    bool pressed = false;
};

/** The power lever on "power": up with a lit lamp when on; a click flips it as one gesture. */
class PowerLever : public qmfx::ui::ParamControl
{
public:
    PowerLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor);
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};
} // namespace bressik::ui
