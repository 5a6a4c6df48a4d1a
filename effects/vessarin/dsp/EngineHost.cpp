#include "effects/vessarin/dsp/EngineHost.h"

#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/DesignHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vessarin::dsp
{
namespace
{
constexpr int chunkSize = Engine::maxBlockSize;
constexpr double crossfadeSeconds = 0.02;
constexpr double rampSeconds = 0.01;
constexpr double wetSmoothingSeconds = 0.02;
constexpr double dryRingSeconds = 0.161;
constexpr int buildWakeIntervalMs = 100;
constexpr int offlineWaitMs = 10;
constexpr int offlineWaitLimit = 1000;    // about 10 s per block
constexpr double silentPower = 1e-12;
constexpr double longestRingOutSeconds = 30.0;

std::atomic<int> offBuildThreadDeletions { 0 };

bool sameDesignFields (const ReverbSettings& a, const ReverbSettings& b) noexcept
{
    // Exact comparison on purpose: a NaN never compares equal, so it is always posted.
    return a.type == b.type && a.time == b.time && a.size == b.size && a.diffusion == b.diffusion
        && a.bassFreq == b.bassFreq && a.bassDecay == b.bassDecay && a.trebleFreq == b.trebleFreq
        && a.trebleDecay == b.trebleDecay && a.decay == b.decay && a.decorrelation == b.decorrelation;
}

EngineParams liveFields (const ReverbSettings& s) noexcept
{
    return { s.lowEqFreq, s.lowEqGain, s.highEqFreq, s.highEqGain, s.early, s.tail, s.output, s.wetdry, s.predelay };
}

bool sameParams (const EngineParams& a, const EngineParams& b) noexcept
{
    return std::memcmp (&a, &b, sizeof (EngineParams)) == 0;
}

int dryDelayFor (double predelayMs, double rate) noexcept
{
    // Held to a second before the conversion: the ring's reach clamps it further.
    return predelayMs < 0.0 ? (int) std::nearbyint (std::min (-predelayMs, 1000.0) * rate / 1000.0) : 0;
}
} // namespace

EngineHost::EngineHost (bool isStereo)
    : juce::Thread ("Vessarin build"), stereo (isStereo)
{
    startThread (juce::Thread::Priority::low);
}

EngineHost::~EngineHost()
{
    // Never stopThread: JUCE 7 kills a thread that outlives its timeout. A build in progress sees
    // the request at its next check and gives up; the thread then deletes every engine and ends.
    exitRequested.store (true);
    signalThreadShouldExit();
    wake.post();
    waitForThreadToExit (-1);
    buildThreadDone.load (std::memory_order_acquire);
    deleteAllEngines(); // normally nothing is left: the thread has deleted everything
}

int EngineHost::postSettings (const ReverbSettings& settings)
{
    int generation;
    {
        qmfx::realtime::SpinLockGuard guard (settingsLock);
        pendingSettings = settings;
        generation = postedGeneration.fetch_add (1) + 1;
    }
    wake.post();
    return generation;
}

int EngineHost::deletionsOffBuildThread() noexcept
{
    return offBuildThreadDeletions.load();
}

//==============================================================================
// Build thread

void EngineHost::run()
{
    while (! exitRequested.load())
    {
        wake.wait (buildWakeIntervalMs);
        drainRetired();
        while (! exitRequested.load() && ! buildsHeld.load() && builtGeneration.load() < postedGeneration.load())
        {
            buildGeneration();
            drainRetired(); // engines retired during a long build do not pile up
        }
    }

    // The audio side has stopped for good (the processor guarantees it before destruction), so
    // its slots are ours to empty.
    deleteAllEngines();
    buildThreadDone.store (true, std::memory_order_release);
}

void EngineHost::buildGeneration()
{
    ReverbSettings settings;
    int generation;
    {
        qmfx::realtime::SpinLockGuard guard (settingsLock);
        settings = pendingSettings;
        generation = postedGeneration.load();
    }
    const auto rate = buildSampleRate.load();

    if (forgetCurrentKey.exchange (false))
        currentKey = {};

    const auto design = makeDesign (settings);
    const auto key = designKey (design) + "@" + juce::String (formatNumber (rate));
    if (key != currentKey)
    {
        auto* engine = new Engine();
        if (buildEngine (*engine, design, rate, stereo, &exitRequested))
        {
            currentKey = key;
            deleteEngine (pending.exchange (engine, std::memory_order_acq_rel)); // never taken: replaced
            ++buildCount; // after the hand-over: a count that has risen means an engine is there
        }
        else
        {
            deleteEngine (engine); // the current engine keeps playing; the key stays, so a repost retries
        }
    }

    builtGeneration.store (generation);
    builtEvent.signal();
}

void EngineHost::drainRetired()
{
    while (auto* engine = retireQueue.pop())
        deleteEngine (engine);
}

void EngineHost::deleteEngine (Engine* engine)
{
    if (engine == nullptr)
        return;
    if (getCurrentThreadId() != getThreadId())
        ++offBuildThreadDeletions;
    delete engine;
}

void EngineHost::deleteAllEngines()
{
    deleteEngine (pending.exchange (nullptr));
    for (auto** slot : { &current, &previous, &fading })
    {
        deleteEngine (*slot);
        *slot = nullptr;
    }
    for (auto& engine : parked)
    {
        deleteEngine (engine);
        engine = nullptr;
    }
    drainRetired();
}

//==============================================================================
// Audio side

void EngineHost::retireEngine (Engine* engine) noexcept
{
    if (engine == nullptr)
        return;

    // Engines parked while the queue was full go first.
    for (auto& p : parked)
        if (p != nullptr && retireQueue.push (p))
            p = nullptr;

    if (! retireQueue.push (engine))
    {
        // The queue fills only if the build thread stalls; the engine waits here, still owned by
        // the audio side, and is never deleted on the audio thread. (Between two drains at most
        // the four engines in play can be retired, so even the parking slots never fill.)
        for (auto& p : parked)
            if (p == nullptr)
            {
                p = engine;
                break;
            }
    }
    wake.post();
}

void EngineHost::retireSlot (Engine*& slot) noexcept
{
    retireEngine (slot);
    slot = nullptr;
}

void EngineHost::prepare (double newRate, const ReverbSettings& settings, bool isActive)
{
    active.store (isActive);
    {
        qmfx::realtime::SpinLockGuard guard (settingsLock);
        pendingSettings = settings;
    }

    if (newRate != sampleRate)
    {
        // The engine of the last build may be among those retired here; without forgetting its
        // key, a quick return to the old rate would find the key unchanged and build nothing.
        forgetCurrentKey.store (true);
        retireSlot (current);
        retireSlot (previous);
        retireSlot (fading);
        if (auto* e = pending.exchange (nullptr, std::memory_order_acq_rel))
        {
            Engine* expected = nullptr;
            if (e->sampleRate != newRate || ! pending.compare_exchange_strong (expected, e, std::memory_order_acq_rel))
                retireEngine (e);
        }
    }
    else
    {
        if (current != nullptr)
            current->reset();
        retireSlot (previous);
        retireSlot (fading);
    }

    sampleRate = newRate;
    buildSampleRate.store (newRate);

    ReverbSettings s;
    {
        qmfx::realtime::SpinLockGuard guard (settingsLock);
        s = pendingSettings;
    }
    lastSettings = s;
    postPending = false;
    lastParams = liveFields (s);
    if (current != nullptr)
        current->setParams (lastParams, true);

    for (auto* block : { &fadeInGain, &fadeOutGain, &powerOnGain, &wetL, &wetR, &auxL, &auxR, &zeroGain })
        block->assign ((size_t) chunkSize, 0.0f);

    int ringLength = 1;
    while (ringLength < (int) std::ceil (dryRingSeconds * newRate) + chunkSize + 4)
        ringLength *= 2;
    dryMask = ringLength - 1;
    dryRingL.assign ((size_t) ringLength, 0.0f);
    dryRingR.assign ((size_t) ringLength, 0.0f);
    dryWriteIndex = 0;
    dryFadeRemaining = 0;
    dryDelay = previousDryDelay = std::min (dryDelayFor (s.predelay, newRate), dryMask - chunkSize);

    crossfadeLength = fadeOutLength = std::max ((int) (crossfadeSeconds * newRate), 1);
    crossfadePosition = fadeOutPosition = crossfadeLength;
    rampLength = std::max ((int) (rampSeconds * newRate), 1);

    activeLatch = isActive;
    rampPosition = isActive ? 0 : rampLength;
    wetSmoothed = s.wetdry / 100.0;
    previousSeconds = 0.0;
    firstAfterPrepare = true;

    wantedGeneration = postSettings (s);
}

bool EngineHost::waitForGeneration (int generation, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (builtGeneration.load() < generation)
    {
        const auto left = end - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0.0)
            return false;
        builtEvent.wait ((int) std::ceil (left)); // signalled after every generation
    }
    return true;
}

