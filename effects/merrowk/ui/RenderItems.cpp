// The FET compressor's editor as qm_render items, stereo and mono, powered and not.

#include "effects/merrowk/MerrowkAudioProcessor.h"
#include "tools/render/RenderRegistry.h"

namespace
{
/** Owns a processor and its editor for one render, at scale 1 whatever Editor.xml says. */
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

private:
    MerrowkAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

using Layout = qmfx::ChannelLayout;
const qmrender::Registration stereo { "merrowk-editor-stereo", [] { return std::make_unique<EditorItem> (Layout::stereo, true); } };
const qmrender::Registration mono { "merrowk-editor-mono", [] { return std::make_unique<EditorItem> (Layout::mono, true); } };
const qmrender::Registration stereoOff { "merrowk-editor-stereo-off",
                                         [] { return std::make_unique<EditorItem> (Layout::stereo, false); } };
} // namespace
