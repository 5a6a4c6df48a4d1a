#include "FrameSet.h"

#include "effects/elkmoor/dsp/BreathEngine.h"

#include <algorithm>
#include <memory>

namespace elkmoor::weights
{
void FrameSet::append (const FrameSet& other)
{
    features.insert (features.end(), other.features.begin(), other.features.end());
    breath.insert (breath.end(), other.breath.begin(), other.breath.end());
}

FrameSet measureFrames (const std::vector<float>& samples, const std::vector<bool>& labels)
{
    // The features do not depend on the weights; any matrix will do for measuring.
    static const dsp::ScoreWeights zero {};
    auto engine = std::make_unique<dsp::BreathEngine> (zero);
    engine->prepare (corpus::Corpus::sampleRate, 512, 1.0);

    FrameSet set;
    std::vector<float> block (512);
    int64_t collected = 0;
    for (size_t pos = 0; pos < samples.size(); pos += block.size())
    {
        const auto n = (int) std::min (block.size(), samples.size() - pos);
        std::copy_n (samples.begin() + (std::ptrdiff_t) pos, n, block.begin());
        engine->process (block.data(), n);
        for (; collected < engine->scoredCount; ++collected)
        {
            set.features.push_back (engine->features[(size_t) dsp::BreathEngine::ring (collected)]);
            const auto centre = (size_t) (collected * dsp::BreathEngine::hop + 64);
            set.breath.push_back (centre < labels.size() && labels[centre]);
        }
    }
    return set;
}

FrameSet measureCorpus (const corpus::Corpus& c)
{
    std::vector<bool> labels (c.samples.size(), false);
    for (const auto& iv : c.timeline)
        if (iv.kind == corpus::Kind::breath)
            std::fill (labels.begin() + iv.start, labels.begin() + iv.end, true);
    return measureFrames (c.samples, labels);
}
} // namespace elkmoor::weights
