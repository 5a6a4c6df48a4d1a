#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vessarin::ui
{
/** A needle VU meter behind glass in a chrome case. It shows exactly the level its owner last
    wrote through `setLevel` (no smoothing inside); the case is cached per device pixel scale, the
    face, scale and needle are drawn on top at every paint. A press anywhere calls `onClick`.
    Message thread only. */
class VuMeter : public juce::Component
{
public:
    /** `label` is the channel letter printed in the lower left of the face ("L", "R" or empty). */
    explicit VuMeter (juce::String label);
    ~VuMeter() override;

    std::function<void()> onClick;

    /** Stores the level and lit state and repaints, but only when the level moved by more than
        0.02 dB or the lit state changed, so a steady signal costs no repaint. */
    void setLevel (float dB, bool lit);

    /** The needle's angle: the scale angle of the level when lit, the -20 mark when dark. */
    float needleAngle() const;

    float getLevelDb() const { return levelDb; }
    bool isLit() const { return lit; }
    const juce::String& getLabel() const { return label; }
    const juce::Image& getFaceImage() const { return faceArtwork.getImage(); }
    float getFaceScale() const { return faceArtwork.getImageScale(); }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** The case: chrome frame, bezel and screws, the static part the cache keeps. */
    void drawCase (juce::Graphics& g) const;

    juce::String label;
    float levelDb = -40.0f;
    bool lit = true;
    qmfx::ui::ArtworkCache faceArtwork;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeter)
};
} // namespace vessarin::ui
