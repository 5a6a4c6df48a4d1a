// The de-esser's editor as qm_render items: both builds, powered and not (the unpowered ones
// once the display has faded out, as a user sees them), and the stereo build after a second of
// loud sibilant noise (meters, holds, counter and curves moving).

#include "effects/yolvet/YolvetAudioProcessor.h"
#include "effects/yolvet/ui/YolvetEditor.h"
#include "framework/ui/render/EditorItem.h"

#include <cmath>

namespace
{
using Item = qmrender::EditorItem<YolvetAudioProcessor, YolvetEditor>;

/** The stereo editor after 30 ticks of noise at full scale with a 7 kHz tone riding on it. */
class PlayingItem : public Item
{
public:
    PlayingItem() : Item (OpenLater {}, qmfx::ChannelLayout::stereo)
    {
        processor.setCurrentProgram (3);
        processor.prepareToPlay (48000.0, 512);
        openEditor();
        juce::Random random (3);
        runTicks (30, 3, 512,
                  [&random] (int, int n) {
                      return 0.6f * (float) std::sin (2.0 * 3.14159265358979 * 7000.0 * n / 48000.0) + 0.4f * (random.nextFloat() * 2.0f - 1.0f);
                  },
                  [this] { editor->update (0.033f, false); });
    }
};

/** A build with power off, its editor ticked until the display's fade has run out. */
class OffItem : public Item
{
public:
    explicit OffItem (qmfx::ChannelLayout layout) : Item (OpenLater {}, layout)
    {
        if (auto* power = processor.getParameters().getParameter ("power"))
            power->setValueNotifyingHost (0.0f);
        openEditor();
        // The fade takes 0.35 s, about a dozen frames; the bound only stops a fade that never ends.
        for (int frame = 0; frame < 300 && editor->getDisplay().getFade() > 0.0f; ++frame)
            editor->update (0.033f, false);
    }
};

const qmrender::Registration stereo { "yolvet-editor-stereo", [] { return std::make_unique<Item> (qmfx::ChannelLayout::stereo, true); } };
const qmrender::Registration mono { "yolvet-editor-mono", [] { return std::make_unique<Item> (qmfx::ChannelLayout::mono, true); } };
const qmrender::Registration stereoOff { "yolvet-editor-stereo-off", [] { return std::make_unique<OffItem> (qmfx::ChannelLayout::stereo); } };
const qmrender::Registration monoOff { "yolvet-editor-mono-off", [] { return std::make_unique<OffItem> (qmfx::ChannelLayout::mono); } };
const qmrender::Registration playing { "yolvet-editor-stereo-playing", [] { return std::make_unique<PlayingItem>(); } };
} // namespace
