#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace qmrender
{
/** A product's processor and its editor as one render item. `setUp` runs on the processor
    before the editor opens (scale, parameters, programme through it); the item takes the
    editor's size. */
template <typename Processor>
class EditorRenderItem : public juce::Component
{
public:
    template <typename... Args>
    explicit EditorRenderItem (const std::function<void (Processor&)>& setUp, Args&&... processorArgs)
        : processor (std::forward<Args> (processorArgs)...)
    {
        if (setUp != nullptr)
            setUp (processor);
        editor.reset (processor.createEditorIfNeeded());
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    ~EditorRenderItem() override
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

private:
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace qmrender
