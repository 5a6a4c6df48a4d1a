// The de-esser's editor as qm_render items: both builds, powered and not, and the stereo build
// after a second of loud sibilant noise (meters, holds, counter and curves moving).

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

const Item::Registrations editors { "yolvet-editor" };
const qmrender::Registration playing { "yolvet-editor-stereo-playing", [] { return std::make_unique<PlayingItem>(); } };
} // namespace
