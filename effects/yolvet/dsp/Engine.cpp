/*
 * Splits the signal into a band and a rest, and turns down the band or the whole signal when the
 * band is loud against the threshold and the rest. process works in chunks: filters, delay lines
 * and detector first, then the cut depth from the levels, then gain smoothing and the output mix.
 * The gain found from the present sample is applied to audio from lookahead samples earlier, so a
 * cut can begin before the sound that caused it. prepare sets the rate-dependent values and ends
 * in reset, which jumps to settings; process glides to later changes. Callers fill settings first.
 */
#include "effects/yolvet/dsp/Engine.h"

#include "framework/dsp/Pair.h"

#include <algorithm>
#include <cmath>

namespace yolvet::dsp
{
namespace
{
// The rest term of the threshold, 20 log10 (1 + 10^((10 log10 (restPower) + 12 - 0.2884...) / 20)),
// folded into 20 log10 (1 + restScale x sqrt (restPower)).
const double restScale = std::pow (10.0, (12.0 - 0.288443763806892) / 20.0);
constexpr double levelOffsetDb = 0.010661113156434426;
// dB = dbPerLog x ln (amplitude): the dB steps folded into natural logs and exponentials.
const double dbPerLog = 20.0 / std::log (10.0);

// The share of the remaining distance a one-pole smoother keeps per sample; after the given time
// about 37 % is left. At 48 kHz, 0.001 s gives exp (-1/48), about 0.979.
double coefficient (double rate, double seconds) { return std::exp (-1.0 / (rate * seconds)); }

double finiteOr (double value, double fallback) noexcept { return std::isfinite (value) ? value : fallback; }

// The last step is cut to the remaining distance, so the value lands on its target without
// overshooting and process can stop ramping.
double towards (double value, double target, double step) noexcept
{
    return value + std::clamp (target - value, -step, step);
}
} // namespace

Engine::Engine()
{
    for (auto* line : { &inputLine, &restLine, &bandLine })
        for (auto& channel : *line)
            channel.assign ((size_t) lineLength, 0.0);
    detectorLine.assign ((size_t) lineLength, 0.0);
    design = designFilters (smoothedFrequency, smoothedQ, rate);
}

int Engine::lookaheadFor (double sampleRate) noexcept
{
    // The count grows with the rate to keep the time nearly constant: 64 at 48 kHz, 128 at 96 kHz
    // and 256 at 192 kHz are each 1.33 ms, and 64 at 44.1 kHz is 1.45 ms.
    return sampleRate < 60000.0 ? 64 : (sampleRate < 120000.0 ? 128 : 256);
}

void Engine::prepare (double newRate, int channelCount)
{
    // The coefficients divide by the rate, so zero, negative and non-finite rates are replaced
    // first.
    rate = newRate > 0.0 && std::isfinite (newRate) ? newRate : 48000.0;
    sampleRate.store (rate);
    channels = std::clamp (channelCount, 1, 2);
    lookahead = lookaheadFor (rate);
    // One slot more than the delay, because process writes one slot and reads the following one
    // for the same sample.
    lineLength = lookahead + 1;
    // assign can allocate memory, so prepare does not belong in the audio callback; reset refills
    // the existing storage.
    for (auto* line : { &inputLine, &restLine, &bandLine })
        for (auto& channel : *line)
            channel.assign ((size_t) lineLength, 0.0);
    detectorLine.assign ((size_t) lineLength, 0.0);

    // The detector follows within about a millisecond, while the rest level takes about 25 ms to
    // rise and 249 ms to fall. A short burst in the band therefore stands out against the recent
    // level of the rest.
    detectorAttack = coefficient (rate, 0.0005);
    detectorRelease = coefficient (rate, 0.001);
    holdRelease = coefficient (rate, 0.00938628230618204);
    restAttack = coefficient (rate, 0.0249);
    restRelease = coefficient (rate, 0.2487);
    gainAttack = coefficient (rate, 0.0005973952654408659);
    gainRelease = coefficient (rate, 0.025503347165058286);
    tuneSmoothing = coefficient (rate, 0.02);
    // A full fade from 0 to 1 takes 10 ms: 480 steps at 48 kHz. The inner limit keeps a step from
    // exceeding 1 at very low rates.
    rampStep = 1.0 / std::max (1.0, 0.01 * rate);
    // Comes last, since it designs the filters with the new rate and clears lines of the new
    // length.
    reset();
}

Settings Engine::sanitised() const noexcept
{
    const Settings defaults;
    Settings s = settings;
    // The finite test comes before the clamp because std::clamp passes a NaN through. Threshold
    // and range are just made finite here; process limits the range to a cut of 0 to 48 dB.
    s.frequency = std::clamp (finiteOr (s.frequency, defaults.frequency), minFrequency, maxFrequency);
    s.q = std::clamp (finiteOr (s.q, defaults.q), minQ, maxQ);
    s.threshold = finiteOr (s.threshold, defaults.threshold);
    s.range = finiteOr (s.range, defaults.range);
    return s;
}

Engine::Weights Engine::targetsFor (const Settings& s) noexcept
{
    Weights w;
    w.split = 0.0;
    // This weight is separate from the output choice: it decides how band and rest are formed and
    // follows the filter setting even with power off. Among the outputs, power off wins over
    // listen, and listen over mode.
    w.bandPass = s.filter == 1 ? 1.0 : 0.0;
    if (! s.power)
        w.dry = 1.0;
    else if (s.listen)
        w.listen = 1.0;
    else if (s.mode == 1)
        w.wideband = 1.0;
    else
        w.split = 1.0;
    return w;
}

void Engine::updateFilters() noexcept
{
    design = designFilters (smoothedFrequency, smoothedQ, rate);
}

void Engine::reset() noexcept
{
    const Settings s = sanitised();
    // Tuning and weights jump to their targets here, so the first block after a reset starts
    // without a glide or fade.
    smoothedFrequency = s.frequency;
    smoothedQ = s.q;
    updateFilters();
    filters = {};
    detector1 = {};
    detector2 = {};
    restPower = { 0.0, 0.0 };
    // With the lines zeroed, the first lookahead samples after a reset come out silent, the dry
    // path included.
    for (auto* line : { &inputLine, &restLine, &bandLine })
        for (auto& channel : *line)
            std::fill (channel.begin(), channel.end(), 0.0);
    std::fill (detectorLine.begin(), detectorLine.end(), 0.0);
    detectorEnvelope = heldLevel = depth = 0.0;
    writeIndex = 0;
    refreshCounter = 0;
    weights = targetsFor (s);
    currentReduction.exchange (0.0f);
    peakReduction.take();
    outputPeak.take();
}

void Engine::snapWeights() noexcept
{
    // Ends a fade between outputs at once but keeps the filter weight where it is, so a change of
    // filter type still glides in process.
    const double bandPass = weights.bandPass;
    weights = targetsFor (sanitised());
    weights.bandPass = bandPass;
}

void Engine::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples <= 0)
    {
        // An empty block shows no current reduction, and leaves the filters, lines and peak values
        // alone.
        currentReduction.exchange (0.0f);
        return;
    }

    // Taken once per block, so a change to settings takes effect with the next block.
    const Settings s = sanitised();
    const Weights target = targetsFor (s);
    // The range is negative: -16 gives a maxCut of 16 dB and a minGain of 0.158. A positive range
    // gives 0, hence no cut.
    const double maxCut = std::clamp (-s.range, 0.0, 48.0);
    const double minGain = std::pow (10.0, -maxCut / 20.0);
    const double ft = s.frequency, qt = s.q, logTarget = std::log (ft);
    // over = 20 log10 (level / (1 + restScale sqrt (restMax))) + offset - threshold: one log.
    const double overOffset = levelOffsetDb - s.threshold;

    bool ramping = ! weights.equals (target);
    double lowestGain = 1.0, lastGain = 1.0;
    float largestOutput = 0.0f;

    // In stereo both channels run the same designs as one pair (lane 0 left): the states are
    // taken here and handed back after the block.
    using qmfx::dsp::Pair;
    const bool stereo = channels == 2;
    const auto pairOf = [this] (qmfx::dsp::BiquadState ChannelFilters::*stage) {
        const auto& l = filters[0].*stage;
        const auto& r = filters[1].*stage;
        return qmfx::dsp::BiquadPairState { { l.s1, r.s1 }, { l.s2, r.s2 } };
    };
    auto crossoverAllpass = pairOf (&ChannelFilters::crossoverAllpass), lowPass1 = pairOf (&ChannelFilters::lowPass1),
         lowPass2 = pairOf (&ChannelFilters::lowPass2), centreAllpass = pairOf (&ChannelFilters::centreAllpass),
         bandPass1 = pairOf (&ChannelFilters::bandPass1), bandPass2 = pairOf (&ChannelFilters::bandPass2);
    Pair powers (restPower[0], restPower[1]);

    // In chunks of three passes: the filters, lines and detector sample by sample; the
    // threshold's logarithm and the cut's exponential over the chunk (nothing carries between
    // samples there, so they overlap in the processor); then the gain's glide and the outputs.
    double logSmoothed = std::log (smoothedFrequency);
    constexpr int chunkSize = 64;
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int count = std::min (chunkSize, numSamples - start);
        double held[chunkSize], restMaxima[chunkSize], delayedDetector[chunkSize], cutDepth[chunkSize];
        double delayedIn[2][chunkSize], delayedRest[2][chunkSize], delayedBand[2][chunkSize];
        // Kept per sample, because by the time the last pass mixes the outputs, weights has
        // already moved on to the chunk's end.
        Weights sampleWeights[chunkSize];

        // This pass reads the chunk's whole input before the last pass overwrites the same samples
        // in place.
        for (int i = 0; i < count; ++i)
        {
            const int n = start + i;
            if (ft != smoothedFrequency || qt != smoothedQ)
            {
                // The glide runs on the logarithm, kept from sample to sample (taken afresh from
                // the frequency only at a block's start), so the exponential is off its path.
                logSmoothed = logTarget + tuneSmoothing * (logSmoothed - logTarget);
                smoothedFrequency = std::exp (logSmoothed);
                smoothedQ = qt + tuneSmoothing * (smoothedQ - qt);
                if (std::abs (logSmoothed - logTarget) < 1e-7 && std::abs (smoothedQ - qt) < 1e-9)
                {
                    // An exponential glide only creeps towards its target, so a tiny remainder is
                    // ended by assignment. The exact values make the test above fail, which stops
                    // the exponential and the redesigns.
                    smoothedFrequency = ft;
                    smoothedQ = qt;
                    updateFilters();
                    refreshCounter = 0;
                }
                else if (++refreshCounter >= 16)
                {
                    // While gliding, the filters are redesigned at every sixteenth sample, a third
                    // of a millisecond at 48 kHz, which spares the cost of a design per sample.
                    updateFilters();
                    refreshCounter = 0;
                }
            }

            if (ramping)
            {
                // The weights share one step, so a fade between two settled outputs keeps their
                // sum at 1: after 120 of 480 steps they stand at 0.75 and 0.25.
                weights.dry = towards (weights.dry, target.dry, rampStep);
                weights.split = towards (weights.split, target.split, rampStep);
                weights.wideband = towards (weights.wideband, target.wideband, rampStep);
                weights.listen = towards (weights.listen, target.listen, rampStep);
                weights.bandPass = towards (weights.bandPass, target.bandPass, rampStep);
                ramping = ! weights.equals (target);
            }

            sampleWeights[i] = weights;

            // The slot after the write position is the oldest. With 65 slots, the sample written
            // to slot 0 is read when writeIndex is 64, thus 64 samples later.
            const int next = writeIndex + 1 == lineLength ? 0 : writeIndex + 1;
            const double w = weights.bandPass;
            double bandSum = 0.0, restMax = 0.0;

            if (stereo)
            {
                const float left = channelData[0][n], right = channelData[1][n];
                // a bad sample enters as silence
                const Pair x (std::isfinite (left) ? (double) left : 0.0, std::isfinite (right) ? (double) right : 0.0);
                const Pair ap1 = crossoverAllpass.process (design.crossoverAllpass, x);
                const Pair lp = lowPass2.process (design.crossoverLowPass, lowPass1.process (design.crossoverLowPass, x));
                const Pair ap2 = centreAllpass.process (design.centreAllpass, x);
                const Pair bp = bandPass2.process (design.bandPass, bandPass1.process (design.bandPass, x));

                // Band and rest are built to add up again: with w at 0 their sum is ap1, with w at
                // 1 the bp terms cancel and leave ap2. Without a cut, split mode therefore returns
                // just an allpassed input. Changing one formula without the other breaks this.
                const Pair high = ap1 - lp;
                const Pair band = high + Pair (w) * (-bp - high);
                const Pair rest = lp + Pair (w) * (ap2 + bp - lp);
                bandSum = (bandSum + band.first()) + band.second();

                const Pair p = rest * rest;
                powers = p + (powers - p) * qmfx::dsp::select (p > powers, Pair (restAttack), Pair (restRelease));
                // The channel with the louder rest sets the level used for both.
                restMax = std::max (std::max (restMax, powers.first()), powers.second());

                for (int ch = 0; ch < 2; ++ch)
                {
                    delayedIn[ch][i] = inputLine[(size_t) ch][(size_t) next];
                    delayedRest[ch][i] = restLine[(size_t) ch][(size_t) next];
                    delayedBand[ch][i] = bandLine[(size_t) ch][(size_t) next];
                    inputLine[(size_t) ch][(size_t) writeIndex] = x[ch];
                    restLine[(size_t) ch][(size_t) writeIndex] = rest[ch];
                    bandLine[(size_t) ch][(size_t) writeIndex] = band[ch];
                }
            }
            // The one-channel path does the same arithmetic on the stored states directly. A
            // change to the pair branch belongs here too, or mono and stereo builds will differ.
            for (int ch = 0; ch < channels && ! stereo; ++ch)
            {
                const float input = channelData[ch][n];
                const double x = std::isfinite (input) ? (double) input : 0.0; // a bad sample enters as silence
                auto& f = filters[(size_t) ch];
                const double ap1 = f.crossoverAllpass.process (design.crossoverAllpass, x);
                const double lp = f.lowPass2.process (design.crossoverLowPass, f.lowPass1.process (design.crossoverLowPass, x));
                const double ap2 = f.centreAllpass.process (design.centreAllpass, x);
                const double bp = f.bandPass2.process (design.bandPass, f.bandPass1.process (design.bandPass, x));

                const double high = ap1 - lp;
                const double band = high + w * (-bp - high);
                const double rest = lp + w * (ap2 + bp - lp);
                bandSum += band;

                const double p = rest * rest;
                auto& power = restPower[(size_t) ch];
                power = p + (power - p) * (p > power ? restAttack : restRelease);
                restMax = std::max (restMax, power);

                delayedIn[ch][i] = inputLine[(size_t) ch][(size_t) next];
                delayedRest[ch][i] = restLine[(size_t) ch][(size_t) next];
                delayedBand[ch][i] = bandLine[(size_t) ch][(size_t) next];
                inputLine[(size_t) ch][(size_t) writeIndex] = x;
                restLine[(size_t) ch][(size_t) writeIndex] = rest;
                bandLine[(size_t) ch][(size_t) writeIndex] = band;
            }

            // One detector hears the average of the channels' bands, so both get the same gain and
            // the stereo image does not shift.
            const double m = bandSum / channels;
            const double d = detector2.process (design.detectorHighPass, detector1.process (design.detectorHighPass, m));
            delayedDetector[i] = detectorLine[(size_t) next];
            detectorLine[(size_t) writeIndex] = d;
            writeIndex = next;

            const double a = std::abs (d);
            detectorEnvelope = a + (detectorEnvelope - a) * (a > detectorEnvelope ? detectorAttack : detectorRelease);
            // The held level jumps up with the envelope but falls towards it over about 9 ms,
            // which keeps the cut steady between the peaks of a waveform.
            heldLevel = detectorEnvelope > heldLevel ? detectorEnvelope : detectorEnvelope + (heldLevel - detectorEnvelope) * holdRelease;

            held[i] = heldLevel;
            restMaxima[i] = restMax;
        }

        for (int i = 0; i < count; ++i)
        {
            // A louder rest lowers the result. With a threshold of -40, a held level of 0.05 gives
            // 14.0 dB over when the rest is silent, and 11.2 dB when its power is 0.01. The tiny
            // added terms keep the logarithm finite in silence, where over is far below zero.
            const double over = dbPerLog * std::log ((held[i] + 1e-12) / (1.0 + restScale * std::sqrt (restMaxima[i] + 1e-20))) + overOffset;
            const double cut = std::clamp (over, 0.0, maxCut);
            // Taken for every sample, so the loop does not branch on a level that hovers at the threshold.
            const double e = std::exp (-cut / dbPerLog);
            // Depth is 1 minus the gain: a 6 dB cut has a gain of 0.501 and a depth of 0.499.
            cutDepth[i] = cut > 0.0 ? 1.0 - e : 0.0;
        }

        for (int i = 0; i < count; ++i)
        {
            const int n = start + i;
            const double t = cutDepth[i];
            // The depth rises over about 0.6 ms, shorter than the lookahead, so much of the cut is
            // in place when the delayed sound arrives. It recovers over about 25 ms.
            depth = t + (depth - t) * (t > depth ? gainAttack : gainRelease);
            // The reduction is -20 log10 (1 - depth) limited to maxCut: in gain terms a floor.
            const double gain = std::max (std::max (1e-9, 1.0 - depth), minGain);
            const auto& wt = sampleWeights[i];
            // The meters show the cut the output gets: none while powered off or bypassed (the
            // detector runs on, so coming back finds it where the signal has it).
            const double shown = 1.0 - (1.0 - gain) * (1.0 - wt.dry);
            lowestGain = std::min (lowestGain, shown);
            lastGain = shown;

            for (int ch = 0; ch < channels; ++ch)
            {
                // The four sources have the same delay, so fades between them stay aligned in
                // time. Listen plays the detector's signal without the cut, alike in both
                // channels.
                const double y = delayedIn[ch][i] * wt.dry + (gain * delayedBand[ch][i] + delayedRest[ch][i]) * wt.split
                                 + delayedIn[ch][i] * gain * wt.wideband + delayedDetector[i] * wt.listen;
                const float out = (float) y;
                channelData[ch][n] = out;
                largestOutput = std::max (largestOutput, std::abs (out));
            }
        }
    }

    if (stereo)
    {
        // The pairs are copies, so without this write-back the next block would resume from the
        // filter states of the block before.
        auto storeTo = [this] (const qmfx::dsp::BiquadPairState& p, qmfx::dsp::BiquadState ChannelFilters::*stage) {
            filters[0].*stage = p.lane (0);
            filters[1].*stage = p.lane (1);
        };
        storeTo (crossoverAllpass, &ChannelFilters::crossoverAllpass);
        storeTo (lowPass1, &ChannelFilters::lowPass1);
        storeTo (lowPass2, &ChannelFilters::lowPass2);
        storeTo (centreAllpass, &ChannelFilters::centreAllpass);
        storeTo (bandPass1, &ChannelFilters::bandPass1);
        storeTo (bandPass2, &ChannelFilters::bandPass2);
        restPower = { powers.first(), powers.second() };
    }

    // A gain of 1 gives a negative zero here, which the outer max turns into plain zero. The
    // current value comes from the block's last sample, the peak from its lowest gain.
    const auto reductionOf = [maxCut] (double gain) { return std::min (-20.0 * std::log10 (gain), maxCut); };
    currentReduction.exchange ((float) std::max (0.0, reductionOf (lastGain)));
    peakReduction.raise ((float) std::max (0.0, reductionOf (lowestGain)));
    outputPeak.raise (largestOutput);
}
} // namespace yolvet::dsp
