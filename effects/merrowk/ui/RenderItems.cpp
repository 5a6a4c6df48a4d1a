// The FET compressor's editor as qm_render items, stereo and mono, powered and not.

#include "effects/merrowk/MerrowkAudioProcessor.h"
#include "tools/render/EditorRenderItem.h"
#include "tools/render/RenderRegistry.h"

namespace
{
using Layout = qmfx::ChannelLayout;

/** The editor at scale 1 whatever Editor.xml says, powered or not. */
std::unique_ptr<juce::Component> editorItem (Layout layout, bool powered)
{
    return std::make_unique<qmrender::EditorRenderItem<MerrowkAudioProcessor>> (
        [powered] (MerrowkAudioProcessor& processor)
        {
            processor.getEditorScale().scale.store (1.0f);
            if (! powered)
                if (auto* power = processor.getParameters().getParameter ("power"))
                    power->setValueNotifyingHost (0.0f);
        },
        layout);
}

const qmrender::Registration stereo { "merrowk-editor-stereo", [] { return editorItem (Layout::stereo, true); } };
const qmrender::Registration mono { "merrowk-editor-mono", [] { return editorItem (Layout::mono, true); } };
const qmrender::Registration stereoOff { "merrowk-editor-stereo-off", [] { return editorItem (Layout::stereo, false); } };
} // namespace
