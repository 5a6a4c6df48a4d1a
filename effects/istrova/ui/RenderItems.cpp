// The console compressor's editor as qm_render items: stereo and mono, powered and not, and with
// the clip lamp latched and the needle in the red.

#include "effects/istrova/IstrovaAudioProcessor.h"
#include "effects/istrova/ui/IstrovaEditor.h"
#include "framework/ui/render/EditorItem.h"

namespace
{
using Item = qmrender::EditorItem<IstrovaAudioProcessor>;

const Item::Registrations editors { "istrova-editor" };

const qmrender::Registration clipLit { "istrova-editor-clip", [] {
    auto item = std::make_unique<Item> (qmfx::ChannelLayout::stereo, true);
    if (auto* editor = dynamic_cast<IstrovaEditor*> (item->getChildComponent (0)))
    {
        auto& meter = editor->getMeter();
        meter.clipLatched = true;
        meter.snapTo (2.0f, 1.0f);
    }
    return item;
} };
} // namespace
