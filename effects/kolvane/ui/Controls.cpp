/*
 * Draws the equalizer's controls and turns mouse input on some of them into parameter changes. The
 * knob, lever, button and wheel are bound to a parameter through framework base classes and paint
 * from its current value. The page key and the value window are plain components that paint from
 * stored state, which their owner pushes in through setState and refresh; those two repaint only
 * on a visible change. The knob keeps its costly body as an image and draws just the moving dot
 * live, and the lit factor dims the coloured parts of the knob, key and window.
 */
#include "effects/kolvane/ui/Controls.h"

#include "effects/kolvane/ui/ControlDrawing.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace kolvane::ui
{
namespace
{
const juce::Colour amber { 0xffffc23a };

// Returns a path rather than filling directly, so that one outline can serve the shadow, the fill
// and the stroke.
juce::Path roundedRect (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

void drawText (juce::Graphics& g, const juce::String& text, float cx, float cy, float height, juce::Colour colour, float kerning)
{
    qmfx::ui::drawCentredText (g, text, cx, cy, height, colour, kerning, false);
}
} // namespace

// ---------------------------------------------------------------------------------------------

AnoKnob::AnoKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float diameterIn,
                  juce::Colour accent)
    : StepKnob (parameter, valueBubble, anchor, diameterIn), accentColour (accent)
{
}

// Draws the parts that do not depend on the value, which is why one image can serve each position
// of the knob. The transform lets the code below work in component units while the pixels are laid
// down at scale s.
juce::Image AnoKnob::renderBody (float s) const
{
    auto image = qmfx::ui::makeArtworkImage ((float) getWidth(), (float) getHeight(), s);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (s));
    const auto c = getLocalBounds().toFloat().getCentre();
    // r is the skirt's radius and rr the face's: a diameter of 100 gives 50 and 39.
    const float cx = c.x, cy = c.y, r = diameter / 2.0f, rr = 0.78f * r;

    // The literal has no alpha byte, so it would be fully transparent without withAlpha. The disc
    // reaches 2.5 px past the skirt and forms a dark seat around it.
    g.setColour (juce::Colour (0x0a1022).withAlpha ((juce::uint8) 0xa6));
    g.fillEllipse (cx - r - 2.5f, cy - r - 2.5f, 2 * r + 5, 2 * r + 5);
    juce::Path skirt;
    skirt.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
    qmfx::ui::drawPathShadow (g, skirt, 3.0f, 5.0f, 7.0f, 0.55f);
    juce::ColourGradient skirtFill (juce::Colour (0xffeef1f3), cx - 0.8f * r, cy - 0.9f * r, juce::Colour (0xff5d646b), cx + 0.75f * r,
                                    cy + 0.85f * r, false);
    skirtFill.addColour (0.45, juce::Colour (0xffb9c0c6));
    g.setGradientFill (skirtFill);
    g.fillPath (skirt);
    for (int i = 0; i < 90; ++i)
    {
        const float a = juce::degreesToRadians (4.0f * (float) i);
        g.setColour ((i % 2 == 0 ? juce::Colours::white : juce::Colours::black).withAlpha ((juce::uint8) 9));
        g.drawLine (cx + (rr + 1.5f) * std::sin (a), cy - (rr + 1.5f) * std::cos (a), cx + (r - 0.6f) * std::sin (a),
                    cy - (r - 0.6f) * std::cos (a), 0.5f);
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.strokePath (skirt, juce::PathStrokeType (0.8f));

    // The bezel goes from light at the upper left to dark at the lower right and the face the
    // other way round, which makes the face look sunk into its ring. The face covers all but the
    // outer 1.6 px of the bezel.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, cx - rr, cy - rr, juce::Colour (0xff6c747b), cx + rr, cy + rr, false));
    g.fillEllipse (cx - rr - 1.6f, cy - rr - 1.6f, 2 * rr + 3.2f, 2 * rr + 3.2f);
    juce::Path face;
    face.addEllipse (cx - rr, cy - rr, 2 * rr, 2 * rr);
    juce::ColourGradient faceFill (juce::Colour (0xff7d858c), cx - 0.7f * rr, cy - 0.7f * rr, juce::Colour (0xffe3e7ea), cx + 0.75f * rr,
                                   cy + 0.8f * rr, false);
    faceFill.addColour (0.5, juce::Colour (0xffadb4ba));
    g.setGradientFill (faceFill);
    g.fillPath (face);
    // Turned grooves on the face. The radius grows by 1.1 and the fmod test passes every second
    // step, so the rings lie 2.2 px apart. For rr = 39 the loop starts at 4.68 (remainder 0.28,
    // drawn), then 5.78 (1.38, skipped), then 6.88 (0.28, drawn).
    for (float rho = 0.12f * rr; rho < rr; rho += 1.1f)
        if (std::fmod (rho, 2.2f) < 1.1f)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 13));
            g.drawEllipse (cx - rho, cy - rho, 2 * rho, 2 * rho, 0.45f);
        }
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x47), cx + 0.35f * rr, cy + 0.45f * rr,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), cx + 0.9f * rr, cy + 0.9f * rr, true));
    g.fillPath (face);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.strokePath (face, juce::PathStrokeType (0.6f));
    return image;
}

