#pragma once

#include <juce_graphics/juce_graphics.h>

/** The crackle remover's colours and the small colour rules its widgets share. */
namespace ostrel::ui::palette
{
inline const juce::Colour copperDark { 0xff5a2c15 };
inline const juce::Colour copper { 0xffc47a4a };
inline const juce::Colour copperLight { 0xfff5c9a2 };
inline const juce::Colour chromeDark { 0xff4a5258 };
inline const juce::Colour chromeLight { 0xffffffff };
inline const juce::Colour chromeMid { 0xffd9dee2 };
inline const juce::Colour lampOff { 0xff3a2c0a };
inline const juce::Colour amber { 0xffffc234 };
inline const juce::Colour amberLight { 0xffffeaa6 };
inline const juce::Colour warningRed { 0xffb3321f };
inline const juce::Colour overRed { 0xffe0563a };

/** Red, green and blue moved towards white: 255 - (255 - c) x keep. */
juce::Colour towardsWhite (juce::Colour c, float keep);
/** Red, green and blue multiplied by k. */
juce::Colour scaled (juce::Colour c, float k);
/** Red, green and blue of c x 20/31, alpha kept. */
juce::Colour dimColour (juce::Colour c);
} // namespace ostrel::ui::palette

namespace ostrel::ui
{
/** Chrome light at (x1, y1) to chrome dark at (x2, y2) with chrome mid at 0.45. */
juce::ColourGradient chromeGradient (float x1, float y1, float x2, float y2);

/** A round lamp dot of diameter d with glow (brightness 0..1), rim, body and highlight. */
void drawLampDot (juce::Graphics& g, float cx, float cy, float d, float brightness);

/** The chrome lever's plate, nut and hole at (cx, cy). */
void drawLeverBase (juce::Graphics& g, float cx, float cy);

/** The lever's collar, arm and ball; angle 0 points up, pi down. */
void drawLeverArm (juce::Graphics& g, float cx, float cy, float angle, float length);
} // namespace ostrel::ui
