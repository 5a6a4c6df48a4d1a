#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vessarin::ui
{
/** A blue labelled key that selects what the decay display shows. Its owner writes `selected`
    and `powered` and repaints it when either changed; a press calls `onClick`. Message thread
    only. */
class ViewKey : public juce::Component
{
public:
    explicit ViewKey (juce::String label);
    ~ViewKey() override;

    std::function<void()> onClick;
    bool selected = false;
    bool powered = true;

    /** The caption colour: warm and lit when selected on a powered effect, else cream. */
    juce::Colour captionColour() const;

    /** Tops of the fine grain lines of a key `height` px tall: 3, 4.3, 5.6 ... below height - 2. */
    static std::vector<float> grainRows (float height);

    const juce::String& getLabel() const { return label; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::String label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewKey)
};
} // namespace vessarin::ui
