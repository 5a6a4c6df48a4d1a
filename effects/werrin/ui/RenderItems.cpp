// The Werrin compressor's editor as qm_render items: stereo, mono and powered off, and the stereo
// view driven by a loud sine so the needle and reduction show.
#include "effects/werrin/WerrinAudioProcessor.h"
#include "effects/werrin/ui/WerrinEditor.h"
#include "framework/ui/render/EditorItem.h"

#include <cmath>

namespace
{
using Item = qmrender::EditorItem<WerrinAudioProcessor, WerrinEditor>;

class DrivenItem : public Item
{
public:
    DrivenItem() : Item (OpenLater {}, qmfx::ChannelLayout::stereo)
    {
        openEditor();
        processor.prepareToPlay (48000.0, 512);
        runTicks (
            60, 2, 512, [] (int, int n) { return 0.5f * std::sin (0.1309f * (float) n); }, [this] { editor->update (0.016f, false); });
    }
};

const Item::Registrations editors { "werrin-editor" };
const qmrender::Registration driven { "werrin-editor-driven", [] { return std::make_unique<DrivenItem>(); } };
} // namespace