void AnoKnob::paint (juce::Graphics& g)
{
    // The floor of 0.25 keeps the body image from being rendered at a vanishing scale.
    const float s = std::max (0.25f, qmfx::ui::devicePixelScale (g));
    if (qmfx::ui::artworkNeedsRender (cachedBody, cachedScale, s))
    {
        cachedBody = renderBody (s);
        cachedScale = s;
    }
    // Uses the scale the image was rendered at, not s, because the two may differ slightly while
    // the cached image is still accepted. cachedBody and cachedScale must therefore change
    // together.
    qmfx::ui::drawArtworkImage (g, cachedBody, cachedScale);

    const auto c = getLocalBounds().toFloat().getCentre();
    const float theta = pointerAngle();
    // d is the dot's radius, at least 2.4 px, a floor that takes over below a diameter of 32.
    // reach keeps the dot 2.2 px inside the face: for a diameter of 100, d is 7.5, the face radius
    // 39 and reach 29.3, so the dot ends at 36.8.
    const float d = std::max (0.075f * diameter, 2.4f);
    const float reach = 0.78f * diameter / 2.0f - d - 2.2f;
    const juce::Point<float> dot (c.x + reach * std::sin (theta), c.y - reach * std::cos (theta));
    g.setColour (juce::Colour (0xff1b1f24));
    g.fillEllipse (dot.x - d, dot.y - d, 2 * d, 2 * d);
    // Maps lit to a brightness from 0.35 to 1, so the dot stays visible even at 0. With the
    // powered-off value of 0.35 the factor is about 0.58.
    const auto light = accentColour.withMultipliedBrightness (lit * 0.65f + 0.35f);
    g.setGradientFill (juce::ColourGradient (light.brighter (lit * 0.5f), dot.x + 0.2f * d, dot.y + 0.25f * d, light.darker (0.6f),
                                             dot.x - d, dot.y - d, true));
    g.fillEllipse (dot.x - 0.72f * d, dot.y - 0.72f * d, 1.44f * d, 1.44f * d);
    juce::Path rim;
    // JUCE measures arc angles clockwise from the top, so 1.9 to 4.1 radians covers the underside
    // of the dot, and the bright lower rim makes it look recessed.
    rim.addCentredArc (dot.x, dot.y, d, d, 0.0f, 1.9f, 4.1f, true);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (rim, juce::PathStrokeType (0.6f));
}

// ---------------------------------------------------------------------------------------------

ChromeLever::ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float upValue)
    : qmfx::ui::ChromeLever (parameter, valueBubble, anchor, upValue, ClickBubble::always)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// The lever has just two poses, straight up and straight down, with no movement between them. The
// base must come first, since the lever's collar and shaft lie over the mount.
void ChromeLever::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    drawLeverBase (g, c.x, c.y, 1.0f);
    drawLever (g, c.x, c.y, isUp() ? 0.0f : juce::MathConstants<float>::pi, 22.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------

LitButton::LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float widthIn,
                      float heightIn, juce::Colour lamp, juce::String captionText)
    : qmfx::ui::ChromeLitButton (parameter, valueBubble, anchor, widthIn, heightIn, lamp, std::move (captionText),
                                 qmfx::ui::ChromeSwitchLook { chromeStops, 24.0f })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// ---------------------------------------------------------------------------------------------

