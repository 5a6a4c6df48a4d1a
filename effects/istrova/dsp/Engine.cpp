#include "effects/istrova/dsp/Engine.h"

#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMathBlocks.h"
#include "framework/dsp/Pair.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace istrova::dsp
{
namespace
{
    constexpr double ratios[ratioCount] = { 1.5, 2.0, 3.0, 4.0, 6.0 };
    constexpr double releaseAtTwo[3] = { 0.7348, 1.7278, 3.2111 };
    constexpr double releaseAtFour[3] = { 0.4908, 1.0001, 2.1617 };
    constexpr double attackAtTwo = 0.001 * 9.282907809135644;
    constexpr double attackAtFour = 0.001 * 5.260504526290095;
    constexpr double autoFeedback = 0.03603890467197363;
    constexpr double limiterStepAt48k = 4.847736160860335;
    constexpr double twoPi = 6.283185307179586;

    double onePole (double seconds, double rate) noexcept { return 1.0 - std::exp (-1.0 / (std::max (1e-7, seconds) * rate)); }
    double dbToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }
    // The samples each pass of a block takes: at most one noise draw per channel each.
    constexpr int chunk = qmfx::dsp::GaussianNoisePair::maxDraws;

    // Each value's level in dB (-300 for nothing), in place: the larger of v and 1e-12 through
    // the block log, the chosen ones scaled.
    void levelsDb (double* v, int count, bool wide) noexcept
    {
        double positive[chunk];
        for (int i = 0; i < count; ++i)
            positive[i] = std::max (v[i], 1e-12);
        qmfx::dsp::quickLogs (positive, positive, count, wide);
        for (int i = 0; i < count; ++i)
            v[i] = v[i] > 1e-12 ? 8.685889638065036553 * positive[i] : -300.0;
    }

    // Rise of a small overshoot: quadratic near zero, linear beyond a few hundredths of a dB.
    double phi (double d) noexcept;

    // The root of a rising function between lo (f <= 0) and hi (f >= 0) to full precision, by
    // regula falsi with the Illinois halving: a handful of evaluations where halving the bracket to
    // the same precision takes over fifty.
    template <typename F>
    double risingRoot (double lo, double hi, F&& f) noexcept
    {
        double fLo = f (lo), fHi = f (hi);
        if (! (fLo < 0.0))
            return lo;
        if (! (fHi > 0.0))
            return hi;
        int side = 0;
        double m = lo;
        for (int step = 0; step < 60 && hi - lo > 1e-14 * (1.0 + std::abs (hi)); ++step)
        {
            m = (lo * fHi - hi * fLo) / (fHi - fLo);
            if (! (m > lo && m < hi))
                m = 0.5 * (lo + hi);
            const double fm = f (m);
            if (fm > 0.0)
            {
                hi = m;
                fHi = fm;
                if (side == 1)
                    fLo *= 0.5;
                side = 1;
            }
            else if (fm < 0.0)
            {
                lo = m;
                fLo = fm;
                if (side == -1)
                    fHi *= 0.5;
                side = -1;
            }
            else
                return m;
        }
        return m;
    }

    constexpr double phiKnee = 0.02117344536938313;
    double phi (double d) noexcept { return d > 0.0 ? d * d / (d + phiKnee) : 0.0; }

    // The compressor's attack step solves g = start + C phi (curve (f - max (p g + q, L)) - g) for
    // the new reduction g in [lo, hi]. Between the curve's points and the bend of the max, the
    // curve's value is a straight line in g, so the equation times (d + phiKnee), d = curve - g, is
    // a quadratic there: its root is taken in closed form, piece after piece from lo, in place of
    // an iterative search (the same root, to rounding). False when more than a few pieces lie
    // before the root; `g` then holds the last piece's start.
    bool solveAttackByPieces (const Curve& curve, double f, double p, double q, double limit, double start, double C,
                              double hi, double& g) noexcept
    {
        auto m = g; // the first piece starts at lo
        for (int step = 0; step < 6; ++step)
        {
            // The piece holding the values just above m: the level falls (or stays) as g rises.
            const bool pinned = ! (p > 0.0) || p * m + q < limit; // the level stands still up to the bend
            const auto level = f - std::max (p * m + q, limit);
            const auto rate = pinned ? 0.0 : p; // fall of the level per unit of g
            const auto piece = curve.pieceBelow (level);
            const auto value = piece.value, slope = piece.slope;
            auto end = hi;
            if (rate > 0.0)
                end = std::min (end, m + piece.room / rate);
            if (pinned && p > 0.0)
                end = std::min (end, (limit - q) / p);

            // d = d0 + beta t and (u0 + t) (d + phiKnee) - C d^2 = a t^2 + b t + c0 over t = g - m.
            const auto d0 = value - m;
            const auto beta = -rate * slope - 1.0;
            const auto u0 = m - start;
            const auto a = beta - C * beta * beta;
            const auto b = (d0 + phiKnee) + u0 * beta - 2.0 * C * beta * d0;
            const auto c0 = u0 * (d0 + phiKnee) - C * d0 * d0;
            if (! (c0 < 0.0))
            {
                g = m; // the root is this piece's start
                return true;
            }
            const auto discriminant = b * b - 4.0 * a * c0;
            if (b > 0.0 && discriminant >= 0.0)
            {
                const auto t = -2.0 * c0 / (b + std::sqrt (discriminant)); // the smaller root, without cancellation
                if (m + t <= end)
                {
                    g = m + t;
                    return true;
                }
            }
            if (! (end < hi))
                break;
            m = end;
        }
        g = m;
        return false;
    }

    // The limiter's attack step solves t (1 + k) - start - k min (curve (level - max (t, lowest)),
    // cap) = 0 for t in [start, hi], the curve a blend of two with `weight` on the second: linear
    // in t along each straight piece, so each piece's root is one division. False when more than a
    // few pieces lie before the root; `t` then holds the last piece's start.
    bool solveLimiterByPieces (const Curve& a, double offsetA, const Curve& b, double offsetB, double weight, double level,
                               double lowest, double cap, double k, double start, double hi, double& t) noexcept
    {
        auto m = t;
        for (int step = 0; step < 6; ++step)
        {
            const bool pinned = m < lowest; // the curve's input stands still up to `lowest`
            const auto input = level - std::max (m, lowest);
            const auto pa = a.pieceBelow (input - offsetA);
            auto value = pa.value, slope = pa.slope, room = pa.room;
            if (weight > 0.0)
            {
                const auto pb = b.pieceBelow (input - offsetB);
                value = weight * pb.value + (1.0 - weight) * pa.value;
                slope = weight * pb.slope + (1.0 - weight) * pa.slope;
                room = std::min (room, pb.room);
            }
            auto end = hi;
            double fall = 0.0; // fall of the curve's value per unit of t
            if (pinned)
                end = std::min (end, lowest);
            else
            {
                end = std::min (end, m + room);
                fall = slope;
            }
            if (value > cap)
            {
                // Held at the cap until the curve comes down to it; at that bend the curve takes over.
                const auto capEnd = fall > 0.0 ? m + (value - cap) / fall : hi;
                value = cap;
                if (capEnd > m)
                {
                    end = std::min (end, capEnd);
                    fall = 0.0;
                }
            }
            const auto h = m * (1.0 + k) - start - k * value;
            if (! (h < 0.0))
            {
                t = m;
                return true;
            }
            const auto root = m - h / ((1.0 + k) + k * fall);
            if (root <= end)
            {
                t = root;
                return true;
            }
            if (! (end < hi))
                break;
            m = end;
        }
        t = m;
        return false;
    }

    // A one-pole step that lands on its target instead of creeping towards it in denormals.
    void follow (double& value, double target, double coefficient) noexcept
    {
        if (value == target) // settled: the step below would leave it as it is
            return;
        value += (target - value) * coefficient;
        if (std::abs (target - value) < 1e-12)
            value = target;
    }
} // namespace

