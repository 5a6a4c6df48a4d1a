/*
 * Works out compressor and limiter gain reduction in dB for mono or stereo audio, one sample at a
 * time, and applies the larger of the two as a single gain for both channels. setSettings stores
 * clamped choices, prepare turns the sample rate into per-sample coefficients and clears the
 * states, and process picks the curves for a block before running the sample loop. Both sections
 * feed back: their curves are read at the level left after the present reduction, so a rise is
 * solved by halving an interval. Call prepare before process, since the coefficients come from
 * there.
 */
#include "tests/istrova/reference/ReferenceEngine.h"

#include <algorithm>
#include <cmath>

namespace istrova::reference
{
using dsp::analogNoiseDb;
using dsp::makeupGainDb;

namespace
{
    // Indexed by the clamped settings.ratio, so the order must match the rows of the makeup and
    // curve tables that share that index.
    constexpr double ratios[ratioCount] = { 1.5, 2.0, 3.0, 4.0, 6.0 };
    // Release seconds known at ratios 2 and 4, one per fixed release choice. The other ratios are
    // derived from these pairs by a power law, so changing one anchor moves the times of the
    // remaining ratios too.
    constexpr double releaseAtTwo[3] = { 0.7348, 1.7278, 3.2111 };
    constexpr double releaseAtFour[3] = { 0.4908, 1.0001, 2.1617 };
    constexpr double attackAtTwo = 0.001 * 9.282907809135644;
    constexpr double attackAtFour = 0.001 * 5.260504526290095;
    constexpr double autoFeedback = 0.03603890467197363;
    constexpr double limiterStepAt48k = 4.847736160860335;
    constexpr double twoPi = 6.283185307179586;

    // Turns a time constant into the share of the remaining distance covered per sample. For 0.02
    // s at 48000 Hz that is 1 - exp(-1/960), about 0.00104. The floor on seconds avoids dividing
    // by zero.
    double onePole (double seconds, double rate) noexcept { return 1.0 - std::exp (-1.0 / (std::max (1e-7, seconds) * rate)); }
    double dbToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }
    // Zero, negative and tiny values give -300 dB instead of an infinite or undefined logarithm,
    // so silence can go through the curves as an ordinary number.
    double levelDb (double v) noexcept { return v > 1e-12 ? 20.0 * std::log10 (v) : -300.0; }

    // Rise of a small overshoot: quadratic near zero, linear beyond a few hundredths of a dB.
    double phi (double d) noexcept { return d > 0.0 ? d * d / (d + 0.02117344536938313) : 0.0; }

    // The curve lookup as it was: the segment found by halving, its slope divided out per call.
    double lookup (const dsp::Curve& c, double x) noexcept
    {
        const auto* xs = c.x.data();
        const auto* ys = c.gr.data();
        constexpr int n = dsp::curvePoints;
        // Below the first point the curve is held flat.
        if (x <= xs[0])
            return ys[0];
        // Above the last point the final segment's slope carries on, so very loud input keeps
        // gaining reduction. The floor guards against two end points with the same x.
        if (x >= xs[n - 1])
            return ys[n - 1] + (x - xs[n - 1]) * (ys[n - 1] - ys[n - 2]) / std::max (1e-6, xs[n - 1] - xs[n - 2]);
        // The loop keeps xs[lo] <= x < xs[hi], which the two early returns establish, and ends
        // with neighbouring points. It relies on xs being in ascending order.
        int lo = 0, hi = n - 1;
        while (hi - lo > 1)
        {
            const auto mid = (lo + hi) / 2;
            (xs[mid] <= x ? lo : hi) = mid;
        }
        return ys[lo] + (ys[lo + 1] - ys[lo]) * (x - xs[lo]) / std::max (1e-9, xs[lo + 1] - xs[lo]);
    }

    // A one-pole step that lands on its target instead of creeping towards it in denormals.
    void follow (double& value, double target, double coefficient) noexcept
    {
        value += (target - value) * coefficient;
        // The snap also makes the value exactly equal to its target, so a fade to zero really ends
        // at zero.
        if (std::abs (target - value) < 1e-12)
            value = target;
    }
} // namespace

// The measured curves are built here, on the thread that makes the engine, never on the audio thread.
Engine::Engine() : compressorSet (&compressorCurves()), limiterSet (&limiterCurves()) {}

