/*
 * Turns presses on the panel's keys, tap pad and power lever into value changes, and draws each
 * control about the centre of its own bounds. The amber key has two back ends: a parameter
 * attachment that keeps a local copy of the value, or a pair of callbacks asked afresh at each
 * paint. The left/right pair works through callbacks alone. The public flags for power and lamp
 * state are only read while painting, so whoever changes one must also repaint the control.
 */
#include "effects/bressik/ui/Keys.h"

#include "effects/bressik/ui/PanelDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

namespace bressik::ui
{
namespace
{
constexpr juce::uint32 plate = 0xff0b0908;
constexpr juce::uint32 litTop = 0xffffd070, litBottom = 0xffee8a12, unlitTop = 0xfff2e9d4, unlitBottom = 0xffc9bb9c;
constexpr juce::uint32 litLetter = 0xff2a1404, unlitLetter = 0xff3a2a1a;

// Shared by both key classes, so a change of corner or shadow here alters them together.
void drawPlate (juce::Graphics& g, juce::Rectangle<float> r)
{
    juce::Path p;
    p.addRoundedRectangle (r, 3.0f);
    qmfx::ui::drawPathShadow (g, p, 1.5f, 2.5f, 3.0f, 0.7f);
    g.setColour (juce::Colour (plate));
    g.fillPath (p);
}

void drawKeyFace (juce::Graphics& g, juce::Rectangle<float> face, bool lit)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (lit ? litTop : unlitTop), 0.0f, face.getY(), juce::Colour (lit ? litBottom : unlitBottom),
                                             0.0f, face.getBottom(), false));
    g.fillRoundedRectangle (face, 2.0f);
}

// Kept apart from the face fill so that LitKey can lay its gloss strip between the two; the
// outline then stays on top.
void outlineKeyFace (juce::Graphics& g, juce::Rectangle<float> face)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.drawRoundedRectangle (face, 2.0f, 0.7f);
}
} // namespace

LitKey::LitKey (juce::RangedAudioParameter& parameter, const juce::String& captionText) : param (&parameter), caption (captionText)
{
    // Only this constructor creates the attachment, and mouseDown tells the two kinds of key apart
    // by it. The callback keeps the local value in step with changes from the host as well as from
    // clicks.
    attachment = std::make_unique<juce::ParameterAttachment> (parameter, [this] (float v) {
        value = v;
        repaint();
    });
    // The attachment reports changes only, so without this call the key would show 0 until the
    // parameter first moved.
    attachment->sendInitialUpdate();
    setTitle (parameter.getName (64));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

LitKey::LitKey (std::function<bool()> getStateIn, std::function<void (bool)> setStateIn, const juce::String& captionText)
    : getState (std::move (getStateIn)), setState (std::move (setStateIn)), caption (captionText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// A key on callbacks counts as off when it has no getter.
bool LitKey::isOn() const
{
    if (param != nullptr)
        return value > 0.5f;
    return getState != nullptr && getState();
}

// Power is not checked here: an unpowered key still toggles, though paint keeps it dark.
void LitKey::mouseDown (const juce::MouseEvent&)
{
    if (attachment != nullptr)
    {
        attachment->setValueAsCompleteGesture (value > 0.5f ? 0.0f : 1.0f);
        return;
    }
    if (setState != nullptr)
    {
        setState (! isOn());
        // The callback form has no attachment to report the change back, so it repaints itself.
        repaint();
    }
}

void LitKey::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    const bool lit = isOn() && powered;
    const juce::Rectangle<float> plateBox (c.x - 23.0f, c.y - 13.0f, 46.0f, 26.0f);
    drawPlate (g, plateBox);
    if (lit)
    {
        // The glow is seven translucent layers, widest first, which add up towards the plate: i =
        // 1 reaches 6.65 px out at alpha 0.02, i = 7 only 0.95 px at 0.14. Growing the corner
        // radius by the same amount keeps the outlines parallel. The whole glow takes 59.3 by 39.3
        // px, so smaller bounds would clip it.
        for (int i = 1; i <= 7; ++i)
        {
            const float b = 0.95f * (float) (8 - i);
            g.setColour (juce::Colour (amberAccent).withAlpha (0.02f * (float) i));
            g.fillRoundedRectangle (plateBox.expanded (b), b + 3.0f);
        }
        // The glow layers also cover the plate, so it is filled again to bring back its dark
        // colour.
        g.setColour (juce::Colour (plate));
        g.fillRoundedRectangle (plateBox, 3.0f);
    }
    const juce::Rectangle<float> face (c.x - 20.0f, c.y - 10.0f, 40.0f, 20.0f);
    drawKeyFace (g, face, lit);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.45f : 0.18f));
    g.fillRoundedRectangle (c.x - 18.0f, c.y - 8.5f, 36.0f, 4.6f, 1.5f);
    outlineKeyFace (g, face);
    if (caption.isNotEmpty())
        qmfx::ui::drawCentredText (g, caption, c.x, c.y + 0.5f, 13.0f, juce::Colour (lit ? litLetter : unlitLetter), 0.04f);
}

