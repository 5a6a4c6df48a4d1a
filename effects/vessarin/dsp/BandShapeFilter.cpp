/*
 * Turns a band shape into a minimum-phase impulse response and keeps finished ones for reuse.
 * designMinimumPhase samples the shape as log magnitude, goes to the cepstrum and folds it to
 * obtain the phase, then returns to time and cuts to length. bandShapeFilter looks in the shared
 * cache first and holds its mutex just for lookup and insertion, so a long design does not block
 * other threads.
 */
#include "effects/vessarin/dsp/BandShapeFilter.h"

#include "effects/vessarin/dsp/Fft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace vessarin::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr size_t maxCachedFilters = 512;

/** Shape, rate and length as raw bytes: equal values give equal keys. */
struct FilterKey
{
    std::array<unsigned char, sizeof (double) * (bandCount + 1) + sizeof (int)> bytes {};

    FilterKey (const BandShape& shape, double sampleRate, int length)
    {
        auto* p = bytes.data();
        std::memcpy (p, shape.data(), sizeof (double) * bandCount);
        p += sizeof (double) * bandCount;
        std::memcpy (p, &sampleRate, sizeof (double));
        p += sizeof (double);
        std::memcpy (p, &length, sizeof (int));
    }

    // Byte order has no numeric meaning but is a strict order for every bit pattern, NaN included,
    // which std::map depends on and comparing doubles would not give.
    bool operator< (const FilterKey& other) const noexcept { return bytes < other.bytes; }
};

struct FilterCache
{
    std::mutex mutex;
    std::map<FilterKey, std::shared_ptr<const std::vector<double>>> filters;
};

FilterCache& filterCache()
{
    static FilterCache cache;
    return cache;
}
} // namespace

const std::array<double, bandCount>& bandFrequencies()
{
    static const auto centres = []
    {
        std::array<double, bandCount> f {};
        for (int i = 0; i < bandCount; ++i)
            f[(size_t) i] = 1000.0 * std::pow (2.0, (double) (i - 13) / 3.0);
        return f;
    }();
    return centres;
}

std::vector<double> designMinimumPhase (const BandShape& shapeDb, double sampleRate, int length)
{
    if (length <= 0)
        return {};
    const auto x = std::min (length, designSize);

    constexpr int n = designSize;
    constexpr int half = n / 2;

    std::array<double, bandCount> logCentres {};
    for (size_t b = 0; b < (size_t) bandCount; ++b)
        logCentres[b] = std::log (bandFrequencies()[b]);

    // 1. Log magnitude on the grid.
    RealSpectrum logMagnitude { std::vector<double> (half + 1), std::vector<double> (half + 1, 0.0) };
    const auto floorLn = std::log (1.0e-8);
    for (int j = 0; j <= half; ++j)
    {
        // Raised to at least 1 Hz because bin 0 would ask for the log of 0; 1 Hz is still below
        // the lowest centre, so the first band's level applies.
        const auto u = std::log (std::max (1.0, (double) j * sampleRate / (double) n));
        double levelDb;
        if (! (u > logCentres.front()))
            levelDb = shapeDb.front();
        else if (u >= logCentres.back())
            levelDb = shapeDb.back();
        else
        {
            const auto upper = (size_t) (std::upper_bound (logCentres.begin(), logCentres.end(), u) - logCentres.begin());
            const auto lower = upper - 1;
            const auto t = (u - logCentres[lower]) / (logCentres[upper] - logCentres[lower]);
            levelDb = shapeDb[lower] + t * (shapeDb[upper] - shapeDb[lower]);
        }
        // Converts dB to natural log: -20 dB becomes about -2.303, the log of 0.1.
        logMagnitude.re[(size_t) j] = std::max (floorLn, levelDb * std::log (10.0) / 20.0);
    }

    // 2. Real cepstrum, 3. folded onto positive quefrencies (minimum phase).
    auto cepstrum = inverseRealFft (logMagnitude, n);
    // Samples 0 and half have no mirror image and stay as they are; the others take over the
    // weight of theirs. The real part of the spectrum stays the log magnitude and the imaginary
    // part becomes the matching phase.
    for (int i = 1; i < half; ++i)
        cepstrum[(size_t) i] *= 2.0;
    for (int i = half + 1; i < n; ++i)
        cepstrum[(size_t) i] = 0.0;

    // 4. Back to a spectrum, exponentiated; 5. impulse.
    auto spectrum = forwardRealFft (cepstrum);
    for (size_t k = 0; k < spectrum.re.size(); ++k)
    {
        const auto magnitude = std::exp (spectrum.re[k]);
        const auto phase = spectrum.im[k];
        spectrum.re[k] = magnitude * std::cos (phase);
        spectrum.im[k] = magnitude * std::sin (phase);
    }
    auto impulse = inverseRealFft (spectrum, n);

    // 6. The first x samples with a raised-cosine fade over the last tenth, ending at exactly 0.
    impulse.resize ((size_t) x);
    const auto a = x / 10;
    // With x = 4000, a is 400: the factor begins near 1 at sample 3600 (400/799 of a turn) and
    // ends at 799/799, a full turn, where it is 0. Below 10 samples a is 0 and nothing is faded.
    for (int k = x - a; k < x; ++k)
        impulse[(size_t) k] *= 0.5 - 0.5 * std::cos (2.0 * pi * (double) (k - x + 2 * a) / (double) (2 * a - 1));
    if (a > 0)
        impulse.back() = 0.0; // the cosine lands on 1 only up to rounding
    return impulse;
}

std::vector<double> bandShapeFilter (const BandShape& shapeDb, double sampleRate, int length)
{
    const FilterKey key (shapeDb, sampleRate, length);
    auto& cache = filterCache();

    {
        const std::lock_guard<std::mutex> lock (cache.mutex);
        const auto it = cache.filters.find (key);
        if (it != cache.filters.end())
            return *it->second;
    }

    auto designed = std::make_shared<const std::vector<double>> (designMinimumPhase (shapeDb, sampleRate, length));

    const std::lock_guard<std::mutex> lock (cache.mutex);
    // The size is tested before inserting, so up to 513 filters can be held and the next insertion
    // empties the map. Threads that missed the same key at once each design it, and the later one
    // replaces an equal result.
    if (cache.filters.size() > maxCachedFilters)
        cache.filters.clear();
    cache.filters[key] = designed;
    return *designed;
}
} // namespace vessarin::dsp
