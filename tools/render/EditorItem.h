#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace qmrender
{
/** A render item that owns a product processor and its editor, at scale 1 whatever the editor
    settings file says; unpowered items switch the "power" parameter off first. The processor is
    any product processor built from a channel layout with the framework's editor scale. */
template <typename Processor>
class EditorItem : public juce::Component
{
public:
    EditorItem (qmfx::ChannelLayout layout, bool powered) : processor (layout)
    {
        processor.getEditorScale().scale.store (1.0f);
        if (! powered)
            if (auto* power = processor.getParameters().getParameter ("power"))
                power->setValueNotifyingHost (0.0f);
        editor.reset (processor.createEditorIfNeeded());
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    ~EditorItem() override
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    Processor& getProcessor() noexcept { return processor; }

private:
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace qmrender
