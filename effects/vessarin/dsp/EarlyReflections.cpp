/*
 * Renders a measured tap set from the pack into the four impulse responses of a left-right pair.
 * buildEarlyReflections turns stored band values into filters, placeTaps puts the taps on a sample
 * grid, and convolveInto adds the filtered train to a same-side or a cross accumulator. A set with
 * segments runs this once per segment, each with its own filters and crossfading tap weights, and
 * the sums build up in the same accumulators. The outputs are written only at the end, so a failed
 * lookup leaves them untouched.
 */
#include "effects/vessarin/dsp/EarlyReflections.h"

#include "effects/vessarin/dsp/BandShapeFilter.h"
#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/Fft.h"
#include "effects/vessarin/dsp/HighFrequencyLaw.h"
#include "effects/vessarin/dsp/MetaAccess.h"

#include <algorithm>
#include <cmath>

namespace vessarin::dsp
{
namespace
{
// Above this many multiply-adds the direct convolution gives way to the FFT.
constexpr double directConvolutionLimit = 3.0e6;

/** A float array entry of at least `minimum` elements, or null. */
const float* floatsOf (const DataPack::Entry* entry, uint64_t minimum)
{
    // The count is in elements, so a passing entry can be read up to the minimum. The pointer
    // leads into the pack's data and is valid only as long as that is.
    return entry != nullptr && entry->count >= minimum ? reinterpret_cast<const float*> (entry->data) : nullptr;
}

/** One tap list of a set: the 64-bit times and the 32-bit amplitudes. */
struct TapList
{
    // Borrowed pointers into the pack; the list owns nothing.
    const double* times = nullptr;
    const float* amplitudes = nullptr;
    size_t count = 0;
};

// For side "S" the names end in "/tS_t" and "/tS_a". If either is missing, taps stays as it was.
bool findTaps (const DataPack& pack, const std::string& prefix, const char* side, TapList& taps)
{
    const auto* t = pack.find (prefix + "/t" + side + "_t");
    const auto* a = pack.find (prefix + "/t" + side + "_a");
    if (t == nullptr || a == nullptr)
        return false;
    // The generator writes both with one count; a pack that does not is read up to the shorter.
    taps.times = reinterpret_cast<const double*> (t->data);
    taps.amplitudes = reinterpret_cast<const float*> (a->data);
    taps.count = (size_t) std::min (t->count, a->count);
    return true;
}

BandShape shapeFrom (const float* row, const std::vector<double>& correction)
{
    BandShape shape {};
    // Bands beyond the end of the correction get nothing added, so an empty correction leaves the
    // stored row as it is.
    for (size_t k = 0; k < (size_t) bandCount; ++k)
        shape[k] = (double) row[k] + (k < correction.size() ? correction[k] : 0.0);
    return shape;
}
} // namespace

// Adds to what the accumulator already holds and cuts the result at its length, which lets several
// trains be summed into one response.
void convolveInto (const std::vector<double>& sparse, const std::vector<double>& filter, std::vector<double>& accumulator)
{
    const auto d = filter.size();
    const auto e = accumulator.size();
    if (d == 0 || e == 0)
        return;

    const auto nonzero = (size_t) std::count_if (sparse.begin(), sparse.end(), [] (double v) { return v != 0.0; });
    // With a filter of 4096 values, 732 nonzero taps still go the direct way and 733 go through
    // the FFT.
    if ((double) nonzero * (double) d >= directConvolutionLimit)
    {
        // The FFT convolution is circular, so the size must hold the whole linear result or its
        // end would wrap onto the start. A filter of 4096 and an accumulator of 24000 need 28096,
        // which becomes 32768.
        size_t f = 2;
        while (f < d + e)
            f *= 2;
        std::vector<double> a (f, 0.0), b (f, 0.0);
        std::copy_n (sparse.begin(), std::min (sparse.size(), e), a.begin());
        std::copy (filter.begin(), filter.end(), b.begin());
        auto sa = forwardRealFft (a);
        const auto sb = forwardRealFft (b);
        for (size_t k = 0; k < sa.re.size(); ++k)
        {
            // Both parts are computed before either is stored, because the imaginary part still
            // needs the old real one.
            const auto re = sa.re[k] * sb.re[k] - sa.im[k] * sb.im[k];
            const auto im = sa.re[k] * sb.im[k] + sa.im[k] * sb.re[k];
            sa.re[k] = re;
            sa.im[k] = im;
        }
        const auto y = inverseRealFft (sa, (int) f);
        // No scaling is applied here, so both branches agree only if inverseRealFft exactly undoes
        // forwardRealFft.
        for (size_t k = 0; k < e && k < y.size(); ++k)
            accumulator[k] += y[k];
        return;
    }

    const auto end = std::min (sparse.size(), e);
    for (size_t k = 0; k < end; ++k)
    {
        const auto g = sparse[k];
        if (g == 0.0)
            continue;
        // Cuts the filter at the accumulator's end: at k = 990 of 1000 only 10 values are added.
        const auto m = std::min (d, e - k);
        for (size_t i = 0; i < m; ++i)
            accumulator[k + i] += g * filter[i];
    }
}

void placeTaps (const double* timesMs, const float* amplitudes, size_t count, const double* weights,
                double sampleRate, const std::vector<double>& filter, std::vector<double>& accumulator)
{
    std::vector<double> train (accumulator.size(), 0.0);
    const auto n = (double) train.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Times round to the nearest sample: at 48 kHz, 10.01 ms is 480.48 and lands on 480. Taps
        // on the same sample add up, and those outside the train are dropped.
        const auto position = std::nearbyint (sampleRate * timesMs[i] / 1000.0);
        if (position >= 0.0 && position < n) // false for NaN as well
            train[(size_t) position] += (double) amplitudes[i] * (weights != nullptr ? weights[i] : 1.0);
    }
    convolveInto (train, filter, accumulator);
}