// Both callbacks are called unchecked, so neither may be empty.
LeftRightKeys::LeftRightKeys (std::function<bool()> getIsRightIn, std::function<void (bool)> setIsRightIn)
    : getIsRight (std::move (getIsRightIn)), setIsRight (std::move (setIsRightIn))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Bounce From");
}

void LeftRightKeys::mouseDown (const juce::MouseEvent& e)
{
    // The split is the middle of the component, so the 6 px gap between the keys is shared: in a
    // width of 52, x = 25.9 gives left and 26 gives right. Pressing the lit key sends the same
    // choice again.
    setIsRight (e.position.x >= (float) getWidth() / 2.0f);
    repaint();
}

void LeftRightKeys::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    drawPlate (g, { c.x - 26.0f, c.y - 13.0f, 52.0f, 26.0f });
    const bool right = getIsRight();
    for (int i = 0; i < 2; ++i)
    {
        const juce::Rectangle<float> key (i == 0 ? c.x - 23.0f : c.x + 3.0f, c.y - 10.0f, 20.0f, 20.0f);
        // The comparison lights exactly one key when powered and neither when not.
        const bool lit = powered && right == (i == 1);
        drawKeyFace (g, key, lit);
        outlineKeyFace (g, key);
        qmfx::ui::drawCentredText (g, i == 0 ? "L" : "R", key.getCentreX(), key.getCentreY() + 0.5f, 13.0f,
                                   juce::Colour (lit ? litLetter : unlitLetter), 0.0f);
    }
}

TapPad::TapPad()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Tap");
}

void TapPad::mouseDown (const juce::MouseEvent&)
{
    // Set before the callback runs, so onTap already finds the pad pressed.
    pressed = true;
    repaint();
    if (onTap)
        onTap();
}

void TapPad::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void TapPad::paint (juce::Graphics& g)
{
    // The pad is 92 px square, so 46 px back from the centre gives its corner. The cap leaves a 7
    // px rim on each side: 92 - 14 = 78.
    const float x0 = (float) getWidth() / 2.0f - 46.0f, y0 = (float) getHeight() / 2.0f - 46.0f;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
    g.fillRoundedRectangle (x0 + 1.0f, y0 + 1.2f, 92.0f, 92.0f, 9.0f);
    g.setColour (juce::Colour (0xff070505));
    g.fillRoundedRectangle (x0, y0, 92.0f, 92.0f, 9.0f);

    auto cap = juce::Rectangle<float> (x0 + 7.0f, y0 + 7.0f, 78.0f, 78.0f);
    if (pressed)
        cap = cap.translated (0.6f, 0.8f);
    juce::Path capPath;
    capPath.addRoundedRectangle (cap, 7.0f);
    qmfx::ui::drawPathShadow (g, capPath, 1.2f, 2.0f, 3.0f, 0.9f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (pressed ? 0xffe2d7be : 0xfff4ecd8), cap.getTopLeft(),
                                             juce::Colour (pressed ? 0xffae9f80 : 0xffc6b898), cap.getBottomRight(), false));
    g.fillPath (capPath);
    // The highlight is radial, centred halfway across the cap and 30 % down (39 and 23.4 of 78
    // px). It is placed from the cap, so it shifts with it when pressed.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (pressed ? 0.03f : 0.08f), cap.getX() + 39.0f, cap.getY() + 23.4f,
                                             juce::Colours::transparentWhite, cap.getRight(), cap.getBottom(), true));
    g.fillPath (capPath);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
    g.drawRoundedRectangle (cap.getX() + 0.8f, cap.getY() + 0.8f, 76.4f, 76.4f, 6.4f, 0.8f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.drawRoundedRectangle (cap, 7.0f, 0.8f);
    // Placed from the fixed corner and not from the cap, so the lamp stays still while the cap
    // moves.
    drawLamp (g, x0 + 82.5f, y0 + 9.5f, 3.2f, lampLit);
}

PowerLever::PowerLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor)
    : ParamControl (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PowerLever::mouseDown (const juce::MouseEvent&) { setValueAsCompleteGesture (value > 0.5f ? 0.0f : 1.0f); }

void PowerLever::paint (juce::Graphics& g)
{
    const float px = (float) getWidth() / 2.0f - 16.0f, py = (float) getHeight() / 2.0f;
    const bool on = value > 0.5f;
    drawLeverNut (g, px, py);
    // Angle 0 is the on position and pi, half a turn, is off.
    drawToggleLever (g, px, py, on ? 0.0f : juce::MathConstants<float>::pi, 26.0f, 1.3f);
    drawLamp (g, px + 36.0f, py, 6.5f, on);
}
} // namespace bressik::ui
