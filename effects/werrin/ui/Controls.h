#pragma once

#include "framework/ui/CreamKnob.h"
#include "framework/ui/LevelLamp.h"
#include "framework/ui/ParamControl.h"

#include <memory>
#include <vector>

/** The compressor panel's moving parts: knob pointers, chrome levers, the meter selector and the
    amber jewel. Knob bodies, scales and lever bezels are the faceplate's; these draw on top of it
    at the same centres. Message thread only. */
namespace werrin::ui
{
/** A knob pointer over the faceplate's body: the family knob's handling (ctrl/alt click resets,
    double click types a value, wheel steps) with a 200 px sweep (2000 px with shift). */
class Knob : public qmfx::ui::CreamKnob
{
public:
    Knob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor, float diameter, float startAngle,
          float endAngle, float wheelStep);
    ~Knob() override;

    void paint (juce::Graphics&) override;
    /** The pointer angle of the current value (0 up, clockwise). */
    float pointerAngle() const;

    static constexpr float sweepPixels = 200.0f;
    static constexpr float fineSweepPixels = 2000.0f;

protected:
    float dragPixels (bool shift) const override { return shift ? fineSweepPixels : sweepPixels; }

private:
    float startAngle, endAngle;
};

/** A chrome toggle lever over two or three positions, top to bottom; each position shows a
    parameter value. A click toggles a two-way lever; a three-way lever steps towards the half
    clicked. */
class LeverSwitch : public qmfx::ui::ParamControl
{
public:
    LeverSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor, std::vector<float> positions);
    ~LeverSwitch() override;

    /** The first position within 0.5 of the value, else 0. */
    int currentIndex() const;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    std::vector<float> positions;
};

std::unique_ptr<LeverSwitch> makeLeverSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor,
                                              std::vector<float> positions);

/** The lever's socket: dark well, chrome ring, outline and highlight (unit u). */
void drawLeverBase (juce::Graphics& g, float cx, float cy, float u);
/** The lever's socket, pivot boss, shaft and ball at angle a (0 up, pi down). */
void drawLeverHandle (juce::Graphics& g, float cx, float cy, float angle, float length, float u);
/** The socket with the handle seen end-on (a three-way lever's middle). */
void drawLeverEndOn (juce::Graphics& g, float cx, float cy);

/** The three-way pointer selector of the meter mode (Input, GR, Output at -45, 0, +45 degrees):
    a drag of 30 px moves a position, a click advances to the next. */
class MeterSelector : public qmfx::ui::ParamControl
{
public:
    MeterSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor);
    ~MeterSelector() override;

    static float angleOf (int index) noexcept;
    int currentIndex() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    static constexpr float pixelsPerStep = 30.0f;

private:
    float dragStartY = 0.0f;
    int startIndex = 0;
    bool moved = false;
};

/** The amber power jewel: eight facets lit by its level, with a glow. Ignores the mouse. */
class JewelLamp : public qmfx::ui::LevelLamp
{
public:
    JewelLamp();
    void paint (juce::Graphics&) override;
};
} // namespace werrin::ui
