#pragma once

#include "framework/ChannelLayout.h"
#include "tools/render/RenderRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qmrender
{
/** A render item that owns a product's processor (one of the framework's effect processors) and
    its editor, at scale 1 whatever Editor.xml says, optionally with the power parameter off. */
template <typename Processor>
class EditorItem : public juce::Component
{
public:
    EditorItem (qmfx::ChannelLayout layout, bool powered) : processor (layout)
    {
        // The processor's own scale comes before Editor.xml, so the user's file is not consulted.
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

    /** The registrations "<prefix>-stereo", "<prefix>-mono" and "<prefix>-stereo-off". */
    struct Registrations
    {
        explicit Registrations (const juce::String& prefix)
            : stereo ((prefix + "-stereo").toRawUTF8(), [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, true); }),
              mono ((prefix + "-mono").toRawUTF8(), [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, true); }),
              stereoOff ((prefix + "-stereo-off").toRawUTF8(),
                         [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, false); })
        {
        }
        Registration stereo, mono, stereoOff;
    };

private:
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace qmrender
