// The skeleton editor as a qm_render item ("skeleton-editor"), drawn at its design size.

#include "tests/skeleton/SkeletonAudioProcessor.h"
#include "tools/render/RenderRegistry.h"

namespace
{
/** Owns a processor and its editor for one render. */
class SkeletonEditorItem : public juce::Component
{
public:
    SkeletonEditorItem()
    {
        // The processor's own scale comes before Editor.xml, so the user's file is not consulted.
        processor.getEditorScale().scale.store (1.0f);
        editor.reset (processor.createEditorIfNeeded());
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    ~SkeletonEditorItem() override
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

private:
    SkeletonAudioProcessor processor { qmfx::ChannelLayout::stereo };
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

const qmrender::Registration skeletonEditor { "skeleton-editor", [] { return std::make_unique<SkeletonEditorItem>(); } };
} // namespace