// Power law through both anchors: at ratio 2 the factor is 1 and gives a, at ratio 4 it is
// 2^log2(b/a) and gives b. For release 0 at ratio 3 the result is about 0.58 s. The release index
// must be 0 to 2, because Auto has no entry in the tables.
double Engine::compressorReleaseSeconds (int ratio, int release) noexcept
{
    const auto a = releaseAtTwo[release], b = releaseAtFour[release];
    return a * std::pow (ratios[ratio] / 2.0, std::log2 (b / a));
}

// The same power law as for the release, running from about 9.28 ms at ratio 2 to 5.26 ms at ratio
// 4, so higher ratios attack faster.
double Engine::compressorAttackSeconds (int ratio) noexcept
{
    return attackAtTwo * std::pow (ratios[ratio] / 2.0, std::log2 (attackAtFour / attackAtTwo));
}

// Returns the largest rise of the limiter's target per sample. Since runLimiter moves by k/(1+k)
// of that distance, the step is scaled to keep step * k/(1+k) * rate constant, which gives the
// same limit in dB per second at other sample rates. At 48000 Hz it returns limiterStepAt48k
// itself.
double Engine::limiterStepDb (bool slow, double rate) noexcept
{
    // These two times must stay equal to those behind limiterAttackSlow and limiterAttackFast in
    // prepare, or the rate compensation no longer fits the attack in use.
    const auto seconds = slow ? 0.0032659 : 2.1678832881855394e-05;
    const auto k48 = onePole (seconds, 48000.0);
    const auto k = onePole (seconds, rate);
    return (k48 / (1.0 + k48)) * limiterStepAt48k * 48000.0 / ((k / (1.0 + k)) * rate);
}

void Engine::setSettings (const EngineSettings& s) noexcept
{
    settings = s;
    // These fields are used as array indices, so out-of-range values are pulled in here and
    // process can index without checking. The value 3 in either release field means Auto.
    settings.ratio = std::clamp (s.ratio, 0, ratioCount - 1);
    settings.compRelease = std::clamp (s.compRelease, 0, 3);
    settings.limitRelease = std::clamp (s.limitRelease, 0, 3);
    settings.analog = std::clamp (s.analog, 0, 3);
    // Clamping would let NaN through, so finiteness is tested first. The range 4 to 12 is the span
    // that process covers with its three limiter curves.
    settings.limitLevel = std::isfinite (s.limitLevel) ? std::clamp (s.limitLevel, 4.0, 12.0) : 12.0;
    if (! std::isfinite (s.inputDb))
        settings.inputDb = EngineSettings {}.inputDb;
    if (! std::isfinite (s.outputDb))
        settings.outputDb = EngineSettings {}.outputDb;
}

void Engine::prepare (double newSampleRate, int channelCount) noexcept
{
    // A zero, negative, NaN or infinite rate falls back to 48000, since the coefficients below
    // divide by it.
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    channels = std::clamp (channelCount, 1, 2);
    const auto rate = sampleRate;

    // In Auto the compressor falls by a proportional part plus a constant of about 6.47 dB per
    // second. The constant part brings the reduction to zero in finite time.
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
    // A full noise fade takes one second, while the power fade below takes 10 ms and at least one
    // sample.
    noiseRampStep = 1.0 / rate;
    powerRampStep = 1.0 / std::max (0.01 * rate, 1.0);
    holdLength = (int) std::lround (0.05 * rate);

    // De-esser: cookbook high shelf, +5.85 dB above about 2 kHz.
    {
        const auto A = std::pow (10.0, 0.14624);
        // The corner is kept under 0.45 of the rate, so at very low sample rates the shelf stays
        // below half the rate.
        const auto w0 = twoPi * std::min (0.45 * rate, 1952.78) / rate;
        const auto cosW = std::cos (w0);
        const auto alpha = std::sin (w0) / 2.0 * std::sqrt ((A + 1.0 / A) * 0.34680134680134667 + 2.0);
        const auto sqrtA2 = 2.0 * std::sqrt (A) * alpha;
        const auto a0 = (A + 1.0) - (A - 1.0) * cosW + sqrtA2;
        b0 = A * ((A + 1.0) + (A - 1.0) * cosW + sqrtA2) / a0;
        b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW) / a0;
        b2 = A * ((A + 1.0) + (A - 1.0) * cosW - sqrtA2) / a0;
        // The coefficients are divided by a0, and process subtracts the a1 and a2 terms, so their
        // signs must keep to that convention.
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosW) / a0;
        a2 = ((A + 1.0) - (A - 1.0) * cosW - sqrtA2) / a0;
    }

    channelState[0] = {};
    channelState[1] = {};
    // An xorshift generator stuck at zero would stay there, so the seeds must be non-zero. They
    // differ to give the two channels separate noise, and being fixed they make a run repeatable
    // after prepare.
    channelState[0].noise = 0x216f3ed463ae99acull;
    channelState[1].noise = 0xe087f7634683b767ull;
    compGr = autoEnvelope = compOut = 0.0;
    limGr = limTotal = limAutoShort = limAutoLong = totalGr = 0.0;
    holdCounter = 0;
    noiseRamp = 0.0;
    // The smoothed values start on their targets, so settings stored before prepare apply from the
    // first sample. Settings stored afterwards glide in.
    inputGain = dbToGain (settings.inputDb);
    outputGain = dbToGain (settings.outputDb);
    makeupDb = settings.compress ? makeupGainDb[settings.ratio][settings.compRelease] : 0.0;
    compressFlag = settings.compress ? 1.0 : 0.0;
    limiterFlag = settings.limiter ? 1.0 : 0.0;
    activeRamp = settings.active ? 1.0 : 0.0;
}

