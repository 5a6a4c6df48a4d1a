#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/ParamControl.h"

#include <functional>

namespace qmfx::ui
{
/** The bakelite rotary knob (the reverb's; the hum remover's knob derives from it): dragged vertically (240 px for the whole sweep, five times finer with
    shift), stepped by the wheel, reset by ctrl- or alt-click, and a plain double-click asks the
    editor for the typed value entry. A centre value inside (0, 1) puts that normalised value at
    twelve o'clock. The shaded body is cached per device pixel scale; each paint blits it and draws
    the pointer. Message thread only. */
class BakeliteKnob : public ParamControl
{
public:
    /** `centreValue` outside (0, 1) (the editor passes -1) means a plain linear sweep. */
    BakeliteKnob (juce::RangedAudioParameter& parameter, ValueBubble& bubble,
                  juce::Point<float> bubbleAnchor, float diameter, float centreValue);
    ~BakeliteKnob() override;

    /** Called on a plain double-click; may be empty. */
    std::function<void()> onDoubleClick;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    float getDiameter() const { return diameter; }
    float getCentreValue() const { return centreValue; }
    float getTravel() const { return travel; }
    bool isResetPending() const { return resetPending; }
    const juce::Image& getBodyImage() const { return bodyArtwork.getImage(); }
    float getBodyImageScale() const { return bodyArtwork.getImageScale(); }

    /** The normalised value of the stored plain value, snapped to a legal value first. */
    float currentNormalisedValue() const;

private:
    /** The legal plain value that travel `t` stands for. */
    float plainValueForTravel (float t) const;

    float diameter;
    float centreValue;
    bool resetPending = false;
    float travel = 0.0f;
    float lastDragY = 0.0f;
    ArtworkCache bodyArtwork;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BakeliteKnob)
};
} // namespace qmfx::ui