DetentWheel::DetentWheel (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                          juce::StringArray labelTexts)
    : ParamControl (parameter, valueBubble, anchor), labels (std::move (labelTexts))
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

// Centres the column of labels vertically, so it follows the component's height. Three labels in a
// height of 100 have their centres at 22, 50 and 78.
float DetentWheel::labelY (int k) const
{
    return (float) getHeight() / 2.0f - (float) (labels.size() - 1) * labelPitch / 2.0f + labelPitch * (float) k;
}

// Treats the parameter's plain value as an index into labels, so its range has to start at 0 and
// match the list. The target is clamped, and a step past either end changes nothing and sends
// nothing to the host: with three labels at index 2, a delta of 1 stays at 2.
void DetentWheel::step (int delta)
{
    const int current = juce::roundToInt (value);
    const int target = juce::jlimit (0, labels.size() - 1, current + delta);
    if (target != current)
        setValueAsCompleteGesture ((float) target);
}

void DetentWheel::mouseDown (const juce::MouseEvent& e)
{
    // Drags are measured from the press, so the step made by the press itself does not count
    // towards the first dragStep.
    lastDragY = e.position.y;
    dragging = true;
    if (e.position.x < wheelRight)
    {
        step (e.position.y < (float) getHeight() / 2.0f ? -1 : 1);
    }
    else
    {
        // Picks the label nearest to the press, and the first or last one for a press beyond the
        // column. With labels at 22, 50 and 78, a press at y = 70 gives 48 / 28 = 1.71, rounded to
        // index 2. Passing the difference to step reuses its clamping and its single gesture.
        const int k = juce::jlimit (0, labels.size() - 1, juce::roundToInt ((e.position.y - labelY (0)) / labelPitch));
        step (k - juce::roundToInt (value));
    }
    showBubble();
}

// Downward movement raises the index. The reference point jumps to the pointer rather than by
// dragStep, so one event makes at most one step, even if the pointer moved 45 px in it.
void DetentWheel::mouseDrag (const juce::MouseEvent& e)
{
    const float moved = e.position.y - lastDragY;
    if (std::abs (moved) >= dragStep)
    {
        step (moved > 0 ? 1 : -1);
        lastDragY = e.position.y;
    }
}

void DetentWheel::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    showBubble();
}

void DetentWheel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Falls back to the horizontal axis for devices that report only that one. Undoing isReversed
    // makes the direction independent of the system's reversed scrolling setting; a positive delta
    // then moves up the list. The size of the delta is ignored, so each non-zero event is one
    // step.
    float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;
    if (delta != 0.0f)
        step (delta > 0 ? -1 : 1);
}

void DetentWheel::paint (juce::Graphics& g)
{
    const int n = labels.size();
    const int i0 = juce::roundToInt (value);
    const float cy = (float) getHeight() / 2.0f;
    // The slot is 24 px longer than the outermost label centres at each end: three labels give a
    // height of 104 against 56 between first and last. The drum inside it is 8.4 px shorter, which
    // leaves a 4.2 px margin at top and bottom.
    const float wheelHeight = labelPitch * (float) n + 20.0f;
    const float top = cy - wheelHeight / 2.0f;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    g.fillRoundedRectangle (25.9f, top - 0.4f, 33.2f, std::max (0.0f, wheelHeight + 2.4f), 4.0f);
    g.setColour (juce::Colour (0xff060a14));
    g.fillRoundedRectangle (26.6f, top, 30.8f, wheelHeight, 3.5f);
    const float hw = std::max (0.0f, wheelHeight - 8.4f);
    juce::ColourGradient drum (juce::Colour (0xff5d656c), 0.0f, top + 4.2f, juce::Colour (0xff3b4247), 0.0f, top + 4.2f + hw, false);
    drum.addColour (0.42, juce::Colour (0xfff0f3f5));
    drum.addColour (0.55, juce::Colour (0xffc3cad0));
    g.setGradientFill (drum);
    g.fillRoundedRectangle (30.8f, top + 4.2f, 22.4f, hw, 2.5f);
    // Ridges around a turning cylinder: 18 of them, 0.35 radians apart, make about one full turn.
    // Each index shifts them by 0.9 radians, which is no multiple of 0.35, so a step visibly moves
    // the pattern. Ridges with a cosine of 0 or less are on the far side and are skipped. The sine
    // gives the height, crowding ridges towards the ends, and the cosine fades them there from a
    // peak alpha of 89.
    for (int k = 0; k < 18; ++k)
    {
        const float phi = 0.9f * (float) i0 + 0.35f * (float) k;
        if (std::cos (phi) <= 0.0f)
            continue;
        const float ym = top + 4.2f + hw / 2 + hw / 2 * std::sin (phi);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) juce::roundToInt (0.35f * std::cos (phi) * 255)));
        g.drawLine (32.3f, ym, 51.7f, ym, 1.26f);
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (30.8f, top + 4.2f, 22.4f, hw, 2.5f, 0.7f);

    g.setFont (qmfx::ui::familyFont (24.0f, 0.04f, false));
    for (int k = 0; k < n; ++k)
    {
        const float yk = labelY (k);
        if (k == i0)
        {
            // The marker sits in the gap between slot and labels with its tip towards the wheel.
            juce::Path pointer;
            pointer.addTriangle (60.4f, yk, 68.8f, yk - 5.6f, 68.8f, yk + 5.6f);
            g.setColour (amber);
            g.fillPath (pointer);
        }
        g.setColour (juce::Colour (k == i0 ? 0xfff3ead6 : 0xffe0d8c4));
        g.drawText (labels[k], juce::Rectangle<float> (71.2f, yk - 14.0f, (float) getWidth() - 71.2f, 28.0f), juce::Justification::centredLeft,
                    true);
    }
}

