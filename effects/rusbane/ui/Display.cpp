/*
 * Keeps a copy of the engine's click history and draws it as a mirrored envelope with a bar for
 * each slot that had something removed. pull moves the data from the engine's rings into levels
 * and clicks, oldest first, and asks for a repaint; paint then reads only those copies. Each paint
 * stacks a cached underlay, the live history and a cached overlay. While powered is false the live
 * part is left out, but pull still copies when called, so the history is current when power
 * returns.
 */
#include "effects/rusbane/ui/Display.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace rusbane::ui
{
namespace
{
const juce::Colour background { 0xff0c0905 };
const juce::Colour amber { 0xffffb43c };
const juce::Colour envelope { 0xffb07a2c };
const juce::Colour clickColour { 0xfffff3cc };
} // namespace

Display::Display (const rusbane::dsp::Engine& e) : engine (e)
{
    // paintUnderlay starts by filling the whole area with a solid colour, which is what allows
    // both the component and the underlay image to be declared opaque.
    setOpaque (true);
    underlay.setOpaque (true);
}

Display::~Display() = default;

bool Display::pull()
{
    // The acquire load comes first so that slots written before a release store of this count are
    // visible to the relaxed loads below. lastCount starts at -1, so the first call copies even at
    // count 0.
    const int64_t n = engine.historyCount.load (std::memory_order_acquire);
    if (n == lastCount)
        return false;
    lastCount = n;
    for (int i = 0; i < slots; ++i)
    {
        // k is the running slot number, ending at n - 1 for the newest. If slots were 600 and n
        // 605, i = 0 would read slot 5 at index 5, and i = 599 slot 604 at index 4.
        const int64_t k = n - slots + i;
        const auto index = (size_t) (k % slots);
        // A negative k means the ring has not filled yet. Its index can be out of range, so the
        // test must guard the access; such places read as silence.
        levels[(size_t) i] = k >= 0 ? engine.historyLevel[index].load (std::memory_order_relaxed) : 0.0f;
        clicks[(size_t) i] = k >= 0 ? engine.historyClicks[index].load (std::memory_order_relaxed) : 0.0f;
    }
    repaint();
    return true;
}

void Display::setPowered (bool on)
{
    if (on != powered)
    {
        powered = on;
        repaint();
    }
}

float Display::heightOf (float v) noexcept
{
    // The negated test also catches NaN, along with zero and negatives, before log10 sees them. An
    // amplitude of 0.1 is -20 dB and gives 40 / 60 = 0.667; 0.001 is -60 dB and gives 0.
    if (! (v > 1e-6f))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (v) + 60.0f) / 60.0f);
}

float Display::markHalfLength (float removedPeak, float half) noexcept
{
    // The floor keeps a very quiet repair visible: with half = 78, a peak of 0.1 gives 52, and one
    // of 0.001 gives 4 instead of 0.
    return std::max (heightOf (removedPeak) * half, 4.0f);
}

float Display::markStrength (float removedPeak) noexcept
{
    const float m = heightOf (removedPeak);
    return 0.35f + 0.65f * m * m;
}

void Display::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}

void Display::paintUnderlay (juce::Graphics& g) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Leaves 22 units free above and below for the texts: at a height of 200, mid is 100 and half
    // is 78. paint computes the same two values, and the grid fits the envelope only while they
    // agree.
    const float mid = h * 0.5f, half = (h - 44.0f) * 0.5f;

    g.fillAll (background);
    if (powered)
    {
        g.setGradientFill (juce::ColourGradient (amber.withAlpha ((juce::uint8) 18), w * 0.5f, mid, amber.withAlpha ((juce::uint8) 0), w, mid, true));
        g.fillAll();
    }

    g.setColour (amber.withAlpha (qmfx::ui::alphaByte (powered ? 0.13f : 0.05f)));
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven lines make ten equal steps across the 10 s window, so one step is one second.
        const float x = 8.0f + (float) i * (w - 16.0f) / 10.0f;
        g.drawLine (x, 22.0f, x, h - 22.0f, (i == 0 || i == 5 || i == 10) ? 1.0f : 0.6f);
    }
    g.drawLine (8.0f, mid, w - 8.0f, mid, 0.8f);
    for (const float levelDb : { -20.0f, -40.0f })
    {
        // The mapping of heightOf, starting from dB: -20 lands at 40 / 60 of half, just where an
        // amplitude of 0.1 is drawn.
        const float o = (levelDb + 60.0f) * half / 60.0f;
        g.drawLine (8.0f, mid - o, w - 8.0f, mid - o, 0.5f);
        g.drawLine (8.0f, mid + o, w - 8.0f, mid + o, 0.5f);
    }

    const auto text = amber.withAlpha (qmfx::ui::alphaByte (powered ? 0.85f : 0.3f));
    qmfx::ui::drawCentredText (g, "-10 s", 22.0f, h - 11.0f, 12.0f, text, 0.02f, true);
    qmfx::ui::drawCentredText (g, "-5 s", w * 0.5f, h - 11.0f, 12.0f, text, 0.02f, true);
    qmfx::ui::drawCentredText (g, "NOW", w - 22.0f, h - 11.0f, 12.0f, text, 0.04f, true);

    const juce::uint8 swatchAlpha = powered ? 255 : 76;
    g.setColour (envelope.withAlpha (swatchAlpha));
    g.fillRect (10.0f, 7.0f, 14.0f, 6.0f);
    qmfx::ui::drawCentredText (g, "AUDIO", 48.0f, 10.5f, 12.0f, text, 0.06f, true);
    g.setColour (clickColour.withAlpha (swatchAlpha));
    g.fillRect (80.0f, 7.0f, 14.0f, 6.0f);
    qmfx::ui::drawCentredText (g, "CLICKS", 120.0f, 10.5f, 12.0f, text, 0.06f, true);
}