void EngineHost::holdBuildsForTesting (bool hold)
{
    buildsHeld.store (hold);
    wake.post();
}

void EngineHost::reset (bool isActive)
{
    // A host stop: the tail, the predelay and the dry path's delay all hold input from before it,
    // which must not play again when the host starts once more. The running engine is cleared and
    // the engines still fading out are let go.
    if (current != nullptr)
        current->reset();
    retireSlot (previous);
    retireSlot (fading);
    crossfadePosition = crossfadeLength;
    fadeOutPosition = fadeOutLength;
    std::fill (dryRingL.begin(), dryRingL.end(), 0.0f);
    std::fill (dryRingR.begin(), dryRingR.end(), 0.0f);
    dryFadeRemaining = 0;
    previousDryDelay = dryDelay;

    activeLatch = isActive;
    rampPosition = isActive ? 0 : rampLength;
}

void EngineHost::latchActive() noexcept
{
    activeLatch = true;
    // An engine that ran on through a fade that had not ended still holds the state of the moment
    // it was switched off: it goes on from there. One that had stopped starts from silence, fed
    // the input through the fade (runEngines), so its field builds without an onset click.
    rampFeedsEngine = current != nullptr && rampPosition >= rampLength;
    if (rampFeedsEngine)
        current->reset();
    retireSlot (previous);
    retireSlot (fading);
}

