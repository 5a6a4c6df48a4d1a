#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qmfx::ui
{
/** The finish of a bat-handle toggle lever: one geometry (a bushing ring, a tapered shaft with a
    rounded heel, a pivot ball and a ball tip), each product's own metal. */
struct BatLeverLook
{
    juce::Colour ringLight, ringDark;
    /** A light arc across the top of the ring. */
    bool ringHighlight = false;
    juce::Colour pivotLight, pivotDark;
    /** A mid stop at 0.5 of the pivot ball's radial fill, when set. */
    bool pivotMidStop = false;
    juce::Colour pivotMid;
    /** A dark shade over the pivot ball's upper left and a small light spot. */
    bool pivotShade = false;
    juce::Colour shaftEdge, shaftLight, shaftMid;
    juce::Colour tipLight, tipMid, tipDark;
    juce::uint8 tipHighlightAlpha = 0xb2;
};

/** The lever about its pivot (x, y) at `angle` (radians clockwise from straight up), its tip ball
    at 0.6 x `length`, every width times `scale`; the drop shadow falls with the silhouette. */
void drawBatLever (juce::Graphics& g, float x, float y, float angle, float length, float scale, const BatLeverLook& look);
} // namespace qmfx::ui