// Does not depend on the power state, which is why paint invalidates only the underlay when that
// changes.
void Display::paintOverlay (juce::Graphics& g) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 18), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 0.0f, 0.45f * h, false));
    g.fillRect (0.0f, 0.0f, w, std::max (0.45f * h, 0.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0), w * 0.5f, h * 0.5f,
                                             juce::Colours::black.withAlpha ((juce::uint8) 115), 0.0f, 0.0f, true));
    g.fillAll();
}

void Display::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float mid = h * 0.5f, half = (h - 44.0f) * 0.5f;

    // Compared here, not in setPowered, so switching off and on again between two paints does not
    // discard the cached image.
    if (underlayPowered != powered)
    {
        underlayPowered = powered;
        underlay.invalidate();
    }
    underlay.draw (g, w, h, [this] (juce::Graphics& ug, float) { paintUnderlay (ug); });

    if (powered)
    {
        const float s = (w - 16.0f) / (float) slots;
        const auto xOf = [s] (int i) { return 8.0f + ((float) i + 0.5f) * s; };
        juce::Path env;
        env.startNewSubPath (8.0f, mid);
        for (int i = 0; i < slots; ++i)
            env.lineTo (xOf (i), mid - heightOf (levels[(size_t) i]) * half);
        env.lineTo (w - 8.0f, mid);
        // The lower edge runs back from newest to oldest, so the path closes as one band. Running
        // it left to right again would make the outline cross itself.
        for (int i = slots - 1; i >= 0; --i)
            env.lineTo (xOf (i), mid + heightOf (levels[(size_t) i]) * half);
        env.closeSubPath();
        g.setColour (envelope.withAlpha ((juce::uint8) 140));
        g.fillPath (env);
        g.setColour (amber.withAlpha ((juce::uint8) 140));
        g.strokePath (env, juce::PathStrokeType (0.8f));

        for (int i = 0; i < slots; ++i)
        {
            const float peak = clicks[(size_t) i];
            if (! (peak > 0.0f))
                continue;
            const float m = heightOf (peak);
            const float S = markHalfLength (peak, half);
            const float q = markStrength (peak);
            const float x = xOf (i);
            // A faint halo goes under the bar: 5 wide against 1.5, 3 longer at each end, and at a
            // fifth of its strength.
            g.setColour (amber.withAlpha (qmfx::ui::alphaByte (0.2f * q)));
            g.fillRect (x - 2.5f, mid - S - 3.0f, 5.0f, 2.0f * S + 6.0f);
            g.setColour (clickColour.withAlpha (qmfx::ui::alphaByte (q)));
            g.fillRect (x - 0.75f, mid - S, 1.5f, 2.0f * S);
            // Both dots as one path: they never touch (2 S >= 8 > d), and one fill costs half.
            const float d = 2.5f * m + 2.0f;
            juce::Path dots;
            dots.addEllipse (x - d * 0.5f, mid - S - d * 0.5f, d, d);
            dots.addEllipse (x - d * 0.5f, mid + S - d * 0.5f, d, d);
            g.fillPath (dots);
        }
    }

    overlay.draw (g, w, h, [this] (juce::Graphics& og, float) { paintOverlay (og); });
}
} // namespace rusbane::ui
