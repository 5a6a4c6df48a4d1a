// The skeleton editor as a qm_render item ("skeleton-editor"), drawn at its design size.

#include "tests/skeleton/SkeletonAudioProcessor.h"
#include "framework/ui/render/EditorItem.h"
#include "framework/ui/render/RenderRegistry.h"

namespace
{
class SkeletonEditorItem : public qmrender::EditorItem<SkeletonAudioProcessor>
{
public:
    SkeletonEditorItem() : qmrender::EditorItem<SkeletonAudioProcessor> (OpenLater {}, qmfx::ChannelLayout::stereo) { openEditor(); }
};

const qmrender::Registration skeletonEditor { "skeleton-editor", [] { return std::make_unique<SkeletonEditorItem>(); } };
} // namespace