void EngineHost::takePublished (const EngineParams& p, bool nonRealtime) noexcept
{
    auto* e = pending.exchange (nullptr, std::memory_order_acq_rel);
    if (e == nullptr)
        return;

    if (e->sampleRate != sampleRate)
    {
        retireEngine (e); // built for a rate no longer in use
        return;
    }

    e->setParams (p, true);
    const bool wasEmpty = current == nullptr;
    retireSlot (fading); // a third engine cuts the fading one off
    fading = previous;
    fadeOutPosition = 0;
    previous = current;
    previousSeconds = 0.0;
    current = e;
    crossfadePosition = (wasEmpty && nonRealtime && firstAfterPrepare) ? crossfadeLength : 0;
}

void EngineHost::process (juce::AudioBuffer<float>& buffer, const ReverbSettings& settings, bool isActive,
                          bool nonRealtime) noexcept
{
    const auto n = buffer.getNumSamples();
    buffer.setNotClear();
    if (buffer.getNumChannels() < 1)
        return;
    const float* inL = buffer.getReadPointer (0);
    const float* inR = stereo && buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : nullptr;

    // A NaN or infinity from the host would poison the engines' feedback state for good and reach
    // the output through the dry path; it enters as silence instead.
    for (int ch = 0; ch < (inR != nullptr ? 2 : 1); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (data[i]))
                data[i] = 0.0f;
    }
    if (wetL.empty())
        return;

    const bool changed = postPending || ! sameDesignFields (settings, lastSettings);
    if (changed && ! nonRealtime)
    {
        if (! settingsLock.tryLock())
        {
            postPending = true; // the build thread holds the record: try again next block
        }
        else
        {
            pendingSettings = settings;
            wantedGeneration = postedGeneration.fetch_add (1) + 1;
            lastSettings = settings;
            postPending = false;
            settingsLock.unlock();
            wake.post();
        }
    }
    else if (changed)
    {
        wantedGeneration = postSettings (settings);
        lastSettings = settings;
        postPending = false;
    }
    if (nonRealtime)
        for (int i = 0; i < offlineWaitLimit && builtGeneration.load() < wantedGeneration; ++i)
            builtEvent.wait (offlineWaitMs);

    const auto p = liveFields (settings);
    takePublished (p, nonRealtime);
    firstAfterPrepare = false;

    if (! sameParams (p, lastParams))
    {
        lastParams = p;
        for (auto* e : { current, previous, fading })
            if (e != nullptr)
                e->setParams (p, false);
    }

    const auto newDryDelay = std::min (dryDelayFor (settings.predelay, sampleRate), dryMask - chunkSize);
    const auto wetTarget = settings.wetdry / 100.0;
    const auto coef = 1.0 - std::exp (-1.0 / (wetSmoothingSeconds * sampleRate));

    for (int o = 0; o < n; o += chunkSize)
    {
        const auto m = std::min (chunkSize, n - o);

        if (isActive && ! activeLatch)
            latchActive();
        else if (! isActive)
            activeLatch = false;

        if (newDryDelay != dryDelay && dryFadeRemaining == 0)
        {
            previousDryDelay = dryDelay;
            dryDelay = newDryDelay;
            dryFadeRemaining = crossfadeLength;
        }

        if ((activeLatch || rampPosition < rampLength) && current != nullptr)
        {
            runEngines (inL, inR, o, m);
        }
        else
        {
            std::fill (wetL.begin(), wetL.begin() + m, 0.0f);
            std::fill (wetR.begin(), wetR.begin() + m, 0.0f);
        }

        mixChunk (buffer, inL, inR, o, m, wetTarget, coef);
    }
}

