// The Quenlar equalizer's editor as qm_render items: stereo and mono, on and off, and a stereo
// view driven by a loud sine so the needles and the clip lamp show.

#include "effects/quenlar/QuenlarAudioProcessor.h"
#include "effects/quenlar/ui/QuenlarEditor.h"
#include "framework/ui/render/EditorItem.h"

#include <cmath>

namespace
{
using Item = qmrender::EditorItem<QuenlarAudioProcessor, QuenlarEditor>;

class DrivenItem : public Item
{
public:
    DrivenItem() : Item (OpenLater {}, qmfx::ChannelLayout::stereo)
    {
        processor.setCurrentProgram (11);
        openEditor();
        processor.prepareToPlay (48000.0, 512);
        runTicks (
            40, 3, 512, [] (int channel, int n) { return (channel == 0 ? 1.05f : 0.25f) * std::sin (0.0654f * (float) n); },
            [this] { editor->update (0.033f, false); });
    }
};

const Item::Registrations editors { "quenlar-editor" };
const qmrender::Registration monoOff { "quenlar-editor-mono-off", [] { return std::make_unique<Item> (qmfx::ChannelLayout::mono, false); } };
const qmrender::Registration driven { "quenlar-editor-driven", [] { return std::make_unique<DrivenItem>(); } };
} // namespace
