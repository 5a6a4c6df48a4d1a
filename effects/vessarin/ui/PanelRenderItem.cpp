// The reverb's faceplate with every widget in place, as qm_render items, one per build.

#include "effects/vessarin/VessarinAudioProcessor.h"
#include "effects/vessarin/ui/PanelPreview.h"
#include "framework/ui/render/RenderRegistry.h"

namespace
{
/** The panel on a processor's parameters. */
struct PanelItem : juce::Component
{
    explicit PanelItem (qmfx::ChannelLayout layout)
        : processor (layout),
          panel (processor.getParameters(), processor.getChannelMode())
    {
        setSize (panel.getWidth(), panel.getHeight());
        addAndMakeVisible (panel);
    }

    VessarinAudioProcessor processor;
    vessarin::ui::PanelPreview panel;
};

const qmrender::Registration stereoPanel { "vessarin-panel-stereo", [] { return std::make_unique<PanelItem> (qmfx::ChannelLayout::stereo); } };
const qmrender::Registration monoPanel { "vessarin-panel-mono", [] { return std::make_unique<PanelItem> (qmfx::ChannelLayout::mono); } };
} // namespace
