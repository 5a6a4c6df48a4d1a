#pragma once

#include "framework/ui/ChromeLever.h"
#include "framework/ui/LitButton.h"
#include "framework/ui/ArtworkCache.h"

#include <array>

#include <functional>
#include <memory>

/** The multiband compressor's switches: a lit push button, a chrome toggle lever, a two-way
    momentary rocker with auto-repeat and an indicator lamp. Small siblings, read together. */
namespace tavrik::ui
{
/** A push button with a coloured lens that lights while its parameter is on: the framework's lit
    button (the breath remover's: a click flips it as one complete gesture) in chrome with a caption. */
class LitButton : public qmfx::ui::LitButton
{
public:
    LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
               float width, float height, juce::Colour colour, juce::String caption);

    float width, height;
    float glow = 1.0f;
    juce::Colour colour;
    juce::String caption;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    qmfx::ui::ArtworkCache face; // shadow, chrome face and well: the same in every state
};

/** A toggle lever, thrown up while the parameter sits at `onValue`: the framework's lever (the
    breath remover's: a click flips it as one complete gesture and shows the bubble) in the
    compressor's chrome. */
class ChromeLever : public qmfx::ui::ChromeLever
{
public:
    ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                 float onValue);

    void paint (juce::Graphics&) override;

private:
    std::array<qmfx::ui::ArtworkCache, 2> poses; // down, up: the lever with its mount and shadows
};

std::unique_ptr<ChromeLever> makeChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble,
                                              juce::Point<float> bubbleAnchor, float onValue);

/** A momentary two-way switch: one step at the press, then, while held, one after 400 ms and one
    every 80 ms. */
class Rocker : public juce::Component, public juce::Timer
{
public:
    Rocker();
    ~Rocker() override;

    std::function<void (int direction)> onStep;
    int direction = 0;
    int ticks = 0;

    static constexpr int repeatMs = 80;
    static constexpr int firstRepeatTick = 5;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;
    void paint (juce::Graphics&) override;

private:
    void paintHalf (juce::Graphics& g, juce::Rectangle<float> half, bool pressed, bool upper) const;
    qmfx::ui::ArtworkCache body; // shadow, chrome body and well
};

/** An indicator lamp; `level` 0..1 is how lit it is. Never takes the mouse. */
class Lamp : public juce::Component
{
public:
    Lamp (float size, juce::Colour centreColour, juce::Colour rimColour, juce::Colour offColour);

    float size;
    float level = 0.0f;
    juce::Colour centreColour, rimColour, offColour;

    void paint (juce::Graphics&) override;

private:
    qmfx::ui::ArtworkCache bezel; // shadow and chrome bezel
};
} // namespace tavrik::ui