double Engine::compressorCurve (double x) const noexcept
{
    return lookup (*compCurve, x);
}

// Blends two neighbouring curves, each shifted by its own offset. With a weight of zero the second
// lookup is skipped.
double Engine::limiterCurve (double x) const noexcept
{
    auto c = lookup (*limCurveA, x - limOffsetA);
    if (limWeight > 0.0)
        c = limWeight * lookup (*limCurveB, x - limOffsetB) + (1.0 - limWeight) * c;
    return c;
}

// The reduction the limiter would want if it already reduced by t. The larger of t and the faded
// compressor output is taken off the level first, and the result may exceed limGr by at most
// limStep.
double Engine::limiterTarget (double level, double t) const noexcept
{
    return std::min (limiterCurve (level - std::max (t, compressFlag * compOut)), limGr + limStep);
}

void Engine::runCompressor (double f, double limFeedback) noexcept
{
    const auto isAuto = settings.compRelease == 3;
    // A fixed release starts from the reduction being heard: after Auto that is the shaped output,
    // not the fast inner state (otherwise leaving Auto in a quiet passage jumps the level up).
    if (! isAuto)
        compGr = compOut;
    const auto E = autoEnvelope;
    const auto above = compGr >= E;
    // Maps a trial inner reduction to the one taken off the level. In Auto, above the envelope, it
    // is m plus autoFeedback times its excess over E, the same shape compOut gets below. Under the
    // envelope, E itself counts.
    const auto feedback = [&] (double m) noexcept { return ! isAuto ? m : (above ? m * (1.0 + autoFeedback) - E * autoFeedback : E); };

    // The limiter's reduction replaces the compressor's own when larger, so the curve sees the
    // level after the gain actually applied.
    const auto P = compressorCurve (f - std::max (feedback (compGr), limFeedback));
    double g;
    if (P > compGr)
    {
        // The new reduction g solves g = compGr + C * phi(curve(g) - g): halving on the bracket.
        auto lo = compGr, hi = compGr + attackC * phi (P - compGr);
        auto m = lo;
        for (int step = 0; step < 22; ++step)
        {
            // Each pass halves the bracket, so 22 passes shrink it about four million times. The
            // count is fixed, which keeps the cost of a rising sample constant.
            m = 0.5 * (lo + hi);
            const auto e = compressorCurve (f - std::max (feedback (m), limFeedback)) - m;
            (m - compGr - attackC * phi (e) > 0.0 ? hi : lo) = m;
        }
        g = m;
    }
    else if (! isAuto)
        g = compGr - compGr / (compGr + 0.6086) * compGr * releaseC;
    else
        g = compGr - (compGr * autoReleaseProportional + autoReleaseLinear);
    // The Auto release subtracts a constant part and can pass zero, so the result is clamped. The
    // fixed release slows down as it nears zero: its factor is about 0.91 at 6 dB and 0.5 at
    // 0.6086 dB.
    compGr = std::max (g, 0.0);

    if (! isAuto)
    {
        // The envelope follows too, so entering Auto never brings back an old passage's level.
        compOut = autoEnvelope = compGr;
        return;
    }
    // compOut still holds the previous sample's output here. The envelope rises towards this
    // target over about 0.62 s and decays over about 8.6 s.
    const auto v = compressorCurve (f - std::max (compOut, limFeedback));
    if (v > autoEnvelope)
        autoEnvelope += (v - autoEnvelope) * envelopeAttack;
    else
        autoEnvelope -= autoEnvelope * envelopeDecay;
    if (compGr > autoEnvelope)
    {
        // The inner reduction also pulls the envelope up. What remains above it is exaggerated
        // slightly by autoFeedback, and otherwise the envelope is what is heard.
        autoEnvelope += (compGr - autoEnvelope) * envelopePull;
        compOut = compGr > autoEnvelope ? compGr + (compGr - autoEnvelope) * autoFeedback : autoEnvelope;
    }
    else
        compOut = autoEnvelope;
    compOut = std::max (compOut, 0.0);
}

