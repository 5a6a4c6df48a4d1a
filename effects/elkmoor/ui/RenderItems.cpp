// The breath remover's editor as qm_render items, powered ("elkmoor-editor") and switched off
// ("elkmoor-editor-off"), with its charts fed by a run of the engine over a stretch of the
// synthetic voice the score weights were not fitted on.
#include "VoiceCorpus.h"
#include "effects/elkmoor/ElkmoorAudioProcessor.h"
#include "effects/elkmoor/ui/ElkmoorEditor.h"
#include "framework/ui/render/EditorItem.h"
#include "framework/ui/render/RenderRegistry.h"

namespace
{
class ElkmoorEditorItem : public qmrender::EditorItem<ElkmoorAudioProcessor, ElkmoorEditor>
{
public:
    explicit ElkmoorEditorItem (bool powered) : qmrender::EditorItem<ElkmoorAudioProcessor, ElkmoorEditor> (OpenLater {})
    {
        processor.setPlainValue ("power", powered ? 1.0f : 0.0f);
        processor.setPlainValue ("roomTone", 1.0f);
        feedCorpus();

        openEditor();
        // Let the displayed reduction recover part way, as it does between breaths.
        for (int tick = 0; tick < 200 && editor->getReductionDb() < -12.0f; ++tick)
            editor->update (0.2f, false);
    }

private:
    void feedCorpus()
    {
        const auto corpus = elkmoor::corpus::makeCorpus (2, { 12.0 });
        processor.prepareToPlay (elkmoor::corpus::Corpus::sampleRate, 512);
        auto x = corpus.samples;
        juce::MidiBuffer midi;
        for (size_t pos = 0; pos + 512 <= x.size(); pos += 512)
        {
            float* channels[] = { x.data() + pos };
            juce::AudioBuffer<float> buffer (channels, 1, 512);
            processor.processBlock (buffer, midi);
        }
    }

};

const qmrender::Registration powered { "elkmoor-editor", [] { return std::make_unique<ElkmoorEditorItem> (true); } };
const qmrender::Registration unpowered { "elkmoor-editor-off", [] { return std::make_unique<ElkmoorEditorItem> (false); } };
} // namespace