// ---------------------------------------------------------------------------------------------

void Rocker::paint (juce::Graphics& g)
{
    // The offsets are half of the 25.2 by 47.6 body, which centres it in the component.
    const auto c = getLocalBounds().toFloat().getCentre();
    const float x = c.x - 12.6f, y = c.y - 23.8f;
    const auto body = roundedRect ({ x, y, 25.2f, 47.6f }, 3.0f);
    qmfx::ui::drawPathShadow (g, body, 1.2f, 2.5f, 3.5f, 0.5f);
    g.setGradientFill (chromeGradient ({ x, y }, { x + 25.2f, y + 47.6f }));
    g.fillPath (body);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (body, juce::PathStrokeType (0.7f));
    g.setColour (juce::Colour (0xff050607));
    g.fillRoundedRectangle (x + 3.4f, y + 3.4f, 18.4f, 40.8f, 2.2f);
    constexpr float arrowScale = 1.4f;
    // direction is 1 while the upper half is held, -1 for the lower one and 0 at rest. Each half
    // is told whether it is the pressed one and whether either is pressed. The halves meet at y +
    // 23.8, where the dark line is drawn last to cover the seam.
    drawHalf (g, { x + 4.2f, y + 4.2f, 16.8f, 19.6f }, direction == 1, true, direction != 0, arrowScale);
    drawHalf (g, { x + 4.2f, y + 23.8f, 16.8f, 19.6f }, direction == -1, false, direction != 0, arrowScale);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.drawLine (x + 5.2f, y + 23.8f, x + 20.0f, y + 23.8f, 0.8f);
}

// ---------------------------------------------------------------------------------------------

PianoKey::PianoKey (juce::String captionText, juce::Colour colour) : caption (std::move (captionText)), keyColour (colour)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Compares lit with the last stored value, and an ignored change is not stored. Small moves
// therefore add up: steps of 0.0004 cause a repaint at the third one.
void PianoKey::setState (bool isSelected, bool isOn, float newLit)
{
    if (isSelected == selected && isOn == on && std::abs (newLit - lit) <= 0.001f)
        return;
    selected = isSelected;
    on = isOn;
    lit = newLit;
    repaint();
}

void PianoKey::mouseDown (const juce::MouseEvent&)
{
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (onClick != nullptr)
        onClick();
}

// JUCE delivers mouseDown for both presses as well, so onClick has already run twice when this is
// called.
void PianoKey::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick != nullptr)
        onDoubleClick();
}

