/*
 * Turns each channel's samples into a noise-reduced stream with one of three spectral units and
 * blends the result with an equally delayed dry signal. prepare sizes everything and calls
 * resetUnits; process then works block by block: it takes in a posted profile, reacts to a changed
 * choice, runs the sample loop, and afterwards publishes a changed profile and refreshes the
 * display curves and meters. The grid vectors hold the profile that survives resets and unit
 * changes. Profiles cross threads through pendingGrid and publishedGrid, each with its own lock
 * and counter.
 */
#include "effects/dremmet/dsp/Engine.h"

#include <algorithm>
#include <cmath>

namespace dremmet::dsp
{
namespace
{
constexpr double rampSeconds = 0.01;   // power and monitor changes
constexpr double switchFadeSeconds = 0.02; // unit crossfade after a choice change
constexpr int detectorBlock = 256;     // times the rate factor

// 48 kHz gives 1, 96 kHz gives 2 and 192 kHz gives 4, so a unit's FFT size grows with the rate and
// its bins stay equally wide: 48000 / 4096 and 96000 / 8192 are both about 11.72 Hz.
int rateFactor (double fs) noexcept
{
    return fs < 60000.0 ? 1 : (fs < 120000.0 ? 2 : 4);
}

int clampChoice (int optimize) noexcept
{
    // The result indexes the three-unit arrays, so an out-of-range setting must not get through: 7
    // becomes 2 and -1 becomes 0.
    return std::clamp (optimize, 0, 2);
}
} // namespace

Engine::Engine()
{
    for (auto& g : grid)
        g.clear();
}

int Engine::maxFftSizeFor (double fs) noexcept
{
    return 8192 * rateFactor (fs);
}

int Engine::latencyFor (double fs) noexcept
{
    const int m = maxFftSizeFor (fs);
    return m + m / 4;
}

void Engine::prepare (double fs, int channels)
{
    // A rate that is not above 0 would fill the default profile with infinities.
    sampleRate = fs > 0.0 && std::isfinite (fs) ? fs : 48000.0;
    sampleRateCopy.store (sampleRate);
    channelCount = std::clamp (channels, 1, 2);
    const int k = rateFactor (sampleRate);
    maxFftSize = 8192 * k;
    latency = latencyFor (sampleRate);

    for (size_t c = 0; c < 2; ++c)
    {
        for (int m = 0; m < 3; ++m)
        {
            // Every unit spreads each frame's work over the next hop, so no host block carries a
            // whole frame; the latency leaves room for the largest one's hop.
            const int n = (2048 << m) * k;
            auto& unit = units[c][(size_t) m];
            unit.prepare (n, sampleRate, m, true);
            // The delay fills up what the unit's own latency leaves short of the common one.
            // Without it the crossfade and the difference monitor would mix signals that are
            // offset in time.
            unitDelay[c][(size_t) m].prepare (latency - unit.getLatency());
        }
        dryDelay[c].prepare (latency);
        detectors[c].prepare (detectorBlock * k, std::exp (-1.0 / 32.0));
        learners[c].prepare (maxFftSize / 2 + 1);

        // A grid that already has its full size is kept, so a learned or loaded profile survives a
        // new prepare. Only a grid that was never filled is marked as default.
        if (grid[c].size() != (size_t) gridPoints)
        {
            grid[c].assign ((size_t) gridPoints, 0.0);
            gridIsDefault = true;
        }
        // The default density depends on the sample rate, so it is computed again on each prepare.
        if (gridIsDefault)
            fillDefaultProfile (grid[c].data(), sampleRate);
        publishedGrid[c].assign ((size_t) gridPoints, 0.0);
        pendingGrid[c].assign ((size_t) gridPoints, 0.0);
    }
    gridIsDefaultCopy.store (gridIsDefault);
    rampStep = 1.0 / std::max (1.0, rampSeconds * sampleRate);
    fadeStep = 1.0 / std::max (1.0, switchFadeSeconds * sampleRate);
    resetUnits();
    publishProfile();
}

void Engine::resetUnits() noexcept
{
    // The choice is taken over directly, without a crossfade, and a change in progress is dropped.
    activeUnit = clampChoice (settings.optimize);
    pendingUnit = -1;
    switchWait = 0;
    switchFade = 0.0;
    takeOverPending = { false, false };
    for (size_t c = 0; c < 2; ++c)
    {
        detectors[c].clear();
        auto& active = units[c][(size_t) activeUnit];
        learners[c].reset (active.getBins());
        // All three units lose their primed mark before the active one is restarted, so the others
        // get no profile updates until a choice change brings them in.
        for (size_t m = 0; m < 3; ++m)
        {
            units[c][m].setPrimed (false);
            unitDelay[c][m].clear();
        }
        // The grids are empty until prepare or loadProfile has sized them, and restart is handed a
        // pointer to their data.
        if (! grid[c].empty())
            active.restart (grid[c].data(), settings, detectors[c], learners[c]);
        dryDelay[c].clear();
    }
    sampleCounter = 0;
    // Both ramps start at their targets, so playback does not begin with a fade.
    activeRamp = settings.active ? 1.0 : 0.0;
    monitorRamp = settings.monitorDifference ? 1.0 : 0.0;
    removedLevel.take();
    for (auto& p : outputPeak)
        p.take();
}

// The grid must already hold gridPoints values: this only overwrites them and so never allocates.
// A null source counts as a request for the default.
void Engine::fillGrid (int channel, const double* source, bool isDefault) noexcept
{
    auto& g = grid[(size_t) channel];
    if (isDefault || source == nullptr)
        fillDefaultProfile (g.data(), sampleRate);
    else
        std::copy (source, source + gridPoints, g.begin());
}

void Engine::postProfile (const double* grid0, const double* grid1, bool isDefault)
{
    const qmfx::realtime::SpinLockGuard guard (pendingLock);
    for (size_t c = 0; c < 2; ++c)
    {
        pendingGrid[c].resize ((size_t) gridPoints);
        // A missing second grid means both channels use the first one.
        const double* source = c == 0 ? grid0 : (grid1 != nullptr ? grid1 : grid0);
        if (! isDefault && source != nullptr)
            std::copy (source, source + gridPoints, pendingGrid[c].begin());
    }
    pendingDefault = isDefault || grid0 == nullptr;
    // Counted while the lock is still held and after the data is written. A reader that sees the
    // new count either fails to get the lock and tries again next block, or finds a complete
    // profile. Of several posts between two blocks only the last is applied.
    pendingCount.fetch_add (1);
}

bool Engine::readPublishedProfile (std::vector<double>& grid0, std::vector<double>& grid1, bool& isDefault)
{
    const qmfx::realtime::SpinLockGuard guard (publishLock);
    if (publishedGrid[0].size() != (size_t) gridPoints)
        return false;
    grid0 = publishedGrid[0];
    grid1 = publishedGrid[1].size() == publishedGrid[0].size() ? publishedGrid[1] : publishedGrid[0];
    isDefault = publishedDefault;
    return true;
}

void Engine::loadProfile (const double* grid0, const double* grid1, bool isDefault)
{
    // Marking the latest post as applied is what drops it; otherwise the next block would replace
    // the profile loaded here.
    appliedCount = pendingCount.load();
    gridIsDefault = isDefault || grid0 == nullptr;
    for (size_t c = 0; c < 2; ++c)
    {
        grid[c].resize ((size_t) gridPoints);
        publishedGrid[c].resize ((size_t) gridPoints);
        // Before prepare, sampleRate still has its initial 48 kHz, so a default filled here can be
        // for the wrong rate. prepare corrects that because gridIsDefault stays set.
        fillGrid ((int) c, c == 0 ? grid0 : (grid1 != nullptr ? grid1 : grid0), gridIsDefault);
        for (auto& unit : units[c])
            if (unit.isPrimed())
                unit.setProfileFromGrid (grid[c].data());
    }
    gridIsDefaultCopy.store (gridIsDefault);
    publishProfile();
}

void Engine::publishProfile() noexcept
{
    // When a reader holds the lock, the copy is put off to the start of the next process call,
    // which then publishes the grid as it stands at that time.
    if (! publishLock.tryLock())
    {
        publishRetry = true;
        return;
    }
    for (size_t c = 0; c < 2; ++c)
        if (publishedGrid[c].size() == grid[c].size())
            std::copy (grid[c].begin(), grid[c].end(), publishedGrid[c].begin());
    publishedDefault = gridIsDefault;
    publishLock.unlock();
    // Raised after the copy is complete, so whoever polls the count and sees it change can read
    // the new grids.
    publishCount.fetch_add (1);
    publishRetry = false;
}

void Engine::applyPendingProfile() noexcept
{
    const int count = pendingCount.load();
    // The count is compared first, so a block without a new post does not touch the lock. If the
    // lock is taken, appliedCount stays behind and the next block tries again.
    if (count == appliedCount || ! pendingLock.tryLock())
        return;
    appliedCount = count;
    gridIsDefault = pendingDefault;
    for (size_t c = 0; c < 2; ++c)
        fillGrid ((int) c, pendingGrid[c].data(), gridIsDefault);
    // The lock is released before the slower mapping to the units, which reads only the engine's
    // own grid.
    pendingLock.unlock();

    for (size_t c = 0; c < 2; ++c)
        for (auto& unit : units[c])
            if (unit.isPrimed())
                unit.setProfileFromGrid (grid[c].data());
    gridIsDefaultCopy.store (gridIsDefault);
    publishProfile();
}

void Engine::handleProfileChange() noexcept
{
    gridIsDefault = false;
    // The active unit is skipped because the new profile came from it. Another primed unit, such
    // as one waiting for its crossfade, would otherwise go on with the old profile.
    for (int c = 0; c < channelCount; ++c)
        for (int m = 0; m < 3; ++m)
            if (m != activeUnit && units[(size_t) c][(size_t) m].isPrimed())
                units[(size_t) c][(size_t) m].setProfileFromGrid (grid[(size_t) c].data());
    // Mono keeps both grids equal, so a later stereo prepare starts with the same profile on both
    // sides. The sizes match, so the assignment does not allocate.
    if (channelCount == 1)
        grid[1] = grid[0];
    gridIsDefaultCopy.store (false);
    publishProfile();
}

void Engine::process (float* const* channels, int n) noexcept
{
    if (publishRetry)
        publishProfile();
    applyPendingProfile();

    const EngineSettings& settingsA = settings;
    EngineSettings settingsB = settings;
    // Both units are handed the same learner per channel during a switch. Only the active one may
    // learn, or each frame's power would be accumulated twice.
    settingsB.learn = settingsB.extract = false;

    bool profileChanged = false, tookOverThisBlock = false;
    const int choice = clampChoice (settings.optimize);
    // A choice made during a running switch waits until that switch has ended; the first block
    // after it compares the setting again and starts the next one.
    if (pendingUnit < 0 && choice != activeUnit)
    {
        pendingUnit = choice;
        for (int c = 0; c < channelCount; ++c)
        {
            auto& running = units[(size_t) c][(size_t) activeUnit];
            auto& next = units[(size_t) c][(size_t) choice];
            unitDelay[(size_t) c][(size_t) choice].clear();
            // The new unit starts from the running one's finished gains and profile. A frame in
            // progress is left to finish on its own schedule and taken over then, so the switch
            // costs no frame in this block; a learning run is finished at once (its end changes
            // the profile).
            if (running.isFrameInProgress() && ! running.isLearning() && ! settings.learn && ! settings.extract)
            {
                next.beginTakeOver();
                takeOverPending[(size_t) c] = true;
                framesAtSwitch[(size_t) c] = running.getFrameCount();
                // A new unit with a shorter hop needs the gains before the running frame's own
                // schedule ends: its remaining steps are spread over the time there is.
                running.finishWithin (next.pushesBeforeFrame() - 1);
                continue;
            }
            bool runEnded = false;
            running.finishFrame (runEnded);
            if (runEnded)
            {
                running.profileToGrid (grid[(size_t) c].data());
                profileChanged = true;
            }
            next.takeOver (running);
        }
        // The new unit runs unheard for the whole latency, until its delayed output carries real
        // signal. At 48 kHz that is 10240 samples, followed by a fade of about 960.
        switchWait = latency;
        switchFade = 0.0;
    }

    const double activeTarget = settingsA.active ? 1.0 : 0.0;
    const double monitorTarget = settingsA.monitorDifference ? 1.0 : 0.0;
    double removedEnergy = 0.0;
    std::array<float, 2> blockPeak { 0.0f, 0.0f };

    // Moves by at most one step and stops exactly at the target. At 48 kHz rampStep is 1/480, so a
    // full swing takes about 480 samples.
    const auto toward = [] (double value, double target, double step)
    { return value < target ? std::min (target, value + step) : std::max (target, value - step); };

    for (int i = 0; i < n; ++i)
    {
        activeRamp = toward (activeRamp, activeTarget, rampStep);
        monitorRamp = toward (monitorRamp, monitorTarget, rampStep);
        if (pendingUnit >= 0)
        {
            if (switchWait >= 1)
                --switchWait;
            else
                switchFade = std::min (1.0, switchFade + fadeStep);
        }
        const std::int64_t position = sampleCounter + 1;

        for (int c = 0; c < channelCount; ++c)
        {
            const auto ch = (size_t) c;
            const float raw = channels[c][i];
            // A non-finite sample would stick in gains, detector, tracker and a learned profile.
            const float x = std::isfinite (raw) ? raw : 0.0f;
            // Pushed before the units run, because they are handed the detector for the same
            // sample.
            detectors[ch].push (x);

            bool frameFlag = false;
            double y = unitDelay[ch][(size_t) activeUnit].push (
                units[ch][(size_t) activeUnit].push (x, position, settingsA, detectors[ch], learners[ch], frameFlag));
            if (pendingUnit >= 0)
            {
                auto& running = units[ch][(size_t) activeUnit];
                auto& next = units[ch][(size_t) pendingUnit];
                if (takeOverPending[ch])
                {
                    // Taken over once the running frame is done, one channel per block while the
                    // gains stand still (until the running unit's next frame or the new unit's
                    // first one), at the latest just before either.
                    const bool due = next.startsFrameOnNextPush() || running.startsFrameOnNextPush();
                    if ((running.getFrameCount() != framesAtSwitch[ch] && ! tookOverThisBlock) || due)
                    {
                        bool noRunEnds = false;
                        running.finishFrame (noRunEnds);
                        next.completeTakeOver (running);
                        takeOverPending[ch] = false;
                        tookOverThisBlock = true;
                    }
                }
                bool ignored = false;
                const double z = unitDelay[ch][(size_t) pendingUnit].push (
                    units[ch][(size_t) pendingUnit].push (x, position, settingsB, detectors[ch], learners[ch], ignored));
                // The weights add up to 1, which keeps the level steady because both signals are
                // time-aligned versions of the same input. While switchWait runs, switchFade is 0
                // and only y is heard.
                y = (1.0 - switchFade) * y + switchFade * z;
            }
            // The grid is updated at once, but the remaining work waits until after the loop, so
            // several flags in one block lead to a single publish.
            if (frameFlag)
            {
                units[ch][(size_t) activeUnit].profileToGrid (grid[ch].data());
                profileChanged = true;
            }
            const double d = dryDelay[ch].push (x);
            // With activeRamp at 1 the output is y, or y - d when the monitor is on, which is the
            // removed part with its sign inverted. With activeRamp at 0 it is the delayed dry
            // signal, so switching power keeps the timing.
            const float out = (float) (activeRamp * (y - monitorRamp * d) + (1.0 - activeRamp) * d);
            channels[c][i] = out;
            blockPeak[ch] = std::max (blockPeak[ch], std::abs (out));
            // Measured before the power and monitor ramps, so neither of them changes the removed
            // level.
            removedEnergy += (d - y) * (d - y);
        }
        ++sampleCounter;

        // Done after the channel loop, so all channels change units at the same sample, when the
        // old unit's weight has already reached 0.
        if (pendingUnit >= 0 && switchFade >= 1.0)
        {
            for (size_t c = 0; c < 2; ++c)
                units[c][(size_t) activeUnit].setPrimed (false);
            activeUnit = pendingUnit;
            pendingUnit = -1;
        }
    }

    if (profileChanged)
        handleProfileChange();
    updateDisplay();

    // The small constant gives -200 dB when nothing was removed, and the lower bound of 1 avoids
    // dividing by zero for an empty block.
    removedLevel.raise ((float) (10.0 * std::log10 (removedEnergy / std::max (1, n * channelCount) + 1e-20)));
    for (int c = 0; c < channelCount; ++c)
        outputPeak[(size_t) c].raise (blockPeak[(size_t) c]);
}

void Engine::updateDisplay() noexcept
{
    const auto& lead = units[0][(size_t) activeUnit];
    // Work is done only for a new frame of the first channel. If the editor holds the lock,
    // lastShownFrame is left as it is, so a later block tries again.
    if (lead.getFrameCount() == lastShownFrame || ! displayLock.tryLock())
        return;

    const int nfft = lead.getFftSize();
    const int bins = lead.getBins();
    const double binWidth = sampleRate / nfft;
    // Half the distance between two display points on the natural log scale, about 0.0135. Each
    // point thus covers roughly 1.35 % to either side and neighbours meet without gaps.
    const double e = std::log (1000.0) / 2.0 / 255.0;
    for (int i = 0; i < displayPoints; ++i)
    {
        const double f = 20.0 * std::pow (1000.0, i / 255.0);
        // Rounding outward guarantees at least one bin where points lie closer than bins. With
        // bins of 11.72 Hz, the 20 Hz point spans 19.73 to 20.27 Hz and takes bins 1 and 2.
        const int lo = std::clamp ((int) std::floor (f * std::exp (-e) / binWidth), 0, bins - 1);
        const int hi = std::clamp ((int) std::ceil (f * std::exp (e) / binWidth), lo, bins - 1);
        double si = 0.0, so = 0.0, st = 0.0;
        int count = 0;
        for (int c = 0; c < channelCount; ++c)
        {
            const auto& unit = units[(size_t) c][(size_t) activeUnit];
            const auto& s = unit.getSmoothedPower();
            const auto& g = unit.getFinalGain();
            const auto& t = unit.getThresholdFactor();
            const auto& p = unit.getProfile();
            for (int j = lo; j <= hi; ++j)
            {
                si += s[(size_t) j];
                // The gain applies to amplitude, so it is squared to act on a power.
                so += s[(size_t) j] * g[(size_t) j] * g[(size_t) j];
                st += t[(size_t) j] * p[(size_t) j];
                ++count;
            }
        }
        // A full-scale sine centred on a bin has the power N x N / 16 under a Hann window, so this
        // factor puts it at 0 dB before smoothing and averaging.
        const double scale = 16.0 / ((double) nfft * nfft) / std::max (1, count);
        displayIn[(size_t) i] = (float) (10.0 * std::log10 (scale * si + 1e-20));
        displayOut[(size_t) i] = (float) (10.0 * std::log10 (scale * so + 1e-20));
        displayThreshold[(size_t) i] = (float) (10.0 * std::log10 (scale * st + 1e-20));
    }
    lastShownFrame = lead.getFrameCount();
    learningShown = lead.isLearning();
    displayLock.unlock();
}

bool Engine::copyDisplayCurves (DisplayCurves& destination) noexcept
{
    // On failure the destination is untouched, so the caller can go on showing its previous
    // curves.
    if (! displayLock.tryLock())
        return false;
    destination.in = displayIn;
    destination.out = displayOut;
    destination.threshold = displayThreshold;
    destination.lastShownFrame = lastShownFrame;
    destination.learningShown = learningShown;
    displayLock.unlock();
    return true;
}
} // namespace dremmet::dsp
