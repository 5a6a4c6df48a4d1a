// The analysis front end: rate conversion to 44100 Hz, per-frame measurements, the derived series
// and the frame score network. Audio thread; works only on buffers sized by prepare.
#include "effects/elkmoor/dsp/BreathEngine.h"
#include "framework/dsp/CpuFeatures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace elkmoor::dsp
{
namespace
{
// Frame geometry at the analysis rate, relative to the frame start 128k or its centre c = 128k + 64.
constexpr int spectrumSize = 1024;
constexpr int spectrumOffset = -448;  // first spectrum sample from 128k
constexpr int corrSize = 2048;
constexpr int shortWindow = 512;      // pitch windows start at c - 256
constexpr int longWindow = 1063;
constexpr int maxLag = 551;
constexpr int minLag = 35;            // 1260 Hz
constexpr int lowLag = 630;           // 70 Hz: how far the speech rules' pitch search reaches
// Past the long window's end, per lag from maxLag + 1: the short window's length over the part of
// it that still overlaps.
constexpr auto lowLagScale = [] {
    std::array<double, lowLag - maxLag> scale {};
    for (int tau = maxLag + 1; tau <= lowLag; ++tau)
        scale[(size_t) (tau - maxLag - 1)] = (double) shortWindow / (double) (longWindow - tau);
    return scale;
}();
constexpr int newestNeeded = 870;     // newest sample frame k reads, from 128k
constexpr int frameSpan = newestNeeded - spectrumOffset + 1;
static_assert (frameSpan == 256 + longWindow, "the long pitch window ends on the frame's last sample");
constexpr double voicedAperiodicity = 0.25;
constexpr double breathyThreshold = 40.0;
constexpr int level20Length = 882;    // 20 ms
constexpr int level10Length = 441;    // 10 ms
constexpr int floorFrames = 2067;      // 6 s
constexpr int floorSmoothing = 9;      // frames
constexpr double floorLowestDb = -140.0;
constexpr double digitalSilenceDb = -120.0;
constexpr double aboveRoomFloorDb = 3.0; // the least a region must stand above the room's floor
constexpr int64_t floorLookAhead = 8;   // frames: a frame's window ends 8 hops after its own starts
constexpr double silentPower = 1.0e-12; // -120 dB: digital silence
constexpr int silentStep = -2;          // a frame's step when its level is digital silence
constexpr double concentrationOne = 1 << 24;      // a frame's spectral concentration 1, as a whole number
constexpr double roomSwingPerConcentration = 4.0; // dB of swing per square root of the concentration

/** A mean square in dB, floored at -140 dB. */
double powerDb (double meanSquare) noexcept
{
    return 10.0 * std::log10 (std::max (1e-14, meanSquare));
}

// The correlation's cross spectrum, long * conj (short), from the packed transform z of both windows
// (long real, short imaginary), in bit-reversed order for the inverse transform (slot q holds bin
// reorder[q]), with the inverse's first stage done: slots q and q + 1 (q even) hold the sum and the
// difference of bins i and i + n/2.
void crossSpectrum (const double* z, double* product, const int* reorder) noexcept
{
    const auto bin = [z] (int i, double* out) {
        const int j = (corrSize - i) & (corrSize - 1);
        const double zr = z[2 * i], zi = z[2 * i + 1], yr = z[2 * j], yi = -z[2 * j + 1]; // y = conj Z[n-i]
        const double lr = 0.5 * (zr + yr), li = 0.5 * (zi + yi);                        // long window
        const double sr = 0.5 * (zi - yi), si = -0.5 * (zr - yr);                       // short window
        out[0] = lr * sr + li * si;
        out[1] = li * sr - lr * si;
    };
    for (int q = 0; q < corrSize; q += 2)
    {
        double a[2], b[2];
        bin (reorder[q], a);
        bin (reorder[q] + corrSize / 2, b);
        product[2 * q] = a[0] + b[0];
        product[2 * q + 1] = a[1] + b[1];
        product[2 * q + 2] = a[0] - b[0];
        product[2 * q + 3] = a[1] - b[1];
    }
}

#if QM_HAS_AVX2_KERNELS
// The same two bins per vector: bins i and i + n/2, whose mirrors are n - i and n/2 - i (bin 0
// mirrors itself). With a = 0.5 (zr - yr), si = -a, and x + (-y) is x - y, so the products and sums
// below round exactly as above (and b + a is a + b).
QM_AVX2_KERNEL void crossSpectrumAvx2 (const double* z, double* product, const int* reorder) noexcept
{
    const __m256d half = _mm256_set1_pd (0.5);
    const __m256d conjugate = _mm256_set_pd (-0.0, 0.0, -0.0, 0.0);
    for (int q = 0; q < corrSize; q += 2)
    {
        const int i = reorder[q];
        const int j = (corrSize - i) & (corrSize - 1);
        const __m256d zv = _mm256_loadu2_m128d (z + 2 * (i + corrSize / 2), z + 2 * i);
        const __m256d y = _mm256_xor_pd (_mm256_loadu2_m128d (z + 2 * (corrSize / 2 - i), z + 2 * j), conjugate);
        const __m256d l = _mm256_mul_pd (half, _mm256_add_pd (zv, y));               // lr li
        const __m256d s = _mm256_mul_pd (half, _mm256_sub_pd (zv, y));               // a sr
        const __m256d sr = _mm256_permute_pd (s, 0xF);
        const __m256d a = _mm256_movedup_pd (s);
        const __m256d p = _mm256_addsub_pd (_mm256_mul_pd (l, sr), _mm256_mul_pd (_mm256_permute_pd (l, 0x5), a));
        const __m256d swapped = _mm256_permute2f128_pd (p, p, 1);
        // (bin i + bin i + n/2, bin i - bin i + n/2)
        _mm256_storeu_pd (product + 2 * q, _mm256_blend_pd (_mm256_add_pd (p, swapped), _mm256_sub_pd (swapped, p), 0xC));
    }
}
#endif
} // namespace

void BreathEngine::convertBlock (const float* x, int count) noexcept
{
    // The block's samples into the history first (non-finite ones as silence, as the delay line
    // takes them).
    const int64_t first = inputCount;
    for (int i = 0; i < count; ++i)
    {
        const auto at = (size_t) ((first + i) % historyRing);
        history[at] = history[at + (size_t) historyRing] = std::isfinite (x[i]) ? (double) x[i] : 0.0;
    }

    // Then every conversion whose newest sample is in the block: four at a time, each its own
    // sum over its branch's taps in tap order (the sums interleaved, not reordered), the one
    // sample m taps back from the newest at newest[-m].
    const int64_t last = first + count - 1;
    const double* phaseTaps = kernel->phaseTaps.data();
    pendingCount = 0;
    while (nextNewest <= last)
    {
        constexpr int lanes = 4;
        const double* taps[lanes] {};
        const double* newest[lanes] {};
        int length[lanes] {};
        int used = 0;
        for (; used < lanes && nextNewest <= last; ++used)
        {
            taps[used] = phaseTaps + kernel->phaseStart[(size_t) nextPhase];
            newest[used] = history.data() + nextNewestAt + historyRing;
            // Sample 0 is the oldest there is: no taps before it.
            length[used] = (int) std::min<int64_t> (kernel->phaseLength[(size_t) nextPhase], nextNewest + 1);
            pendingAfter[(size_t) (pendingCount + used)] = nextNewest;

            nextPhase += kernel->down;
            while (nextPhase >= kernel->up)
            {
                nextPhase -= kernel->up;
                ++nextNewest;
                if (++nextNewestAt == historyRing)
                    nextNewestAt = 0;
            }
        }

        double sum[lanes] {};
        int common = length[0];
        for (int l = 1; l < used; ++l)
            common = std::min (common, length[l]);
        if (used == lanes)
            for (int m = 0; m < common; ++m)
            {
                sum[0] += taps[0][m] * newest[0][-m];
                sum[1] += taps[1][m] * newest[1][-m];
                sum[2] += taps[2][m] * newest[2][-m];
                sum[3] += taps[3][m] * newest[3][-m];
            }
        else
            common = 0;
        for (int l = 0; l < used; ++l)
        {
            for (int m = common; m < length[l]; ++m)
                sum[l] += taps[l][m] * newest[l][-m];
            pendingValue[(size_t) pendingCount++] = sum[l];
        }
    }
}

void BreathEngine::pushAnalysisSample (double x) noexcept
{
    analysisRing[(size_t) ring (analysisCount)] = x;
    const int64_t t = analysisCount++;
    while (t >= hop * framesAnalysed + newestNeeded)
    {
        analyseFrame (framesAnalysed);
        ++framesAnalysed;
        advanceFrames();
    }
}

double BreathEngine::levelDb (int64_t centre, int length) const noexcept
{
    const int64_t start = std::max<int64_t> (0, centre - length / 2);
    double sum = 0.0;
    for (int64_t i = start; i < start + length; ++i)
    {
        const double s = sampleAt (i);
        sum += s * s;
    }
    return powerDb (sum / length);
}

void BreathEngine::analyseFrame (int64_t k) noexcept
{
    const int f = ring (k);
    const int64_t c = hop * k + 64;

    // Every sample the frame reads, 128k - 448 ... 128k + 870, copied out of the ring once (the
    // samples before the stream's start are silence).
    const int64_t first = hop * k + spectrumOffset;
    int copied = 0;
    for (; copied < frameSpan && first + copied < 0; ++copied)
        frameSamples[(size_t) copied] = 0.0;
    while (copied < frameSpan)
    {
        const int from = ring (first + copied);
        const int run = std::min (frameSpan - copied, ringSize - from);
        std::copy_n (analysisRing.data() + from, run, frameSamples.data() + copied);
        copied += run;
    }
    const double* x = frameSamples.data();

    // Four sums of squares: the spectrum window's energy, the short pitch window's and the two
    // levels around c. Each adds its samples in order; run side by side, they overlap in time.
    const double* w = x + (c - 256 - first);
    double e = 0.0, h = 0.0;
    if (c >= level20Length / 2)
    {
        const double* x20 = x + (c - level20Length / 2 - first);
        const double* x10 = x + (c - level10Length / 2 - first);
        double l20 = 0.0, l10 = 0.0;
        int i = 0;
        for (; i < level10Length; ++i)
        {
            e += x[i] * x[i];
            h += w[i] * w[i];
            l20 += x20[i] * x20[i];
            l10 += x10[i] * x10[i];
        }
        for (; i < shortWindow; ++i)
        {
            e += x[i] * x[i];
            h += w[i] * w[i];
            l20 += x20[i] * x20[i];
        }
        for (; i < level20Length; ++i)
        {
            e += x[i] * x[i];
            l20 += x20[i] * x20[i];
        }
        for (; i < spectrumSize; ++i)
            e += x[i] * x[i];
        level20Db[(size_t) f] = powerDb (l20 / level20Length);
        level10Db[(size_t) f] = powerDb (l10 / level10Length);
    }
    else
    {
        // The first frames' level windows start at the stream's start, not centred on c.
        for (int i = 0; i < spectrumSize; ++i)
            e += x[i] * x[i];
        for (int i = 0; i < shortWindow; ++i)
            h += w[i] * w[i];
        level20Db[(size_t) f] = levelDb (c, level20Length);
        level10Db[(size_t) f] = levelDb (c, level10Length);
    }
    // The transforms' inputs are filled in bit-reversed order, slot q taking sample reorder[q],
    // with the first stage's sums and differences of the pairs (q, q + 1) made on the way: for
    // even q slot q + 1 holds sample reorder[q] + size / 2.
    const int* reorder1024 = fft1024.bitReverse.data();
    for (int q = 0; q < spectrumSize; q += 2)
    {
        const int i = reorder1024[q], j = i + spectrumSize / 2;
        const double a = x[i] * window[(size_t) i], b = x[j] * window[(size_t) j];
        spectrum[(size_t) q] = { a + b, 0.0 }; // the imaginary parts: 0 + 0 and 0 - 0
        spectrum[(size_t) q + 1] = { a - b, 0.0 };
    }
    energyDb[(size_t) f] = powerDb (e / spectrumSize);

    fft1024.transformAfterFirstStage (spectrum.data(), false);
    double total = 0.0;
    for (int b = 0; b <= spectrumSize / 2; ++b)
    {
        const auto v = spectrum[(size_t) b];
        scratch[(size_t) b] = v.real() * v.real() + v.imag() * v.imag() + 1e-20;
        total += scratch[(size_t) b];
    }

    double upper = 0.0, upperSquares = 0.0;
    for (int band = 0; band < bandCount; ++band)
    {
        double sum = 0.0;
        for (int b = bandStart[(size_t) band]; b < bandEnd[(size_t) band]; ++b)
        {
            sum += scratch[(size_t) b];
            upperSquares += scratch[(size_t) b] * scratch[(size_t) b];
        }
        bandDb[(size_t) f][(size_t) band] = std::clamp (10.0 * std::log10 (sum / total + 1e-12), -60.0, 0.0);
        upper += sum;
    }
    upperPower[(size_t) f] = upper / total * e / spectrumSize;
    // How few bins hold that power: 1 / (the number of equally strong bins that would).
    upperConcentration[(size_t) f] = upperSquares / (upper * upper);

    double logSum = 0.0, sum = 0.0;
    for (int b = flatStart; b < flatEnd; ++b)
    {
        logSum += std::log (scratch[(size_t) b]);
        sum += scratch[(size_t) b];
    }
    const double count = (double) (flatEnd - flatStart);
    flatnessDb[(size_t) f] = 10.0 * std::log10 (std::exp (logSum / count) / (sum / count));

    // Periodicity: cumulative-mean-normalised difference over lags 1 .. 551, the correlation of
    // the short window against the long one computed by FFT.
    // Both windows are real, so one complex transform carries both: the long window as the real
    // part, the short as the imaginary part, separated by the transform's conjugate symmetry.
    // Past their ends both windows read zeros: the frame's samples are followed by zeros up to
    // the transform's length, and the short window has a zero-padded copy.
    std::copy_n (w, shortWindow, shortPadded.data());
    const int* reorder2048 = fft2048.bitReverse.data();
    for (int q = 0; q < corrSize; q += 2)
    {
        const int i = reorder2048[q], j = i + corrSize / 2;
        const double ar = w[i], ai = shortPadded[(size_t) i], br = w[j], bi = shortPadded[(size_t) j];
        corrLong[(size_t) q] = { ar + br, ai + bi };
        corrLong[(size_t) q + 1] = { ar - br, ai - bi };
    }
    fft2048.transformAfterFirstStage (corrLong.data(), false);
    const auto* z = reinterpret_cast<const double*> (corrLong.data());
    auto* product = reinterpret_cast<double*> (corrShort.data());
   #if QM_HAS_AVX2_KERNELS
    if (fft2048.wideButterflies)
        crossSpectrumAvx2 (z, product, reorder2048);
    else
   #endif
        crossSpectrum (z, product, reorder2048);
    fft2048.transformAfterFirstStage (corrShort.data(), true);

    // The running sums first, then the normalised differences (independent, so the divisions
    // overlap), then their minimum in lag order.
    double* lagDifference = lagWork.data();
    double* lagCumulative = lagDifference + (maxLag + 1);
    double* lagRatio = lagCumulative + (maxLag + 1);
    double kEnergy = h, cumulative = 0.0, minimum = 1e300;
    for (int tau = 1; tau <= maxLag; ++tau)
    {
        kEnergy += w[511 + tau] * w[511 + tau] - w[tau - 1] * w[tau - 1];
        const double r = corrShort[(size_t) tau].real() / corrSize;
        const double d = std::max (0.0, kEnergy + h - 2.0 * r);
        cumulative += d;
        lagDifference[tau] = d;
        lagCumulative[tau] = cumulative;
    }
    for (int tau = minLag; tau <= maxLag; ++tau)
        lagRatio[tau] = tau * lagDifference[tau] / std::max (1e-20, lagCumulative[tau]);
    for (int tau = minLag; tau <= maxLag; ++tau)
        minimum = std::min (minimum, lagRatio[tau]);
    aperiodicity[(size_t) f] = energyDb[(size_t) f] < -90.0 ? 1.0 : std::clamp (minimum, 0.0, 1.5);

    voiced[(size_t) f] = (aperiodicity[(size_t) f] < voicedAperiodicity && energyDb[(size_t) f] > -50.0) ? 1.0 : 0.0;

    // A low voice's period lies past the last lag. The same correlation reaches further, over the
    // part of the short window that still meets the long one (the long window reads zeros past its
    // end), so each difference is scaled back to the whole window's length. Only an unvoiced frame
    // above the speech floor asks, and the search stops at the first lag that repeats it.
    lowVoiced[(size_t) f] = voiced[(size_t) f];
    if (voiced[(size_t) f] < 0.5 && energyDb[(size_t) f] > -50.0)
    {
        double shortPart = h;
        for (int tau = maxLag + 1; tau <= lowLag; ++tau)
        {
            const int overlap = longWindow - tau;
            shortPart -= w[overlap] * w[overlap];
            kEnergy -= w[tau - 1] * w[tau - 1];
            const double r = corrShort[(size_t) tau].real() * (1.0 / corrSize);
            const double d = std::max (0.0, kEnergy + shortPart - 2.0 * r) * lowLagScale[(size_t) (tau - maxLag - 1)];
            cumulative += d;
            if (tau * d < voicedAperiodicity * cumulative)
            {
                lowVoiced[(size_t) f] = 1.0;
                break;
            }
        }
    }
}

void BreathEngine::advanceFrames() noexcept
{
    const int64_t n = framesAnalysed;

    while (floorCount + floorLookAhead < n)
        trackFloor (floorCount++);

    while (slopeCount + 1 < n)
    {
        const int64_t k = slopeCount;
        double slope = 0.0;
        if (k > 0)
        {
            const auto q = [this] (int64_t i) { return level10Db[(size_t) ring (i)]; };
            slope = (q (k - 1) + q (k) + q (k + 1)) / 3.0 - (q (std::max<int64_t> (0, k - 2)) + q (k - 1) + q (k)) / 3.0;
        }
        levelSlope[(size_t) ring (k)] = slope;
        ++slopeCount;
    }

    while (relativeCount + 34 < n)
    {
        const int64_t k = relativeCount;
        double m = -140.0;
        for (int64_t i = std::max<int64_t> (0, k - 344); i <= k + 34; ++i)
            m = std::max (m, energyDb[(size_t) ring (i)]);
        relativeEnergyDb[(size_t) ring (k)] = std::clamp (energyDb[(size_t) ring (k)] - m, -60.0, 0.0);
        ++relativeCount;
    }

    while (scoredCount + 65 < n && scoredCount + 24 < relativeCount)
    {
        scoreFrame (scoredCount);
        ++scoredCount;
    }

    while (smoothedCount + 5 < scoredCount)
    {
        const int64_t k = smoothedCount;
        double sum = 0.0;
        for (int64_t i = k - 5; i <= k + 5; ++i)
            sum += frameScore[(size_t) ring (std::max<int64_t> (0, i))];
        smoothedScore[(size_t) ring (k)] = sum / 11.0;
        addSegmentFrame (k, smoothedScore[(size_t) ring (k)] >= breathyThreshold);
        ++smoothedCount;
    }

    refineEvents();
}

void BreathEngine::trackFloor (int64_t k) noexcept
{
    // The level above 150 Hz over the last 9 frames (about 45 ms with the frame's own window): a
    // room's low rumble (brown noise, hum) swings by several dB from one stretch to the next, its
    // level above 150 Hz hardly moves. The floor is the quietest twentieth of the last 6 s: a
    // take's pauses and the gaps between its words reach it, its breaths and speech do not.
    double sum = 0.0;
    const int64_t first = std::max<int64_t> (0, k - (floorSmoothing - 1));
    for (int64_t i = first; i <= k; ++i)
        sum += upperPower[(size_t) ring (i)];
    const double db = powerDb (sum / (double) (k - first + 1));
    // A level that reads partly digital silence (a take's edge: the room running into silence or
    // out of it) is neither the room nor silence, and would stand for a quieter room than there
    // is. Such levels lie from 16 frames before a fully silent frame to 8 after it.
    const auto silent = [this] (int64_t i) { return upperPower[(size_t) ring (i)] <= silentPower; };
    bool allSilent = true, edge = false;
    for (int64_t i = first; i <= k && allSilent; ++i)
        allSilent = silent (i);
    if (! allSilent)
        for (int64_t i = std::max<int64_t> (0, k - 2 * floorLookAhead); i <= k + floorLookAhead && ! edge; ++i)
            edge = silent (i);
    // Digital silence is counted apart: where it fills a twentieth of the 6 s, it is the floor (no
    // room to judge against); where it does not, it says nothing of the room's level.
    const int step = allSilent ? silentStep : edge ? -1 : std::clamp ((int) std::floor ((db - floorLowestDb) * 2.0), 0, floorSteps - 1);
    floorStep[(size_t) ring (k)] = step;
    // Whole numbers, so that what leaves takes exactly what it brought.
    const auto concentrationOf = [this] (int64_t i) { return (int64_t) std::llround (upperConcentration[(size_t) ring (i)] * concentrationOne); };
    if (step == silentStep)
        ++floorSilent;
    else if (step >= 0)
    {
        ++floorHistogram[(size_t) step];
        ++floorMeasured;
        floorConcentration[(size_t) step] += concentrationOf (k);
    }
    if (k >= floorFrames)
    {
        const int leaving = floorStep[(size_t) ring (k - floorFrames)];
        if (leaving == silentStep)
            --floorSilent;
        else if (leaving >= 0)
        {
            --floorHistogram[(size_t) leaving];
            --floorMeasured;
            floorConcentration[(size_t) leaving] -= concentrationOf (k - floorFrames);
        }
    }

    const int64_t measured = floorMeasured;
    if (floorSilent > 0 && floorSilent >= std::max<int64_t> (1, (measured + floorSilent) / 20))
    {
        floorDb[(size_t) ring (k)] = floorLowestDb + 0.25;
        floorSwing[(size_t) ring (k)] = 0.0;
        return;
    }
    if (measured == 0)
    {
        floorDb[(size_t) ring (k)] = k > 0 ? floorDb[(size_t) ring (k - 1)] : floorLowestDb;
        floorSwing[(size_t) ring (k)] = k > 0 ? floorSwing[(size_t) ring (k - 1)] : 0.0;
        return;
    }
    const int64_t wanted = std::max<int64_t> (1, measured / 20);
    int64_t seen = 0;
    int s = 0;
    for (; s < floorSteps - 1; ++s)
    {
        seen += floorHistogram[(size_t) s];
        if (seen >= wanted)
            break;
    }
    floorDb[(size_t) ring (k)] = floorLowestDb + 0.5 * s + 0.25;

    // How much the room's level swings, from how its power above 150 Hz spreads over the spectrum
    // in the frames at or below the floor (the room itself): spread over many bins (white, pink)
    // its level hardly moves; held in the few bins just above 150 Hz (brown noise) it swings by
    // several dB.
    int64_t frames = 0, concentration = 0;
    for (int i = 0; i <= s; ++i)
    {
        frames += floorHistogram[(size_t) i];
        concentration += floorConcentration[(size_t) i];
    }
    floorSwing[(size_t) ring (k)] = frames > 0 ? roomSwingPerConcentration * std::sqrt ((double) concentration / concentrationOne / (double) frames) : 0.0;
}

int64_t BreathEngine::roomFloorFrame (int64_t f) const noexcept
{
    // The floor of the 6 s up to the frame, or (in the first 6 s) of as much of them as has been
    // measured; lower where the newest 6 s, up to a second ahead, reach a quieter room (a take
    // spliced to a quieter one). Digital silence ahead (the end of a take) is no room: it does
    // not pull the floor down.
    const int64_t newest = floorCount - 1;
    int64_t g = f >= floorFrames - 1 ? f : std::min<int64_t> (newest, floorFrames - 1);
    if (g > newest || g <= newest - ringSize)
        g = newest;
    const double ahead = floorDb[(size_t) ring (newest)];
    return ahead > digitalSilenceDb && ahead < floorDb[(size_t) ring (g)] ? newest : g;
}

double BreathEngine::roomFloorAt (int64_t f) const noexcept
{
    if (floorCount == 0)
        return -std::numeric_limits<double>::infinity();
    return floorDb[(size_t) ring (roomFloorFrame (f))];
}

double BreathEngine::roomReachAt (int64_t f, int frames) const noexcept
{
    if (floorCount == 0)
        return aboveRoomFloorDb;
    // The room's mean level stands about twice the swing above its floor. A mean over fewer
    // frames swings further about it, as the square root of the frames its windows span (the
    // floor's own 9-frame levels span 16 hops, n frames n + 7). A steady room's regions stay
    // within about four such swings of its mean.
    const double swing = floorSwing[(size_t) ring (roomFloorFrame (f))];
    const double spread = std::sqrt ((floorSmoothing + 7.0) / (std::max (frames, 1) + 7.0));
    return std::max (aboveRoomFloorDb, swing * (2.0 + 3.5 * spread));
}

void BreathEngine::scoreFrame (int64_t k) noexcept
{
    const auto at = [] (int64_t i) { return ring (std::max<int64_t> (0, i)); };
    auto& x = features[(size_t) ring (k)];
    const int f = ring (k);

    x[0] = aperiodicity[(size_t) f];
    for (int b = 0; b < bandCount; ++b)
        x[(size_t) (1 + b)] = bandDb[(size_t) f][(size_t) b];
    x[13] = flatnessDb[(size_t) f];
    x[14] = relativeEnergyDb[(size_t) f];
    x[15] = std::clamp (energyDb[(size_t) at (k + 6)] - energyDb[(size_t) at (k - 6)], -30.0, 30.0);

    // Means of seven series over 13 and 49 frames around k: the 49 values of each series
    // gathered, then both sums in frame order.
    std::array<int, 49> around {};
    for (int i = 0; i < 49; ++i)
        around[(size_t) i] = at (k - 24 + i);
    const auto means = [&x, &around] (int series, auto&& value) {
        std::array<double, 49> v {};
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = value ((size_t) around[i]);
        double shortSum = 0.0, longSum = 0.0;
        for (size_t i = 0; i < v.size(); ++i)
            longSum += v[i];
        for (size_t i = 18; i <= 30; ++i)
            shortSum += v[i];
        x[(size_t) (16 + series)] = shortSum / 13.0;
        x[(size_t) (23 + series)] = longSum / 49.0;
    };
    means (0, [this] (size_t fr) { return aperiodicity[fr]; });
    means (1, [this] (size_t fr) { return bandDb[fr][2]; });
    means (2, [this] (size_t fr) { return bandDb[fr][5]; });
    means (3, [this] (size_t fr) { return bandDb[fr][8]; });
    means (4, [this] (size_t fr) { return bandDb[fr][10]; });
    means (5, [this] (size_t fr) { return flatnessDb[fr]; });
    means (6, [this] (size_t fr) { return relativeEnergyDb[fr]; });

    double ahead = 1e300;
    for (int64_t i = k + 30; i <= k + 65; ++i)
        ahead = std::min (ahead, aperiodicity[(size_t) ring (i)]);
    x[30] = ahead;

    double behind = k < 103 ? 1.0 : 1e300;
    for (int64_t i = std::max<int64_t> (0, k - 103); i <= k; ++i)
        behind = std::min (behind, aperiodicity[(size_t) ring (i)]);
    x[31] = behind;

    frameScore[(size_t) f] = frameScoreFromFeatures (x.data(), weights);
}
} // namespace elkmoor::dsp
