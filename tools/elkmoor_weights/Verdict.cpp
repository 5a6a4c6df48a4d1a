/*
 * Measures what the engine does to a labelled recording. judge() runs the recording through a
 * fresh engine in blocks, moves the output back by the engine's latency, and compares input and
 * output energy over the same samples. Breath spans are judged whole, speech and other spans in 10
 * ms windows. The counting methods and summary() only read the Verdict that judge() has filled.
 */
#include "Verdict.h"

#include "effects/elkmoor/dsp/BreathEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace elkmoor::weights
{
namespace
{
constexpr int rate = 44100;
constexpr int window = rate / 100; // 10 ms

// A sum of squares, not a mean, so a threshold must be scaled by the window length. The range is
// clipped to the vector, so samples outside it add nothing.
double energy (const std::vector<float>& x, int64_t from, int64_t to)
{
    double e = 0.0;
    for (int64_t i = std::max<int64_t> (from, 0); i < std::min<int64_t> (to, (int64_t) x.size()); ++i)
        e += (double) x[(size_t) i] * x[(size_t) i];
    return e;
}
} // namespace

int Verdict::breathCount() const
{
    int n = 0;
    for (const auto& [kind, b] : breaths)
        n += b.count;
    return n;
}

int Verdict::breathsLowered() const
{
    int n = 0;
    for (const auto& [kind, b] : breaths)
        n += b.lowered;
    return n;
}

double Verdict::loweredShare (const std::string& kind) const
{
    // A kind without breaths gives 1.0, which also avoids dividing by a zero count.
    const auto it = breaths.find (kind);
    return it == breaths.end() || it->second.count == 0 ? 1.0 : (double) it->second.lowered / it->second.count;
}

std::string Verdict::summary() const
{
    std::string s;
    char line[160];
    for (const auto& [kind, b] : breaths)
    {
        std::snprintf (line, sizeof (line), "%s breaths lowered > 10 dB: %d of %d; ", kind.c_str(), b.lowered, b.count);
        s += line;
    }
    std::snprintf (line, sizeof (line), "speech cut > 6 dB: %.2f s in %.0f s (%.3f s per minute); pauses and room cut: %.2f s",
                   speechCutSeconds, seconds, speechCutPerMinute(), otherCutSeconds);
    s += line;
    if (endingSeconds > 0.0)
    {
        std::snprintf (line, sizeof (line), "; word endings above -45 dBFS cut: %.2f s of %.2f s", endingCutSeconds, endingSeconds);
        s += line;
    }
    return s;
}

Verdict judge (const std::vector<float>& samples, const std::vector<LabelledSpan>& spans, const dsp::ScoreWeights& w)
{
    auto engine = std::make_unique<dsp::BreathEngine> (w);
    engine->prepare (rate, 512, 1.0);
    const int latency = engine->latency();

    // The recording, then the one second the engine holds back.
    std::vector<float> out (samples);
    out.resize (samples.size() + (size_t) latency, 0.0f);
    for (size_t pos = 0; pos < out.size(); pos += 512)
        engine->process (out.data() + pos, (int) std::min<size_t> (512, out.size() - pos));
    // From here out is as long as samples and out[i] answers samples[i]; the comparisons below
    // rely on it.
    out.erase (out.begin(), out.begin() + latency);

    Verdict v;
    v.seconds = (double) samples.size() / rate;
    // energy() sums, so the mean-square floor is multiplied by the window: -50 dB is 0.00001,
    // times 441 samples is 0.00441.
    const double speechFloor = std::pow (10.0, -50.0 / 10.0) * window; // -50 dBFS RMS over 10 ms
    const double roomFloor = std::pow (10.0, -80.0 / 10.0) * window;
    const double endingFloor = std::pow (10.0, -45.0 / 10.0) * window;
    const double cut = std::pow (10.0, -6.0 / 10.0);
    for (const auto& s : spans)
    {
        if (s.what == LabelledSpan::What::breath)
        {
            auto& b = v.breaths[s.kind];
            ++b.count;
            const double in = energy (samples, s.start, s.end), left = energy (out, s.start, s.end);
            // A tenth of the energy is -10 dB. The test is strict, so a breath of pure zeros is
            // counted but not as lowered.
            b.lowered += left < in * 0.1 ? 1 : 0;
            continue;
        }
        // Only whole windows are judged: a span of 1000 samples gives two of 441, and its last 118
        // are left out.
        for (int64_t t = s.start; t + window <= s.end; t += window)
        {
            const double in = energy (samples, t, t + window);
            if (in < (s.what == LabelledSpan::What::speech ? speechFloor : roomFloor))
                continue;
            const bool isCut = energy (out, t, t + window) < in * cut;
            if (isCut)
                (s.what == LabelledSpan::What::speech ? v.speechCutSeconds : v.otherCutSeconds) += (double) window / rate;
            if (s.what == LabelledSpan::What::speech && s.kind == wordEndingKind && in >= endingFloor)
            {
                v.endingSeconds += (double) window / rate;
                v.endingCutSeconds += isCut ? (double) window / rate : 0.0;
            }
        }
    }
    return v;
}
} // namespace elkmoor::weights
