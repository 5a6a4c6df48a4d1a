// The delay's editor as qm_render items: stereo and mono, powered and off, at scale 1 and 2.
#include "effects/bressik/BressikAudioProcessor.h"
#include "framework/ui/render/EditorRenderItem.h"
#include "framework/ui/render/RenderRegistry.h"

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;

/** The editor in BPM mode at a fixed scale, after half a second of programme (the first echo
    reaches the meter). */
std::unique_ptr<juce::Component> editorItem (Layout layout, bool powered, float scale)
{
    return std::make_unique<qmrender::EditorRenderItem<BressikAudioProcessor>> (
        [layout, powered, scale] (BressikAudioProcessor& processor)
        {
            processor.getEditorScale().scale.store (scale);
            processor.setPlainValue ("sync", 1.0f);
            processor.setPlainValue ("power", powered ? 1.0f : 0.0f);
            processor.prepareToPlay (48000.0, 24000);
            juce::AudioBuffer<float> block (layout == Layout::mono ? 1 : 2, 24000);
            juce::MidiBuffer midi;
            for (int c = 0; c < block.getNumChannels(); ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (c, i, 0.12f * std::sin (0.05f * (float) i));
            processor.processBlock (block, midi);
        },
        layout);
}

const qmrender::Registration stereo { "bressik-editor-stereo", [] { return editorItem (Layout::stereo, true, 1.0f); } };
const qmrender::Registration mono { "bressik-editor-mono", [] { return editorItem (Layout::mono, true, 1.0f); } };
const qmrender::Registration stereoOff { "bressik-editor-stereo-off", [] { return editorItem (Layout::stereo, false, 1.0f); } };
const qmrender::Registration monoOff { "bressik-editor-mono-off", [] { return editorItem (Layout::mono, false, 1.0f); } };
const qmrender::Registration stereoLarge { "bressik-editor-stereo-x2", [] { return editorItem (Layout::stereo, true, 2.0f); } };
const qmrender::Registration monoLarge { "bressik-editor-mono-x2", [] { return editorItem (Layout::mono, true, 2.0f); } };
} // namespace