void EngineHost::runEngines (const float* inL, const float* inR, int o, int m) noexcept
{
    const auto D = crossfadePosition;
    const auto E = crossfadeLength;
    const bool fadingIn = D < E;
    if (fadingIn)
    {
        for (int i = 0; i < m; ++i)
        {
            const auto phi = D + i < E ? (double) (D + i) / E : 1.0;
            const auto angle = phi * juce::MathConstants<double>::halfPi;
            fadeInGain[(size_t) i] = (float) std::sin (angle);
            fadeOutGain[(size_t) i] = (float) std::cos (angle);
        }
    }

    // Switched on from a stopped engine: it hears the input through the same ramp that brings the
    // output from the dry signal to the mix (mixChunk steps it before each sample).
    const bool poweringOn = rampFeedsEngine && activeLatch && rampPosition > 0;
    if (poweringOn)
        for (int i = 0; i < m; ++i)
        {
            const auto u = (float) std::max (rampPosition - (i + 1), 0) / (float) rampLength;
            powerOnGain[(size_t) i] = (1.0f - u) * (fadingIn ? fadeInGain[(size_t) i] : 1.0f);
        }

    const float* srcR = inR != nullptr ? inR + o : nullptr;
    current->process (inL + o, srcR, wetL.data(), wetR.data(), m,
                      poweringOn ? powerOnGain.data() : fadingIn ? fadeInGain.data() : nullptr);
    if (! stereo || inR == nullptr)
        std::fill (wetR.begin(), wetR.begin() + m, 0.0f);

    if (previous != nullptr)
    {
        previous->process (inL + o, srcR, auxL.data(), auxR.data(), m, fadingIn ? fadeOutGain.data() : zeroGain.data());
        for (int i = 0; i < m; ++i)
            wetL[(size_t) i] += auxL[(size_t) i];
        if (stereo && inR != nullptr)
            for (int i = 0; i < m; ++i)
                wetR[(size_t) i] += auxR[(size_t) i];
        previousSeconds += m / sampleRate;
    }

    if (fading != nullptr)
    {
        fading->process (inL + o, srcR, auxL.data(), auxR.data(), m, zeroGain.data());
        for (int i = 0; i < m; ++i)
        {
            const auto g = fadeOutPosition + i < fadeOutLength ? 1.0f - (float) (fadeOutPosition + i) / (float) fadeOutLength : 0.0f;
            wetL[(size_t) i] += g * auxL[(size_t) i];
            if (stereo && inR != nullptr)
                wetR[(size_t) i] += g * auxR[(size_t) i];
        }
        fadeOutPosition += m;
        if (fadeOutPosition >= fadeOutLength)
            retireSlot (fading);
    }

    if (fadingIn)
        crossfadePosition = std::min (D + m, E);

    if (previous != nullptr && D >= E && (previous->outputPower < silentPower || previousSeconds > longestRingOutSeconds))
    {
        retireSlot (fading);
        fading = previous;
        fadeOutPosition = 0;
        previous = nullptr;
    }
}