// The measured curves are built here, on the thread that makes the engine, never on the audio thread.
Engine::Engine()
    : compressorSet (&compressorCurves()), limiterSet (&limiterCurves()), wideKernels (qmfx::dsp::cpuHasAvx2())
{
}

double Engine::compressorReleaseSeconds (int ratio, int release) noexcept
{
    const auto a = releaseAtTwo[release], b = releaseAtFour[release];
    return a * std::pow (ratios[ratio] / 2.0, std::log2 (b / a));
}

double Engine::compressorAttackSeconds (int ratio) noexcept
{
    return attackAtTwo * std::pow (ratios[ratio] / 2.0, std::log2 (attackAtFour / attackAtTwo));
}

double Engine::limiterStepDb (bool slow, double rate) noexcept
{
    const auto seconds = slow ? 0.0032659 : 2.1678832881855394e-05;
    const auto k48 = onePole (seconds, 48000.0);
    const auto k = onePole (seconds, rate);
    return (k48 / (1.0 + k48)) * limiterStepAt48k * 48000.0 / ((k / (1.0 + k)) * rate);
}

void Engine::setSettings (const EngineSettings& s) noexcept
{
    settings = s;
    settings.ratio = std::clamp (s.ratio, 0, ratioCount - 1);
    settings.compRelease = std::clamp (s.compRelease, 0, 3);
    settings.limitRelease = std::clamp (s.limitRelease, 0, 3);
    settings.analog = std::clamp (s.analog, 0, 3);
    settings.limitLevel = std::isfinite (s.limitLevel) ? std::clamp (s.limitLevel, 4.0, 12.0) : 12.0;
    if (! std::isfinite (s.inputDb))
        settings.inputDb = EngineSettings {}.inputDb;
    if (! std::isfinite (s.outputDb))
        settings.outputDb = EngineSettings {}.outputDb;
}

