// The Umbrel VCA compressor's editor as qm_render items: stereo, mono and stereo powered off,
// the collapsed view, and the stereo view driven by a loud sine so the needles, lamps and the
// clip lamp show.

#include "effects/umbrel/UmbrelAudioProcessor.h"
#include "effects/umbrel/ui/UmbrelEditor.h"
#include "framework/ui/render/EditorItem.h"

#include <cmath>

namespace
{
using Item = qmrender::EditorItem<UmbrelAudioProcessor, UmbrelEditor>;

class CollapsedItem : public Item
{
public:
    explicit CollapsedItem (qmfx::ChannelLayout layout) : Item (OpenLater {}, layout)
    {
        processor.collapsed.store (true);
        openEditor();
    }
};

class DrivenItem : public Item
{
public:
    DrivenItem() : Item (OpenLater {}, qmfx::ChannelLayout::stereo)
    {
        openEditor();
        processor.prepareToPlay (48000.0, 512);
        runTicks (
            40, 3, 512, [] (int channel, int n) { return (channel == 0 ? 1.05f : 0.3f) * std::sin (0.1309f * (float) n); },
            [this] { editor->update (0.033f, false); });
    }
};

const Item::Registrations editors { "umbrel-editor" };
const qmrender::Registration collapsedStereo { "umbrel-editor-collapsed", [] { return std::make_unique<CollapsedItem> (qmfx::ChannelLayout::stereo); } };
const qmrender::Registration collapsedMono { "umbrel-editor-collapsed-mono", [] { return std::make_unique<CollapsedItem> (qmfx::ChannelLayout::mono); } };
const qmrender::Registration driven { "umbrel-editor-driven", [] { return std::make_unique<DrivenItem>(); } };
} // namespace
