#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/LitButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The satin-chrome push button and indicator lamp of the compressor family's later panels. A
    product sets its chrome and caption size through a `ChromeSwitchLook`; everything else (the
    lens, halo, hot spot, gloss, lamp glow and hit area) is the same everywhere. Message thread
    only. */
namespace qmfx::ui
{
/** White at the start, `mid` at 0.45, `dark` at the end. */
struct ChromeStops
{
    juce::Colour mid, dark;
};

juce::ColourGradient chromeGradient (float x1, float y1, float x2, float y2, const ChromeStops& stops);

/** Each of red, green and blue moved towards white: 255 - (255 - c) * keep; alpha kept. */
juce::Colour towardsWhite (juce::Colour c, float keep);
/** Red, green and blue scaled; alpha kept. */
juce::Colour scaled (juce::Colour c, float factor);

struct ChromeSwitchLook
{
    ChromeStops chrome;
    float captionHeight = 12.0f;
};

/** A push button with a coloured lens that lights while its parameter is on: the framework's lit
    button (a click flips it as one complete gesture) in chrome with a caption; the button
    rectangle grown by 4 px takes clicks. */
class ChromeLitButton : public LitButton
{
public:
    ChromeLitButton (juce::RangedAudioParameter& parameter, ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                     float width, float height, juce::Colour colour, juce::String caption, const ChromeSwitchLook& look);

    float width, height;
    float glow = 1.0f;
    juce::Colour colour;
    juce::String caption;
    const ChromeSwitchLook look;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    ArtworkCache face; // shadow, chrome face and well: the same in every state
};

/** A round chrome-bezelled indicator lamp; `level` 0..1 is how lit it is. Never takes the mouse. */
class ChromeLamp : public juce::Component
{
public:
    ChromeLamp (float size, juce::Colour centreColour, juce::Colour rimColour, juce::Colour offColour,
                const ChromeStops& chrome);

    float size;
    float level = 0.0f;
    juce::Colour centreColour, rimColour, offColour;
    const ChromeStops chrome;

    void paint (juce::Graphics&) override;

private:
    ArtworkCache bezel; // shadow and chrome bezel
};
} // namespace qmfx::ui