void Engine::prepare (double newSampleRate, int channelCount) noexcept
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    channels = std::clamp (channelCount, 1, 2);
    const auto rate = sampleRate;

    autoReleaseProportional = onePole (0.22123814436898787, rate);
    autoReleaseLinear = 6.467445946906469 / rate;
    envelopeAttack = onePole (0.6241073323545809, rate);
    envelopePull = onePole (1.0025562387695326, rate);
    envelopeDecay = onePole (8.552555862389552, rate);
    for (int r = 0; r < ratioCount; ++r)
    {
        for (int j = 0; j < 3; ++j)
            releaseCoefficient[r][j] = onePole (compressorReleaseSeconds (r, j), rate);
        attackCoefficient[r] = onePole (compressorAttackSeconds (r), rate);
    }
    limiterAttackFast = onePole (2.1678832881855394e-05, rate);
    limiterAttackSlow = onePole (0.0032659, rate);
    limiterReleaseFast = onePole (0.7800324367766569, rate);
    const double slowReleases[3] = { 0.0934, 0.2073, 0.7759 };
    for (int j = 0; j < 3; ++j)
        limiterRelease[j] = onePole (slowReleases[j], rate);
    limiterAutoShort = onePole (0.1213, rate);
    limiterAutoLong = onePole (5.6722, rate);
    limiterStepFast = limiterStepDb (false, rate);
    limiterStepSlow = limiterStepDb (true, rate);
    limiterSmoothing = onePole (4.4534435628045786e-05, rate);
    gainSmoothing = onePole (0.02, rate);
    switchSmoothing = onePole (0.01, rate);
    noiseRampStep = 1.0 / rate;
    powerRampStep = 1.0 / std::max (0.01 * rate, 1.0);
    holdLength = (int) std::lround (0.05 * rate);

    // De-esser: cookbook high shelf, +5.85 dB above about 2 kHz.
    {
        const auto A = std::pow (10.0, 0.14624);
        const auto w0 = twoPi * std::min (0.45 * rate, 1952.78) / rate;
        const auto cosW = std::cos (w0);
        const auto alpha = std::sin (w0) / 2.0 * std::sqrt ((A + 1.0 / A) * 0.34680134680134667 + 2.0);
        const auto sqrtA2 = 2.0 * std::sqrt (A) * alpha;
        const auto a0 = (A + 1.0) - (A - 1.0) * cosW + sqrtA2;
        b0 = A * ((A + 1.0) + (A - 1.0) * cosW + sqrtA2) / a0;
        b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW) / a0;
        b2 = A * ((A + 1.0) + (A - 1.0) * cosW - sqrtA2) / a0;
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosW) / a0;
        a2 = ((A + 1.0) - (A - 1.0) * cosW - sqrtA2) / a0;
    }

    fusedKernel = fusedAllowed && qmfx::dsp::cpuHasAvx2Fma();
    reset();
}