void EngineHost::mixChunk (juce::AudioBuffer<float>& buffer, const float* inL, const float* inR, int o, int m,
                           double wetTarget, double coef) noexcept
{
    float* outL = buffer.getWritePointer (0);
    float* outR = inR != nullptr ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < m; ++i)
    {
        const auto x = inL[o + i];
        const auto xR = inR != nullptr ? inR[o + i] : 0.0f;
        dryRingL[(size_t) dryWriteIndex] = x;
        dryRingR[(size_t) dryWriteIndex] = xR;
        auto dL = dryRingL[(size_t) ((dryWriteIndex - dryDelay) & dryMask)];
        auto dR = dryRingR[(size_t) ((dryWriteIndex - dryDelay) & dryMask)];
        if (dryFadeRemaining > 0)
        {
            const auto q = (float) dryFadeRemaining / (float) crossfadeLength;
            const auto old = (size_t) ((dryWriteIndex - previousDryDelay) & dryMask);
            dL = q * dryRingL[old] + (1.0f - q) * dL;
            dR = q * dryRingR[old] + (1.0f - q) * dR;
            --dryFadeRemaining;
        }
        dryWriteIndex = (dryWriteIndex + 1) & dryMask;

        wetSmoothed += (wetTarget - wetSmoothed) * coef;
        const auto a = std::sqrt ((float) wetSmoothed);
        const auto b = std::sqrt (std::max (0.0f, 1.0f - (float) wetSmoothed));
        auto yL = a * wetL[(size_t) i] + b * dL;
        auto yR = a * wetR[(size_t) i] + b * dR;

        if (activeLatch)
        {
            if (rampPosition > 0)
            {
                rampPosition = std::max (rampPosition - 1, 0);
                const auto u = (float) rampPosition / (float) rampLength;
                yL = (1.0f - u) * yL + u * x;
                yR = (1.0f - u) * yR + u * xR;
            }
        }
        else
        {
            rampPosition = std::min (rampPosition + 1, rampLength);
            const auto u = (float) rampPosition / (float) rampLength;
            yL = (1.0f - u) * yL + u * x;
            yR = (1.0f - u) * yR + u * xR;
        }

        outL[o + i] = yL;
        if (outR != nullptr)
            outR[o + i] = yR;
    }
}
} // namespace vessarin::dsp
