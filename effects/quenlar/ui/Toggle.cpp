/*
 * Draws a two-position lever switch and turns a mouse press on it into a change of its parameter.
 * Painting puts the nut down first and the lever over it, both about the component's centre, and
 * takes the angle from the control's current value alone, so no in-between position is drawn. The
 * lever's colours come from one shared look that is built once and reused by every paint.
 */
#include "effects/quenlar/ui/Toggle.h"

#include "effects/quenlar/ui/Shading.h"
#include "framework/ui/BatLever.h"
#include "framework/ui/LeverNut.h"
#include "framework/ui/ToggleClick.h"

namespace quenlar::ui
{
namespace
{
constexpr float leverLength = 24.84f, leverScale = 0.851852f;

// The pivot ball's shades: darkened by 0.55 with the saturation at 0.85.
juce::Colour pivotShade (juce::Colour c)
{
    // Darkening comes first, so the 0.85 applies to the saturation of the darkened colour, not of
    // `c`.
    const auto d = darkened (c, 0.55f);
    return d.withSaturation (juce::jmin (1.0f, d.getSaturation() * 0.85f));
}

const qmfx::ui::BatLeverLook& look()
{
    // Built by the first call and kept until the program ends, so the returned reference stays
    // valid and later paints cost no setup.
    static const qmfx::ui::BatLeverLook finish = []
    {
        const juce::Colour steel (0xff6e6e75), mid (0xffd8d8de);
        qmfx::ui::BatLeverLook l;
        l.ringLight = juce::Colours::white;
        l.ringDark = juce::Colour (0xff5b5b61);
        l.ringHighlight = true;
        l.pivotLight = pivotShade (juce::Colours::white);
        l.pivotDark = pivotShade (steel);
        l.pivotMidStop = true;
        l.pivotMid = pivotShade (mid);
        l.pivotShade = true;
        l.shaftEdge = steel;
        l.shaftLight = juce::Colours::white;
        l.shaftMid = mid;
        l.tipLight = juce::Colours::white;
        l.tipMid = mid;
        l.tipDark = juce::Colour (0xff76767e);
        l.tipHighlightAlpha = 0x8c;
        return l;
    }();
    return finish;
}
} // namespace

void drawToggleLever (juce::Graphics& g, float cx, float cy, float angle, float length, float scale)
{
    qmfx::ui::drawBatLever (g, cx, cy, angle, length, scale, look());
}

void Toggle::mouseDown (const juce::MouseEvent&) { qmfx::ui::toggleClick (*this); }

bool Toggle::hitTest (int x, int y)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    // Lower edges count and upper edges do not, which makes the area exactly 30 by 54: in a
    // component 40 wide, x from 5 to 34 hits. Clicks outside it go to whatever lies behind.
    return (float) x >= cx - 15.0f && (float) x < cx + 15.0f && (float) y >= cy - 27.0f && (float) y < cy + 27.0f;
}

void Toggle::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    qmfx::ui::drawLeverNut (g, cx, cy);
    // Only a value above 0.5 counts as on; exactly 0.5 draws the lever down.
    drawToggleLever (g, cx, cy, value > 0.5f ? 0.0f : juce::MathConstants<float>::pi, leverLength, leverScale);
}

std::unique_ptr<Toggle> makeToggle (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor)
{
    auto toggle = std::make_unique<Toggle> (parameter, bubble, bubbleAnchor);
    toggle->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    return toggle;
}
} // namespace quenlar::ui