void Engine::reset() noexcept
{
    channelState[0] = {};
    channelState[1] = {};
    noise.seed (0x216f3ed463ae99acull, 0xe087f7634683b767ull);
    compGr = autoEnvelope = compOut = 0.0;
    limGr = limTotal = limAutoShort = limAutoLong = totalGr = 0.0;
    holdCounter = 0;
    noiseRamp = 0.0;
    inputGain = dbToGain (settings.inputDb);
    outputGain = dbToGain (settings.outputDb);
    makeupDb = settings.compress ? makeupGainDb[settings.ratio][settings.compRelease] : 0.0;
    compressFlag = settings.compress ? 1.0 : 0.0;
    limiterFlag = settings.limiter ? 1.0 : 0.0;
    activeRamp = settings.active ? 1.0 : 0.0;
    compCurve = previousCompCurve = &(*compressorSet)[(size_t) settings.ratio];
    curveBlend = 1.0;
    inputPeak.store (0.0f);
    outputPeak.store (0.0f);
    gainReductionDb.store (0.0f);
}

// The curves and the limiter's target are inlined into each build of the block (the fused one
// included): out of line they ran in the baseline build, behind a call, on the sample chain.
[[gnu::always_inline]] inline double Engine::compressorCurve (double x) const noexcept
{
    if (curveBlend >= 1.0)
        return compCurve->lookup (x);
    // A ratio change moves from the old curve to the new one over the switch fade, so the
    // reduction glides to its new level instead of jumping at the new ratio's attack.
    const auto before = previousCompCurve->lookup (x);
    return before + curveBlend * (compCurve->lookup (x) - before);
}

[[gnu::always_inline]] inline double Engine::limiterCurve (double x) const noexcept
{
    auto c = limCurveA->lookup (x - limOffsetA);
    if (limWeight > 0.0)
        c = limWeight * limCurveB->lookup (x - limOffsetB) + (1.0 - limWeight) * c;
    return c;
}

[[gnu::always_inline]] inline double Engine::limiterTarget (double level, double t) const noexcept
{
    return std::min (limiterCurve (level - std::max (t, compressFlag * compOut)), limGr + limStep);
}

