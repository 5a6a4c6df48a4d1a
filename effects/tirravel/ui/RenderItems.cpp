// The vocal compressor's editor as qm_render items, stereo and mono, powered and not; and a
// metered stereo editor (a few blocks of a loud tone through the engine) to see the columns lit.

#include "effects/tirravel/TirravelAudioProcessor.h"
#include "effects/tirravel/ui/TirravelEditor.h"
#include "framework/ui/render/EditorItem.h"
#include "framework/ui/render/RenderRegistry.h"

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;
using Item = qmrender::EditorItem<TirravelAudioProcessor>;

// Builds a powered stereo item and runs one second of sine tones through its processor in ten
// blocks of 0.1 s, then updates the editor by hand so that the picture shows the result.
std::unique_ptr<juce::Component> metered()
{
    auto item = std::make_unique<Item> (Layout::stereo, true);
    auto& processor = item->getProcessor();
    processor.setCurrentProgram (2);
    processor.prepareToPlay (48000.0, 4800);
    juce::AudioBuffer<float> buffer (2, 4800);
    juce::MidiBuffer midi;
    for (int block = 0; block < 10; ++block)
    {
        // The buffer is filled again for each block because processBlock works in place.
        for (int i = 0; i < 4800; ++i)
        {
            // The last block is quieter, so the current level can drop below the held peaks and
            // the markers stand apart from the columns.
            const float level = block < 9 ? 0.7f : 0.25f;
            buffer.setSample (0, i, level * std::sin (0.06f * (float) i));
            // The right channel is weaker, peaking at 0.42 against 0.7 in the loud blocks, so the
            // two channels can be told apart.
            buffer.setSample (1, i, 0.6f * level * std::sin (0.05f * (float) i));
        }
        processor.processBlock (buffer, midi);
    }
    // The cast gives null if no editor of this type is active; the item is then returned without
    // the update.
    if (auto* editor = dynamic_cast<TirravelEditor*> (processor.getActiveEditor()))
        editor->update (0.0f, true);
    return item;
}

const qmrender::Registration stereo { "tirravel-editor-stereo", [] { return std::make_unique<Item> (Layout::stereo, true); } };
const qmrender::Registration mono { "tirravel-editor-mono", [] { return std::make_unique<Item> (Layout::mono, true); } };
const qmrender::Registration stereoOff { "tirravel-editor-stereo-off", [] { return std::make_unique<Item> (Layout::stereo, false); } };
const qmrender::Registration monoOff { "tirravel-editor-mono-off", [] { return std::make_unique<Item> (Layout::mono, false); } };
const qmrender::Registration stereoMetered { "tirravel-editor-stereo-metered", metered };
} // namespace
