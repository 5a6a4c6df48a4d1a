/*
 * Simulates a needle meter and draws it. The fields levelDb and powered are plain inputs that
 * advance reads; it moves position and lampLevel, which paint turns into needle height and card
 * brightness. Needle and scale share one mapping, with 12 pixels of margin at each end, so they
 * stay aligned at any height. Artwork that depends on size goes through three caches, which
 * resized invalidates.
 */
#include "effects/harvine/ui/EdgeMeter.h"

#include "effects/harvine/ui/Style.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace harvine::ui
{
namespace
{
const juce::Colour ink { 0xff15130f };
const juce::Colour red { 0xffc8501e };
} // namespace

EdgeMeter::EdgeMeter()
{
    setInterceptsMouseClicks (false, false);
}

// Maps -60 dB to 0 and 0 dB to 1, and lets the needle rest slightly off the scale: the limits are
// reached at -61.8 dB and +1.8 dB.
float EdgeMeter::dbToPosition (float db) noexcept
{
    return juce::jlimit (-0.03f, 1.03f, (db + 60.0f) / 60.0f);
}

// Y grows downwards, so position 0 is the low end. At height 264, position 0 gives 252, position 1
// gives 12 and -20 dB (position 2/3) gives 92.
float EdgeMeter::positionToY (float p) const noexcept
{
    const float h = (float) getHeight();
    return (h - 12.0f) - (h - 24.0f) * p;
}

// Unlike dbToPosition this does not clamp, so levels outside -60..0 land beyond the scale ends.
float EdgeMeter::dbToY (float db) const noexcept
{
    return positionToY ((db + 60.0f) / 60.0f);
}

void EdgeMeter::advance (float dt)
{
    const float target = powered ? dbToPosition (levelDb) : -0.03f;
    const float oldPosition = position, oldLamp = lampLevel;
    const float h = dt / 8.0f;
    // Velocity is updated before position, and the new velocity moves the needle. This order and
    // the small steps keep the stiff spring stable up to a dt of roughly 0.23 s.
    for (int i = 0; i < 8; ++i)
    {
        velocity += ((target - position) * 986.9605f - velocity * 53.407078f) * h;
        position += velocity * h;
    }
    // The end stops lie just outside the target range of -0.03..1.03, leaving room for a little
    // overshoot. Clearing velocity stops the needle from pushing on into the stop.
    if (position < -0.04f)
    {
        position = -0.04f;
        velocity = 0.0f;
    }
    else if (position > 1.05f)
    {
        position = 1.05f;
        velocity = 0.0f;
    }
    // The light takes 0.4 s to rise fully and 0.18 s to fall. Clamping lands exactly on 1 or 0, so
    // the inequality test below goes quiet once it settles.
    lampLevel = powered ? std::min (lampLevel + dt / 0.4f, 1.0f) : std::max (lampLevel - dt / 0.18f, 0.0f);
    if (std::abs (position - oldPosition) > 0.0001f || lampLevel != oldLamp)
        repaint();
}

void EdgeMeter::setLevelNow (float db, float lamp)
{
    levelDb = db;
    position = powered ? dbToPosition (db) : -0.03f;
    velocity = 0.0f;
    lampLevel = lamp;
    repaint();
}

void EdgeMeter::resized()
{
    litScale.invalidate();
    unlitScale.invalidate();
    glass.invalidate();
}

void EdgeMeter::drawScale (juce::Graphics& g, bool lit) const
{
    const float w = (float) getWidth(), h = (float) getHeight(), xs = 0.54f * w;
    if (lit)
    {
        juce::ColourGradient card (juce::Colour (0xffffe6a6), 0.55f * w, 0.5f * h, juce::Colour (0xffe3ad4e), 0.55f * w, 0.02f * h, true);
        card.addColour (0.5, juce::Colour (0xfffbdc90));
        g.setGradientFill (card);
    }
    else
    {
        g.setColour (juce::Colour (0xffb3ad99));
    }
    g.fillRect (0.0f, 0.0f, w, h);

    g.setColour (ink);
    g.fillRect (xs, 12.0f, 0.9f, h - 24.0f);

    const auto yOf = [h] (float n) { return (h - 12.0f) - (n + 60.0f) / 60.0f * (h - 24.0f); };
    // Every dB has a tick down to -20; below that only even values and multiples of five remain,
    // so -24, -25 and -26 are drawn but -23 is not.
    for (int n = 0; n >= -60; --n)
    {
        const bool ten = n % 10 == 0, five = n % 5 == 0;
        if (n < -20 && ! five && n % 2 != 0)
            continue;
        const float length = ten ? 9.0f : (five ? 6.0f : 3.5f);
        const float t = ten ? 0.55f : 0.35f;
        g.setColour (n == 0 ? red : ink);
        g.fillRect (xs, yOf ((float) n) - t, length, 2 * t);
    }
    g.setColour (red);
    g.fillRect (3.0f, 11.0f, w - 6.0f, 2.0f);

    // The 0 label is moved down 6 pixels to clear the red line across the top.
    for (int n = 0; n >= -60; n -= 10)
        qmfx::ui::drawCentredText (g, juce::String (-n), 0.29f * w, yOf ((float) n) + (n == 0 ? 6.0f : 0.0f), 9.5f, n == 0 ? red : ink, 0.0f);
    qmfx::ui::drawCentredText (g, "dB", 0.29f * w, (h - 12.0f) - (h - 24.0f) / 12.0f, 7.5f, juce::Colour (0xb215130f), 0.06f, true);
}

juce::Image EdgeMeter::renderGlass (float s) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    return renderSheen (w, h, s, juce::Colour (0xffeaf3ff),
                        [w, h] (float x, float y)
                        {
                            const float fade = juce::jlimit (0.0f, 1.0f, 1.0f - y / (0.8f * h));
                            const float edge = (0.36f - 0.16f * y / std::max (h, 1.0f)) * w;
                            // The error function gives a soft vertical edge, blurred with a
                            // deviation of 0.6. Alpha left of it falls from 0.11 at the top to
                            // 0.03 from 80% of the height down.
                            return (std::erf ((edge - x) / 0.84852815f) + 1.0f) / 2.0f * (0.08f * fade + 0.03f);
                        });
}