// Inlined into the sample loop, as runLimiter: called per sample, the call spent its time saving
// and restoring registers.
[[gnu::always_inline]] inline void Engine::runCompressor (double f, double limFeedback) noexcept
{
    const auto isAuto = settings.compRelease == 3;
    // A fixed release starts from the reduction being heard: after Auto that is the shaped output,
    // not the fast inner state (otherwise leaving Auto in a quiet passage jumps the level up).
    if (! isAuto)
        compGr = compOut;
    const auto E = autoEnvelope;
    const auto above = compGr >= E;
    const auto feedback = [&] (double m) noexcept { return ! isAuto ? m : (above ? m * (1.0 + autoFeedback) - E * autoFeedback : E); };

    const auto P = compressorCurve (f - std::max (feedback (compGr), limFeedback));
    double g;
    if (P > compGr)
    {
        // The new reduction g solves g = compGr + C * phi(curve(g) - g), which rises in g.
        const auto start = compGr;
        const auto hi = start + attackC * phi (P - start);
        // feedback (m) = p m + q
        const auto p = ! isAuto ? 1.0 : (above ? 1.0 + autoFeedback : 0.0);
        const auto q = ! isAuto ? 0.0 : (above ? -E * autoFeedback : E);
        g = start;
        if (curveBlend < 1.0 || ! solveAttackByPieces (*compCurve, f, p, q, limFeedback, start, attackC, hi, g))
            g = risingRoot (g, hi, [&] (double m) noexcept {
                return m - start - attackC * phi (compressorCurve (f - std::max (feedback (m), limFeedback)) - m);
            });
        g = std::clamp (g, start, hi);
    }
    else if (! isAuto)
        g = compGr - compGr / (compGr + 0.6086) * compGr * releaseC;
    else
        g = compGr - (compGr * autoReleaseProportional + autoReleaseLinear);
    compGr = std::max (g, 0.0);

    if (! isAuto)
    {
        // The envelope follows too, so entering Auto never brings back an old passage's level.
        compOut = autoEnvelope = compGr;
        return;
    }
    const auto v = compressorCurve (f - std::max (compOut, limFeedback));
    if (v > autoEnvelope)
        autoEnvelope += (v - autoEnvelope) * envelopeAttack;
    else
        autoEnvelope -= autoEnvelope * envelopeDecay;
    if (compGr > autoEnvelope)
    {
        autoEnvelope += (compGr - autoEnvelope) * envelopePull;
        compOut = compGr > autoEnvelope ? compGr + (compGr - autoEnvelope) * autoFeedback : autoEnvelope;
    }
    else
        compOut = autoEnvelope;
    compOut = std::max (compOut, 0.0);
}

[[gnu::always_inline]] inline void Engine::runLimiter (double m) noexcept
{
    const auto slow = settings.slowAttack;
    const auto autoRelease = settings.limitRelease == 3;
    const auto target = limiterTarget (m, limGr);
    if (target > limGr)
    {
        const auto k = limAttack;
        const auto start = limGr;
        const auto hi = start + (target - start) * k / (1.0 + k);
        double t = start;
        if (! solveLimiterByPieces (*limCurveA, limOffsetA, *limCurveB, limOffsetB, limWeight, m, compressFlag * compOut,
                                    start + limStep, k, start, hi, t))
            t = risingRoot (t, hi, [&] (double u) noexcept { return u * (1.0 + k) - start - k * limiterTarget (m, u); });
        limGr = std::clamp (t, start, hi);
        if (slow && autoRelease)
            limAutoShort = limAutoLong = limGr;
    }
    else if (slow && autoRelease)
    {
        limAutoShort -= limAutoShort * limiterAutoShort;
        limAutoLong -= limAutoLong * limiterAutoLong;
        limGr = 0.6514 * limAutoLong + 0.3486 * limAutoShort;
    }
    else if (slow)
        limGr -= limGr * limiterRelease[settings.limitRelease];
    else
        limGr -= limGr * limiterReleaseFast;
    if (limGr < 1e-30)
        limGr = 0.0;
    // Outside Slow/Auto the two Auto states follow the present reduction, so entering Auto
    // starts from it.
    if (! (slow && autoRelease))
        limAutoShort = limAutoLong = limGr;
    follow (limTotal, limGr, limiterSmoothing);
}