void PianoKey::paint (juce::Graphics& g)
{
    // The key is smaller than the component to leave room for its shadow and glow. The clamps to 0
    // keep a tiny component from producing negative sizes, here and in the tab below.
    const float w = std::max (0.0f, (float) getWidth() - 6.0f), h = std::max (0.0f, (float) getHeight() - 4.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.fillRoundedRectangle (4.0f, 4.5f, w, h, 4.0f);
    // A selected key takes its own colour mixed with a quarter of white and follows lit, from 0.55
    // to 1. An unselected key stays cream and depends on the on flag alone.
    const auto face = selected ? keyColour.interpolatedWith (juce::Colours::white, 0.25f).withMultipliedBrightness (lit * 0.45f + 0.55f)
                               : juce::Colour (0xffe9e3d4).withMultipliedBrightness (on ? 0.92f : 0.55f);
    const float shade = selected ? 0.35f : 0.18f;
    g.setGradientFill (juce::ColourGradient (face.brighter (0.25f), 0.0f, 2.0f, face.darker (shade), 0.0f, h + 2.0f, false));
    g.fillRoundedRectangle (3.0f, 2.0f, w, h, 4.0f);
    if (selected)
    {
        // The glow is a radial gradient from the key's centre that fades out at a radius of h / 2
        // + 10. It is painted over the face but before the outline, tab and caption, which stay
        // crisp.
        const float fx = 3.0f + w / 2, fy = 2.0f + h / 2;
        g.setGradientFill (juce::ColourGradient (keyColour.withAlpha ((juce::uint8) juce::roundToInt (0.55f * lit * 255)), fx, fy,
                                                 keyColour.withAlpha ((juce::uint8) 0), fx, -8.0f, true));
        g.fillRoundedRectangle (-1.0f, -4.0f, w + 8.0f, h + 12.0f, 6.0f);
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.drawRoundedRectangle (3.0f, 2.0f, w, h, 4.0f, 0.8f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8c));
    g.drawLine (7.0f, 3.2f, w - 1.0f, 3.2f, 0.8f);
    // The page's colour tab, 6 px in from each side and 1 px above the key's lower edge. The
    // caption is centred 2 px above the middle of the key to make room for it.
    g.setColour (keyColour.withMultipliedBrightness (on ? 1.0f : 0.45f));
    g.fillRoundedRectangle (9.0f, h - 2.0f, std::max (0.0f, w - 12.0f), 3.0f, 1.5f);
    drawText (g, caption, w / 2 + 3.0f, h / 2, 24.0f, juce::Colour (selected ? 0xff10151e : (on ? 0xff1d2430 : 0xff59606a)), 0.06f);
}

// ---------------------------------------------------------------------------------------------

ValueWindow::ValueWindow (juce::RangedAudioParameter& p) : parameter (p), text (p.getCurrentValueAsText())
{
    setMouseCursor (juce::MouseCursor::IBeamCursor);
}

// Polls the text instead of listening to the parameter, so a change from any source shows up at
// the next call, and the owner has to keep calling it.
void ValueWindow::refresh (float newLit)
{
    const auto now = parameter.getCurrentValueAsText();
    if (now == text && std::abs (newLit - lit) <= 0.001f)
        return;
    text = now;
    lit = newLit;
    repaint();
}

void ValueWindow::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick != nullptr)
        onDoubleClick();
}

void ValueWindow::paint (juce::Graphics& g)
{
    const float w = std::max (0.0f, (float) getWidth() - 6.0f), h = std::max (0.0f, (float) getHeight() - 6.0f);
    // The light rim is a larger rectangle that the dark glass then mostly covers. About 1 px
    // remains at the left and top and 2 px at the right and bottom.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (2.0f, 2.2f, std::max (0.0f, w + 2.8f), std::max (0.0f, h + 2.8f), 3.0f);
    g.setColour (juce::Colour (0xff070809));
    g.fillRoundedRectangle (3.0f, 3.0f, w, h, 2.6f);
    // A faint sheen that fades to nothing at the middle of the glass.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x12), 0.0f, 3.0f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 0.0f, h / 2 + 3.0f, false));
    g.fillRoundedRectangle (4.5f, 4.0f, std::max (0.0f, w - 3.0f), std::max (0.0f, h - 2.0f), 2.0f);
    drawText (g, text, w / 2 + 3.0f, h / 2 + 3.5f, 24.0f, amber.withMultipliedBrightness (lit * 0.65f + 0.35f), 0.03f);
}
} // namespace kolvane::ui
