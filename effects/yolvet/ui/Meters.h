#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/ClickableIndicator.h"
#include "framework/ui/GlassLamp.h"
#include "framework/ui/ReelCounter.h"

namespace yolvet::ui
{
/** An edge-lit strip meter with a needle on a damped spring: kind 0 shows gain reduction on a
    0..48 dB scale (with the range and a held peak marked), kind 1 the output level on -48..0 dBFS.
    The editor writes the fields and calls advance every frame; the meter repaints when its needle
    or light moves. A click calls onClick. Message thread. */
class EdgeMeter : public qmfx::ui::ClickableIndicator
{
public:
    explicit EdgeMeter (int kind);

    const int kind;
    float value = 0.0f;       // dB reduction (kind 0) or dBFS (kind 1)
    float hold = 0.0f;        // kind 0: held reduction, dB
    float rangeDb = 0.0f;     // kind 0: the "range" setting, dB (negative)
    bool signalSeen = false;  // kind 0: the hold marker may show
    bool powered = true;

    /** One step of the needle and the edge light over dt seconds. */
    void advance (float dt);
    /** Position of a value on a kind's scale: 0..1, with room for overshoot. */
    static float scalePosition (int kind, float db) noexcept;
    /** The x of a scale position in a meter of width w. */
    static float positionToX (float position, float width) noexcept { return 16.0f + position * (width - 32.0f); }
    /** The spring's sub-steps for a tick of dt seconds: 8, more for long ticks so it stays stable. */
    static int subSteps (float dt) noexcept;

    float getPosition() const noexcept { return position; }
    float getVelocity() const noexcept { return velocity; }
    float getLight() const noexcept { return light; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void renderFace (juce::Graphics& g, bool lit) const;
    void renderGlass (juce::Graphics& g, float scale) const;

    float position = 0.0f, velocity = 0.0f, light = 1.0f;
    qmfx::ui::ArtworkCache litFace, unlitFace, glass;
};

/** The round lamp (power and clip): the framework's glass lamp in the steel chrome. Colours:
    light (the glass at full level), mid (its edge and the glow), dark (off). */
class Lamp : public qmfx::ui::GlassLamp
{
public:
    Lamp (float size, juce::Colour light, juce::Colour mid, juce::Colour dark);
    static Look steelLook();
};

/** The output peak counter: the framework's five-drum counter in the steel frame with cream digits. */
class ReelCounter : public qmfx::ui::ReelCounter
{
public:
    ReelCounter();
    static Look steelLook();
};
} // namespace yolvet::ui