// One body for both builds of the block.
[[gnu::always_inline]] inline void Engine::processBlock (float* const* channelData, int numSamples) noexcept
{
    // Block targets.
    const auto& s = settings;
    const auto* ratioCurve = &(*compressorSet)[(size_t) s.ratio];
    if (ratioCurve != compCurve)
    {
        // Mid-glide, the glide starts again from the old curve (a close enough start).
        previousCompCurve = compCurve;
        curveBlend = compCurve != nullptr ? 0.0 : 1.0;
        compCurve = ratioCurve;
    }
    attackC = attackCoefficient[s.ratio];
    releaseC = s.compRelease < 3 ? releaseCoefficient[s.ratio][s.compRelease] : 0.0;
    const auto& lim = *limiterSet;
    const auto L = s.limitLevel;
    if (L >= 12.0)
    {
        limCurveA = limCurveB = &lim[2];
        limOffsetA = limOffsetB = limWeight = 0.0;
    }
    else if (L >= 8.0)
    {
        limCurveA = &lim[1];
        limCurveB = &lim[2];
        limOffsetA = (L - 8.0) * 0.952;
        limOffsetB = (L - 12.0) * 0.952;
        limWeight = (L - 8.0) * 0.25;
    }
    else
    {
        limCurveA = &lim[0];
        limCurveB = &lim[1];
        limOffsetA = (L - 4.0) * 0.952;
        limOffsetB = (L - 8.0) * 0.952;
        limWeight = (L - 4.0) * 0.25;
    }
    const auto inputTarget = dbToGain (s.inputDb);
    const auto outputTarget = dbToGain (s.outputDb);
    const auto makeupTarget = s.compress ? makeupGainDb[s.ratio][s.compRelease] : 0.0;
    const auto compressTarget = s.compress ? 1.0 : 0.0;
    const auto limiterTargetFlag = s.limiter ? 1.0 : 0.0;
    const auto activeTarget = s.active ? 1.0 : 0.0;
    limAttack = s.slowAttack ? limiterAttackSlow : limiterAttackFast;
    limStep = s.slowAttack ? limiterStepSlow : limiterStepFast;
    const auto noiseAmplitude = dbToGain (analogNoiseDb[s.analog]);
    const auto outputTrim = dbToGain (outputTrimDb);
    constexpr double ln10over20 = 0.11512925464970229;

    // Chunks in three passes: the input side (levels, de-esser, the smoothed input gain, the noise
    // floor's ramp and its draws) and the output side (gain, noise, power fade) as loops of their
    // own around the dynamics, which alone go sample by sample. Each smoothed value and state
    // steps in the same order as before.
    double blockInPeak = 0.0, blockOutPeak = 0.0, blockGr = 0.0;
    for (int done = 0; done < numSamples; done += chunk)
    {
        const int count = std::min (chunk, numSamples - done);
        double dry[2][chunk], g[2][chunk], peakIn[chunk], compressLevel[chunk], limiterLevel[chunk], gainDb[chunk];
        double noiseRampAt[chunk], noiseOf[2 * chunk]; // the draws by frame, both channels each

        // Input side, channel by channel in straight loops; a missing second channel is silence.
        for (int c = 0; c < 2; ++c)
        {
            if (c < channels)
            {
                const float* in = channelData[c] + done;
                for (int i = 0; i < count; ++i)
                {
                    const auto x = (double) in[i];
                    dry[c][i] = std::abs (x) <= std::numeric_limits<double>::max() ? x : 0.0; // NaN and Inf to 0
                }
            }
            else
                std::fill (dry[c], dry[c] + count, 0.0);
        }
        for (int i = 0; i < count; ++i)
        {
            peakIn[i] = std::max (std::abs (dry[0][i]), std::abs (dry[1][i]));
            blockInPeak = std::max (blockInPeak, peakIn[i]);
        }
        if (inputGain == inputTarget) // settled: one gain for the whole chunk
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < count; ++i)
                    g[c][i] = inputGain * dry[c][i];
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                follow (inputGain, inputTarget, gainSmoothing);
                g[0][i] = inputGain * dry[0][i];
                g[1][i] = inputGain * dry[1][i];
            }
        }

        // The noise floor hangs on for a moment after the input falls silent; its draws for the
        // chunk are made at once.
        int draws = 0;
        if (s.analog > 0 || noiseRamp > 0.0)
        {
            for (int i = 0; i < count; ++i)
            {
                if (peakIn[i] > presenceThreshold)
                    holdCounter = holdLength;
                else if (holdCounter > 0)
                    --holdCounter;
                const auto noiseTarget = (s.analog > 0 && holdCounter > 0) ? 1.0 : 0.0;
                if (noiseRamp < noiseTarget)
                    noiseRamp = std::min (noiseTarget, noiseRamp + noiseRampStep);
                else if (noiseRamp > noiseTarget)
                    noiseRamp = std::max (noiseTarget, noiseRamp - noiseRampStep);
                noiseRampAt[i] = noiseRamp;
                draws += noiseRamp > 0.0 ? 1 : 0;
            }
            if (draws > 0)
                noise.draw (noiseOf, draws);
        }
        else
        {
            // Silent floor: only the hold counter moves, to where the loop above would leave it.
            int last = -1;
            for (int i = 0; i < count; ++i)
                last = peakIn[i] > presenceThreshold ? i : last;
            holdCounter = last >= 0 ? std::max (0, holdLength - (count - 1 - last)) : std::max (0, holdCounter - count);
        }

        if (s.compress && ! s.deEsser)
        {
            // The detector takes the larger positive half-wave of the two channels.
            for (int i = 0; i < count; ++i)
                compressLevel[i] = std::max (std::max (0.0, g[0][i]), g[1][i]);
            levelsDb (compressLevel, count, wideKernels);
        }
        else if (s.compress)
        {
            // The de-esser shelf on both channels as one pair (a missing second channel stays
            // silent and never raises the level).
            using qmfx::dsp::Pair;
            auto& l = channelState[0];
            auto& r = channelState[1];
            Pair x1 (l.x1, r.x1), x2 (l.x2, r.x2), y1 (l.y1, r.y1), y2 (l.y2, r.y2);
            for (int i = 0; i < count; ++i)
            {
                const Pair v (g[0][i], g[1][i]);
                const Pair y = Pair (b0) * v + Pair (b1) * x1 + Pair (b2) * x2 - Pair (a1) * y1 - Pair (a2) * y2;
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = select (abs (y) < Pair (1e-30), Pair (0.0), y);
                compressLevel[i] = std::max (std::max (0.0, y.first()), y.second());
            }
            l = { x1.first(), x2.first(), y1.first(), y2.first() };
            r = { x1.second(), x2.second(), y1.second(), y2.second() };
            levelsDb (compressLevel, count, wideKernels);
        }
        if (s.limiter)
        {
            for (int i = 0; i < count; ++i)
                limiterLevel[i] = std::max (std::abs (g[0][i]), std::abs (g[1][i]));
            levelsDb (limiterLevel, count, wideKernels);
        }

        // A switched-off section's state stands at its last value while its contribution fades,
        // and resumes from there when switched back on.
        for (int i = 0; i < count; ++i)
        {
            follow (makeupDb, makeupTarget, switchSmoothing);
            follow (compressFlag, compressTarget, switchSmoothing);
            follow (limiterFlag, limiterTargetFlag, switchSmoothing);
            if (curveBlend < 1.0)
                curveBlend = std::min (1.0, curveBlend + powerRampStep);
            if (s.compress && ! s.limiter && limiterFlag * limTotal > compOut)
            {
                // The limiter switched off took the reduction being heard: the compressor, held
                // back by the limiter's feedback until now, takes over from it and releases to
                // its own level, instead of attacking up from below (a burst).
                compOut = compGr = limiterFlag * limTotal;
                autoEnvelope = std::max (autoEnvelope, compOut);
            }
            if (s.compress)
                runCompressor (compressLevel[i], limTotal * limiterFlag);
            if (s.limiter)
                runLimiter (limiterLevel[i] + makeupDb);
            totalGr = std::max (compressFlag * compOut, limiterFlag * limTotal);
            blockGr = std::max (blockGr, totalGr);
            gainDb[i] = makeupDb - totalGr + limiterTrimDb * limiterFlag;
        }

        double gainOfDb[chunk];
        for (int i = 0; i < count; ++i)
            gainOfDb[i] = gainDb[i] * ln10over20;
        qmfx::dsp::quickExps (gainOfDb, gainOfDb, count, wideKernels);

        if (outputGain == outputTarget && activeRamp == 1.0 && activeTarget == 1.0)
        {
            // Settled output gain and power: each channel a straight loop.
            double gainAt[chunk];
            for (int i = 0; i < count; ++i)
                gainAt[i] = gainOfDb[i] * outputGain * outputTrim;
            if (draws > 0)
            {
                double noiseAt[2][chunk];
                if (draws == count) // every frame drew (the floor is on throughout): straight loops
                {
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < count; ++i)
                            noiseAt[c][i] = noiseOf[2 * i + c] * noiseAmplitude * noiseRampAt[i];
                }
                else
                {
                    for (int i = 0, drawn = 0; i < count; ++i)
                    {
                        const auto ramp = noiseRampAt[i];
                        for (int c = 0; c < 2; ++c)
                            noiseAt[c][i] = ramp > 0.0 ? noiseOf[2 * drawn + c] * noiseAmplitude * ramp : 0.0;
                        drawn += ramp > 0.0 ? 1 : 0;
                    }
                }
                for (int c = 0; c < channels; ++c)
                {
                    float* out = channelData[c] + done;
                    for (int i = 0; i < count; ++i)
                        out[i] = (float) (gainAt[i] * g[c][i] + noiseAt[c][i]);
                }
            }
            else
            {
                for (int c = 0; c < channels; ++c)
                {
                    float* out = channelData[c] + done;
                    for (int i = 0; i < count; ++i)
                        out[i] = (float) (gainAt[i] * g[c][i]);
                }
            }
            for (int c = 0; c < channels; ++c)
            {
                const float* out = channelData[c] + done;
                for (int i = 0; i < count; ++i)
                    blockOutPeak = std::max (blockOutPeak, (double) std::abs (out[i]));
            }
        }
        else
        {
            int drawn = 0;
            for (int i = 0; i < count; ++i)
            {
                follow (outputGain, outputTarget, gainSmoothing);
                if (activeRamp < activeTarget)
                    activeRamp = std::min (activeTarget, activeRamp + powerRampStep);
                else if (activeRamp > activeTarget)
                    activeRamp = std::max (activeTarget, activeRamp - powerRampStep);
                const auto gain = gainOfDb[i] * outputGain * outputTrim;
                const auto ramp = draws > 0 ? noiseRampAt[i] : 0.0;

                for (int c = 0; c < channels; ++c)
                {
                    auto out = gain * g[c][i];
                    if (ramp > 0.0)
                        out += noiseOf[2 * drawn + c] * noiseAmplitude * ramp;
                    if (activeRamp < 1.0)
                        out = dry[c][i] + (out - dry[c][i]) * activeRamp;
                    const auto stored = (float) out;
                    channelData[c][done + i] = stored;
                    blockOutPeak = std::max (blockOutPeak, (double) std::abs (stored));
                }
                drawn += ramp > 0.0 ? 1 : 0;
            }
        }
    }

    inputPeak.exchange ((float) blockInPeak);
    outputPeak.exchange ((float) blockOutPeak);
    // Switched off and faded out, the dynamics run on unheard: the meter shows no reduction.
    gainReductionDb.exchange (settings.active || activeRamp > 0.0 ? (float) blockGr : 0.0f);
}

void Engine::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples < 1 || channelData == nullptr)
    {
        inputPeak.exchange (0.0f);
        outputPeak.exchange (0.0f);
        gainReductionDb.exchange (0.0f);
        return;
    }
#if QM_HAS_AVX2_KERNELS
    if (fusedKernel)
    {
        processFused (channelData, numSamples);
        return;
    }
#endif
    processBaseline (channelData, numSamples);
}

void Engine::processBaseline (float* const* channelData, int numSamples) noexcept
{
    processBlock (channelData, numSamples);
}

#if QM_HAS_AVX2_KERNELS
QM_AVX2_FMA_KERNEL void Engine::processFused (float* const* channelData, int numSamples) noexcept
{
    processBlock (channelData, numSamples);
}
#endif
} // namespace istrova::dsp