void Engine::runLimiter (double m) noexcept
{
    const auto slow = settings.slowAttack;
    const auto autoRelease = settings.limitRelease == 3;
    const auto target = limiterTarget (m, limGr);
    if (target > limGr)
    {
        const auto k = limAttack;
        // Solves t = limGr + k * (target(t) - t). The upper bound is the solution if the target
        // stayed at its value for t = limGr.
        auto lo = limGr, hi = limGr + (target - limGr) * k / (1.0 + k);
        auto t = lo;
        for (int step = 0; step < 18; ++step)
        {
            t = 0.5 * (lo + hi);
            (t * (1.0 + k) - limGr - k * limiterTarget (m, t) > 0.0 ? hi : lo) = t;
        }
        limGr = t;
        if (slow && autoRelease)
            limAutoShort = limAutoLong = limGr;
    }
    else if (slow && autoRelease)
    {
        // Auto release is a weighted sum of a short and a long decay. The weights add up to 1 and
        // both states were set to limGr on the last attack, so the release starts without a jump.
        limAutoShort -= limAutoShort * limiterAutoShort;
        limAutoLong -= limAutoLong * limiterAutoLong;
        limGr = 0.6514 * limAutoLong + 0.3486 * limAutoShort;
    }
    else if (slow)
        limGr -= limGr * limiterRelease[settings.limitRelease];
    else
        limGr -= limGr * limiterReleaseFast;
    // Ends the exponential decay before it reaches denormal numbers.
    if (limGr < 1e-30)
        limGr = 0.0;
    // Outside Slow/Auto the two Auto states follow the present reduction, so entering Auto
    // starts from it.
    if (! (slow && autoRelease))
        limAutoShort = limAutoLong = limGr;
    follow (limTotal, limGr, limiterSmoothing);
}

// Box-Muller: two uniform draws from the channel's own xorshift state give one normally
// distributed value. Each call advances the state twice, so an extra call changes the noise that
// follows.
double Engine::gaussian (int channel) noexcept
{
    auto& s = channelState[channel].noise;
    const auto next = [&s]() noexcept {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return (double) ((s * 0x2545f4914f6cdd1dull) >> 11) * 0x1.0p-53;
    };
    // A draw of exactly 0 would make the logarithm infinite.
    const auto u1 = std::max (next(), 1e-300);
    const auto u2 = next();
    return std::sqrt (-2.0 * std::log (u1)) * std::cos (twoPi * u2);
}

