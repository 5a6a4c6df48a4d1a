#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/ChromeLever.h"
#include "framework/ui/ChromeSwitches.h"
#include "framework/ui/RockerSwitch.h"

#include <array>

#include <functional>
#include <memory>

/** The multiband compressor's switches: a lit push button, a chrome toggle lever, a two-way
    momentary rocker with auto-repeat and an indicator lamp. Small siblings, read together. */
namespace tavrik::ui
{
/** A push button with a coloured lens that lights while its parameter is on: the framework's
    chrome lit button in the compressor's chrome with a 12 px caption. */
class LitButton : public qmfx::ui::ChromeLitButton
{
public:
    LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
               float width, float height, juce::Colour colour, juce::String caption);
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

/** A momentary two-way switch (qmfx::ui::RockerSwitch: one step at the press, then, while held, one
    after 400 ms and one every 80 ms) in the compressor's dress. */
class Rocker : public qmfx::ui::RockerSwitch
{
public:
    void paint (juce::Graphics&) override;

private:
    void paintHalf (juce::Graphics& g, juce::Rectangle<float> half, bool pressed, bool upper) const;
    qmfx::ui::ArtworkCache body; // shadow, chrome body and well
};

/** An indicator lamp; `level` 0..1 is how lit it is. The framework's chrome lamp in the
    compressor's chrome. Never takes the mouse. */
class Lamp : public qmfx::ui::ChromeLamp
{
public:
    Lamp (float size, juce::Colour centreColour, juce::Colour rimColour, juce::Colour offColour);
};
} // namespace tavrik::ui