bool buildEarlyReflections (const std::string& setName, const std::string& lawKey, double trebleFreqHz, bool skipLaw,
                            double sampleRate, int length, std::vector<double>& leftToLeft,
                            std::vector<double>& leftToRight, std::vector<double>& rightToLeft,
                            std::vector<double>& rightToRight, const DataPack& pack)
{
    const auto prefix = "er/" + setName;
    TapList same, cross;
    // The whole-set shapes are required even for a set with segments, which then uses its own rows
    // instead.
    const auto* shapeS = floatsOf (pack.find (prefix + "/kS"), (uint64_t) bandCount);
    const auto* shapeX = floatsOf (pack.find (prefix + "/kX"), (uint64_t) bandCount);
    if (! findTaps (pack, prefix, "S", same) || ! findTaps (pack, prefix, "X", cross) || shapeS == nullptr || shapeX == nullptr)
        return false;

    // Keeps the filter's duration the same at any rate, about 85 ms: 4096 values at 48 kHz, 8192
    // at 96 kHz.
    const auto filterLength = (int) (sampleRate * 4096.0 / 48000.0);
    std::vector<double> correctionS, correctionX;
    if (skipLaw || ! highFrequencyLaw (lawKey, trebleFreqHz, correctionS, correctionX, pack))
    {
        // Drops anything a failed law may have left behind, so the stored shapes are used
        // unchanged.
        correctionS.clear();
        correctionX.clear();
    }

    const auto n = (size_t) std::max (0, length);
    std::vector<double> accS (n, 0.0), accX (n, 0.0);

    const auto segments = metaMember (metaMember (pack.meta, "er_seg"), setName);
    if (segments.isObject())
    {
        // Inner boundaries of 20 and 60 ms give 0, 20, 60 and 1e9, which delimit three segments;
        // the last value just stands for an open end.
        std::vector<double> bounds { 0.0 };
        for (const auto b : readNumberArray (metaMember (segments, "inner_ms")))
            bounds.push_back (b);
        bounds.push_back (1.0e9);
        const auto xf = metaNumber (metaMember (segments, "xf_ms"));
        // More segments than the boundaries delimit cannot be placed; they are left out.
        const auto count = std::clamp ((int) metaNumber (metaMember (segments, "n")), 0, (int) bounds.size() - 1);

        const auto rows = (uint64_t) count * (uint64_t) bandCount;
        const auto* segS = floatsOf (pack.find (prefix + "/segS"), rows);
        const auto* segX = floatsOf (pack.find (prefix + "/segX"), rows);
        if (segS == nullptr || segX == nullptr)
            return false;

        // Weight of a tap at t ms in segment j: a linear crossfade of xf ms centred on each
        // inner boundary (a segment past the last boundary has no upper fade).
        const auto weightsFor = [&] (const TapList& taps, size_t j)
        {
            std::vector<double> w (taps.count, 1.0);
            for (size_t i = 0; i < taps.count; ++i)
            {
                const auto t = taps.times[i];
                auto weight = 1.0;
                // With a boundary at 20 ms and xf of 4, a tap at 19 ms gets 0.75 in the segment
                // before and 0.25 in the one after, so its total level is kept.
                if (j > 0)
                    weight = std::clamp ((t - (bounds[j] - xf / 2.0)) / xf, 0.0, 1.0);
                if (j + 2 < bounds.size())
                    weight *= std::clamp ((xf / 2.0 + bounds[j + 1] - t) / xf, 0.0, 1.0);
                w[i] = weight;
            }
            return w;
        };

        for (size_t j = 0; j < (size_t) count; ++j)
        {
            // The rows lie one after another, bandCount values per segment, and every segment gets
            // the same correction.
            const auto filterS = bandShapeFilter (shapeFrom (segS + j * (size_t) bandCount, correctionS), sampleRate, filterLength);
            const auto filterX = bandShapeFilter (shapeFrom (segX + j * (size_t) bandCount, correctionX), sampleRate, filterLength);
            const auto ws = weightsFor (same, j);
            const auto wx = weightsFor (cross, j);
            placeTaps (same.times, same.amplitudes, same.count, ws.data(), sampleRate, filterS, accS);
            placeTaps (cross.times, cross.amplitudes, cross.count, wx.data(), sampleRate, filterX, accX);
        }
    }
    else
    {
        const auto filterS = bandShapeFilter (shapeFrom (shapeS, correctionS), sampleRate, filterLength);
        const auto filterX = bandShapeFilter (shapeFrom (shapeX, correctionX), sampleRate, filterLength);
        placeTaps (same.times, same.amplitudes, same.count, nullptr, sampleRate, filterS, accS);
        placeTaps (cross.times, cross.amplitudes, cross.count, nullptr, sampleRate, filterX, accX);
    }

    // The same-side response returns negated on the right, while one cross response serves both
    // directions.
    setMirroredResponses (std::move (accS), std::move (accX), leftToLeft, leftToRight, rightToLeft, rightToRight);
    return true;
}
} // namespace vessarin::dsp
