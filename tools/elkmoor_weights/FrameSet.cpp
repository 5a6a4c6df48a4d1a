/*
 * Runs recordings through the breath engine and gathers what it measures for each scored frame
 * into vectors that share one index, the frame number. Corpus timelines and takes first become
 * labelled spans; these are painted onto per-sample labels, which the measuring loop reads at each
 * frame's centre, and are then turned into frame ranges. Signals without spans skip that step and
 * are cut into fixed lengths. Code that adds frames must extend the per-frame vectors together,
 * and recording starts and stretches are indices into them, so joining sets has to shift both.
 */
#include "FrameSet.h"

#include "effects/elkmoor/dsp/BreathEngine.h"

#include <algorithm>
#include <memory>

namespace elkmoor::weights
{
int64_t firstFrameFrom (int64_t sample) noexcept
{
    // Adding 127 makes the truncating division round up: sample 64 gives 127 / 128 = 0 (centre
    // 64), sample 65 gives 128 / 128 = 1 (centre 192).
    return std::max<int64_t> (0, (sample - 64 + 127) / 128);
}

namespace
{
FrameSet measure (const std::vector<float>& samples, const std::vector<bool>& labels, const std::vector<corpus::BreathKind>& kinds = {})
{
    // The features do not depend on the weights; any matrix will do for measuring.
    static const dsp::ScoreWeights zero {};
    auto engine = std::make_unique<dsp::BreathEngine> (zero);
    engine->prepare (corpus::Corpus::sampleRate, 512, 1.0);

    FrameSet set;
    set.recordingStarts.push_back (0);
    std::vector<float> block (512);
    int64_t collected = 0;
    for (size_t pos = 0; pos < samples.size(); pos += block.size())
    {
        // The last block may be short; n keeps the previous block's leftover tail from being
        // processed.
        const auto n = (int) std::min (block.size(), samples.size() - pos);
        std::copy_n (samples.begin() + (std::ptrdiff_t) pos, n, block.begin());
        engine->process (block.data(), n);
        // Drains the frames scored during this block before later ones can reuse their ring slots.
        // Nothing is fed after the last sample, so the set holds only the frames scored by then.
        for (; collected < engine->scoredCount; ++collected)
        {
            const auto at = (size_t) dsp::BreathEngine::ring (collected);
            set.features.push_back (engine->features[at]);
            set.level20Db.push_back (engine->level20Db[at]);
            set.voiced.push_back (engine->voiced[at] > 0.5);
            // Must agree with the centres firstFrameFrom assumes, or labels and stretches drift
            // apart.
            const auto centre = (size_t) (collected * dsp::BreathEngine::hop + 64);
            set.breath.push_back (centre < labels.size() && labels[centre]);
            set.breathKind.push_back (set.breath.back() && centre < kinds.size() ? kinds[centre] : corpus::BreathKind::plain);
            set.steadyFloor.push_back (false);
        }
    }
    return set;
}
} // namespace

void FrameSet::append (const FrameSet& other)
{
    // Taken before the inserts, while it is still the old frame count: with 300 frames here, a
    // stretch [10, 40) of the other set becomes [310, 340).
    const size_t offset = features.size();
    features.insert (features.end(), other.features.begin(), other.features.end());
    breath.insert (breath.end(), other.breath.begin(), other.breath.end());
    level20Db.insert (level20Db.end(), other.level20Db.begin(), other.level20Db.end());
    voiced.insert (voiced.end(), other.voiced.begin(), other.voiced.end());
    breathKind.insert (breathKind.end(), other.breathKind.begin(), other.breathKind.end());
    steadyFloor.insert (steadyFloor.end(), other.steadyFloor.begin(), other.steadyFloor.end());
    for (size_t s : other.recordingStarts)
        recordingStarts.push_back (s + offset);
    for (auto s : other.stretches)
    {
        s.first += offset;
        s.end += offset;
        stretches.push_back (s);
    }
}

FrameSet& FrameSet::asSteadyFloor()
{
    // Covers only the frames present now, so call it after measuring and before appending to a set
    // that holds other material.
    steadyFloor.assign (features.size(), true);
    return *this;
}

FrameSet measureFrames (const std::vector<float>& samples, const std::vector<bool>& labels)
{
    auto set = measure (samples, labels);
    // Only whole stretches count: 300 frames give [0, 130) and [130, 260), and the last 40 stay in
    // the set without a stretch.
    for (size_t f = 0; f + 130 <= set.features.size(); f += 130)
        set.stretches.push_back ({ f, f + 130, false });
    return set;
}

FrameSet measureCorpus (const corpus::Corpus& c)
{
    return measureSpans (c.samples, spansOf (c));
}

namespace
{
corpus::BreathKind kindNamed (const std::string& name)
{
    using corpus::BreathKind;
    // An unrecognised name falls back to plain without an error, so the names nameOf gives must
    // stay in step with these.
    return name == "mouth" ? BreathKind::mouth : name == "nose" ? BreathKind::nose : name == "dark" || name == "tilted" ? BreathKind::dark : BreathKind::plain;
}

const char* nameOf (corpus::BreathKind kind)
{
    using corpus::BreathKind;
    return kind == BreathKind::mouth ? "mouth" : kind == BreathKind::nose ? "nose" : kind == BreathKind::dark ? "dark" : "breath";
}
} // namespace

FrameSet measureSpans (const std::vector<float>& samples, const std::vector<LabelledSpan>& spans)
{
    const auto within = [&samples] (int64_t t) { return (size_t) std::clamp<int64_t> (t, 0, (int64_t) samples.size()); };
    std::vector<bool> labels (samples.size(), false);
    std::vector<corpus::BreathKind> kinds (samples.size(), corpus::BreathKind::plain);
    for (const auto& s : spans)
        if (s.what == LabelledSpan::What::breath)
        {
            std::fill (labels.begin() + (std::ptrdiff_t) within (s.start), labels.begin() + (std::ptrdiff_t) within (s.end), true);
            std::fill (kinds.begin() + (std::ptrdiff_t) within (s.start), kinds.begin() + (std::ptrdiff_t) within (s.end), kindNamed (s.kind));
        }
    auto set = measure (samples, labels, kinds);
    for (const auto& s : spans)
    {
        // Speech frames stay in the set as not breath, but form no stretch.
        if (s.what == LabelledSpan::What::speech)
            continue;
        // Rounding both ends the same way keeps adjoining spans from sharing a frame: samples 1000
        // to 2000 give frames 8 to 15, centres 1088 to 1984. The minimum is needed because fewer
        // frames may be scored than the samples suggest.
        const auto first = (size_t) firstFrameFrom (s.start), end = std::min ((size_t) firstFrameFrom (s.end), set.features.size());
        const bool breath = s.what == LabelledSpan::What::breath;
        // A span that holds no frame centre, such as 70 to 190, gives 1 for both ends and is
        // dropped.
        if (end > first)
            set.stretches.push_back ({ first, end, breath, breath ? kindNamed (s.kind) : corpus::BreathKind::plain });
    }
    return set;
}

std::vector<LabelledSpan> spansOf (const corpus::Corpus& c)
{
    std::vector<LabelledSpan> spans;
    for (const auto& iv : c.timeline)
    {
        using What = LabelledSpan::What;
        const auto what = iv.kind == corpus::Kind::phrase ? What::speech : iv.kind == corpus::Kind::breath ? What::breath : What::other;
        spans.push_back ({ iv.start, iv.end, what, what == What::breath ? nameOf (iv.breathKind) : "" });
    }
    return spans;
}

std::vector<LabelledSpan> spansOf (const takes::Take& take)
{
    std::vector<LabelledSpan> spans;
    for (const auto& s : take.spans)
    {
        using What = LabelledSpan::What;
        const auto what = s.type == takes::Span::Type::speech ? What::speech : s.type == takes::Span::Type::breath ? What::breath : What::other;
        // The word-ending mark replaces the breath kind whatever the span's type, but measureSpans
        // reads the kind only on breath spans.
        spans.push_back ({ s.begin, s.end, what, s.wordEnding ? std::string (wordEndingKind) : s.breathKind });
    }
    return spans;
}
} // namespace elkmoor::weights