void EdgeMeter::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto drawCard = [this, w, h, &g] (qmfx::ui::ArtworkCache& cache, bool lit)
    { cache.draw (g, w, h, [this, lit] (juce::Graphics& cg, float) { drawScale (cg, lit); }); };

    // The lit card is laid over the pale one with lampLevel as its opacity, which cross-fades
    // them. At exactly 0 or 1 one card is enough.
    if (lampLevel < 1.0f)
        drawCard (unlitScale, false);
    if (lampLevel > 0.0f)
    {
        juce::Graphics::ScopedSaveState save (g);
        g.setOpacity (lampLevel);
        drawCard (litScale, true);
    }

    const float y = positionToY (position);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x1a));
    g.fillRect (2.0f, y + 1.4f, w - 3.0f, 2.6f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x29));
    g.fillRect (2.0f, y + 1.0f, w - 3.0f, 1.4f);
    juce::Path needle;
    needle.startNewSubPath (1.0f, y - 0.5f);
    needle.lineTo (w - 4.0f, y - 1.0f);
    needle.lineTo (w - 1.0f, y);
    needle.lineTo (w - 4.0f, y + 1.0f);
    needle.lineTo (1.0f, y + 0.5f);
    needle.closeSubPath();
    g.setColour (juce::Colour (0xff121212));
    g.fillPath (needle);

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0x73), 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, 10.0f, false));
    g.fillRect (0.0f, 0.0f, w, 10.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0x4c), 0.0f, 0.0f, juce::Colours::transparentBlack, 6.0f, 0.0f, false));
    g.fillRect (0.0f, 0.0f, 6.0f, h);

    {
        // The glass comes after the needle so its sheen covers it, and keeps 85% of its strength
        // when the light is out.
        juce::Graphics::ScopedSaveState save (g);
        g.setOpacity (lampLevel * 0.15f + 0.85f);
        glass.draw (g, w, h,
                    [this] (juce::Graphics& gg, float s) { drawUnscaled (gg, renderGlass (s), s); });
    }

    g.setColour (juce::Colour (0x47eaf3ff));
    g.fillRect (2.0f, 0.6f, w - 4.0f, 0.8f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    g.fillRect (2.0f, h - 1.4f, w - 4.0f, 0.8f);
}
} // namespace harvine::ui
