// The flanger's editor as qm_render items: the three builds, powered and not, and the stereo
// build after a second of loud noise (meters, readouts and clip lamps lit, eyes mid-sweep).

#include "effects/sabrenne/SabrenneAudioProcessor.h"
#include "effects/sabrenne/ui/SabrenneEditor.h"
#include "framework/ui/render/EditorItem.h"

namespace
{
using Item = qmrender::EditorItem<SabrenneAudioProcessor, SabrenneEditor>;

/** The stereo editor after 30 ticks of noise peaking at full scale on the left, -12 dB right. */
class PlayingItem : public Item
{
public:
    PlayingItem() : Item (OpenLater {}, qmfx::ChannelLayout::stereo)
    {
        processor.setCurrentProgram (6);
        processor.prepareToPlay (48000.0, 512);
        openEditor();
        juce::Random random (3);
        runTicks (30, 3, 512, [&random] (int channel, int) { return (random.nextFloat() * 2.0f - 1.0f) * (channel == 0 ? 1.0f : 0.25f); },
                  [this] { editor->update (0.033f, false); });
    }
};

const Item::Registrations editors { "sabrenne-editor" };
const qmrender::Registration monoToStereo { "sabrenne-editor-mono-stereo",
                                            [] { return std::make_unique<Item> (qmfx::ChannelLayout::monoToStereo, true); } };
const qmrender::Registration playing { "sabrenne-editor-stereo-playing", [] { return std::make_unique<PlayingItem>(); } };
} // namespace