void Engine::process (float* const* channelData, int numSamples) noexcept
{
    // An empty block sets the meters to zero and leaves the filter, envelope and ramp states
    // untouched.
    if (numSamples < 1 || channelData == nullptr)
    {
        inputPeak.exchange (0.0f);
        outputPeak.exchange (0.0f);
        gainReductionDb.exchange (0.0f);
        return;
    }

    // Block targets.
    const auto& s = settings;
    compCurve = &(*compressorSet)[(size_t) s.ratio];
    attackC = attackCoefficient[s.ratio];
    // Auto has no column in releaseCoefficient, so index 3 must not reach the table.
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
        // Shifts both curves to the chosen level before blending. A level of 10 gives offsets of
        // 1.904 and -1.904 and a weight of 0.5. At 8 the result is curve 1 unshifted, which the
        // branch below also approaches, so there is no step between the ranges.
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
    // Attack coefficient and step limit belong together, as limiterStepDb derived the step from
    // the same time constant.
    limAttack = s.slowAttack ? limiterAttackSlow : limiterAttackFast;
    limStep = s.slowAttack ? limiterStepSlow : limiterStepFast;
    const auto noiseAmplitude = dbToGain (analogNoiseDb[s.analog]);
    const auto outputTrim = dbToGain (outputTrimDb);
    constexpr double ln10over20 = 0.11512925464970229;

    double blockInPeak = 0.0, blockOutPeak = 0.0, blockGr = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        // Both entries start at zero so that in mono the limiter's maximum over g[0] and g[1] is
        // just the first channel.
        double dry[2] = { 0.0, 0.0 }, g[2] = { 0.0, 0.0 };
        double peakIn = 0.0;
        for (int c = 0; c < channels; ++c)
        {
            const auto x = (double) channelData[c][i];
            // A NaN or infinity would stay in the recursive filter and envelope states, so it is
            // replaced before anything uses it, the dry path included.
            dry[c] = std::isfinite (x) ? x : 0.0;
            peakIn = std::max (peakIn, std::abs (dry[c]));
        }
        blockInPeak = std::max (blockInPeak, peakIn);

        follow (inputGain, inputTarget, gainSmoothing);
        follow (outputGain, outputTarget, gainSmoothing);
        follow (makeupDb, makeupTarget, switchSmoothing);
        follow (compressFlag, compressTarget, switchSmoothing);
        follow (limiterFlag, limiterTargetFlag, switchSmoothing);
        if (activeRamp < activeTarget)
            activeRamp = std::min (activeTarget, activeRamp + powerRampStep);
        else if (activeRamp > activeTarget)
            activeRamp = std::max (activeTarget, activeRamp - powerRampStep);
        for (int c = 0; c < channels; ++c)
            g[c] = inputGain * dry[c];

        // A switched-off section's state stands at its last value while its contribution fades,
        // and resumes from there when switched back on.
        if (s.compress)
        {
            double K = 0.0;
            for (int c = 0; c < channels; ++c)
            {
                auto v = g[c];
                if (s.deEsser)
                {
                    // The shelf shapes the detector value only. The audio in g stays unfiltered.
                    auto& st = channelState[c];
                    const auto y = b0 * v + b1 * st.x1 + b2 * st.x2 - a1 * st.y1 - a2 * st.y2;
                    st.x2 = st.x1;
                    st.x1 = v;
                    st.y2 = st.y1;
                    st.y1 = std::abs (y) < 1e-30 ? 0.0 : y;
                    v = y;
                }
                K = std::max (K, v);
            }
            // The compressor runs first and therefore sees the limiter's reduction from the
            // previous sample, while the limiter below sees this sample's compOut.
            runCompressor (levelDb (K), limTotal * limiterFlag);
        }

        if (s.limiter)
        {
            // The makeup is not yet in g, so it is added in dB to give the limiter the level after
            // makeup.
            const auto M = std::max (std::abs (g[0]), std::abs (g[1]));
            runLimiter (levelDb (M) + makeupDb);
        }

        // The larger reduction is applied, not the sum. With 4 dB from the compressor and 6 dB
        // from the limiter the total is 6 dB, which matches the feedback used in both sections.
        totalGr = std::max (compressFlag * compOut, limiterFlag * limTotal);
        blockGr = std::max (blockGr, totalGr);
        const auto gainDb = makeupDb - totalGr + limiterTrimDb * limiterFlag;
        const auto gain = std::exp (gainDb * ln10over20) * outputGain * outputTrim;

        if (peakIn > presenceThreshold)
            holdCounter = holdLength;
        else if (holdCounter > 0)
            --holdCounter;
        // The noise fades in while the input was above the threshold within the last 50 ms, and
        // fades out otherwise.
        const auto noiseTarget = (s.analog > 0 && holdCounter > 0) ? 1.0 : 0.0;
        if (noiseRamp < noiseTarget)
            noiseRamp = std::min (noiseTarget, noiseRamp + noiseRampStep);
        else if (noiseRamp > noiseTarget)
            noiseRamp = std::max (noiseTarget, noiseRamp - noiseRampStep);

        for (int c = 0; c < channels; ++c)
        {
            auto out = gain * g[c];
            if (noiseRamp > 0.0)
                out += gaussian (c) * noiseAmplitude * noiseRamp;
            // Crossfades to the untouched input, before input gain. At a ramp of 0 the output is
            // the dry sample, with non-finite values as 0.
            if (activeRamp < 1.0)
                out = dry[c] + (out - dry[c]) * activeRamp;
            const auto stored = (float) out;
            channelData[c][i] = stored;
            blockOutPeak = std::max (blockOutPeak, (double) std::abs (stored));
        }
    }

    // Replaces the last block's meter values, so a reader sees the latest block and not a maximum
    // since its last read.
    inputPeak.exchange ((float) blockInPeak);
    outputPeak.exchange ((float) blockOutPeak);
    gainReductionDb.exchange ((float) blockGr);
}
} // namespace istrova::reference
