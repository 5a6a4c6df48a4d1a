#pragma once

#include "effects/elkmoor/dsp/BreathSettings.h"
#include "effects/elkmoor/dsp/Fft.h"
#include "effects/elkmoor/dsp/ResampleKernel.h"
#include "effects/elkmoor/dsp/ScoreNetwork.h"
#include "framework/dsp/LinearFade.h"

#include <array>
#include <atomic>
#include <complex>
#include <cstdint>
#include <vector>

namespace elkmoor::dsp
{
/** The breath remover's engine: lowers breaths in a mono voice, one second late.

    Every input sample is converted to a fixed 44100 Hz analysis grid; every 128 analysis samples a
    frame is measured (spectrum bands, flatness, periodicity, levels) and, with look-ahead, scored by
    a small network. Runs of breathy frames become events whose boundaries are refined (onset, the
    start of voiced speech, the release), the timeline is cut into regions, each region gets a
    calibrated score and a level, and both go into a gain ring indexed by frame. The input is delayed
    by one second; for each outgoing sample the ring says whether its frame is to be lowered, and a
    smoothed gain follows. A 5-second history of 600 chart columns is published for the editor.

    Threads: prepare and reset on the preparing thread, process on the audio thread, never at the
    same time. process never allocates, locks or waits (the kernel cache's mutex is taken in prepare
    only). The chart rings and chartCount are the only members read from another thread. */
class BreathEngine
{
public:
    static constexpr int analysisRate = 44100;
    static constexpr int hop = 128;
    static constexpr int ringSize = 8192;      // frames and analysis samples kept
    static constexpr int queueSize = 4096;     // segments and events kept
    static constexpr int chartColumns = 600;   // 5 s of chart history
    static constexpr int bandCount = 12;

    /** Default settings; uses the fitted score weights. No storage until prepare. */
    BreathEngine();
    /** The same with other score weights (the weight tool fits through this). */
    explicit BreathEngine (const ScoreWeights& weights);

    BreathEngine (const BreathEngine&) = delete;
    BreathEngine& operator= (const BreathEngine&) = delete;

    /** Sizes everything for a rate and resets. blockSize: the longest chunk process gets. */
    void prepare (double sampleRate, int blockSize, double latencySeconds);
    /** Every stream state back to its start; allocates nothing. */
    void reset() noexcept;
    /** count <= maxBlock samples in place. */
    void process (float* samples, int count) noexcept;

    int latency() const noexcept { return latencySamples; }
    int maxBlockSize() const noexcept { return maxBlock; }
    int columnLength() const noexcept { return samplesPerColumn; }

    BreathSettings settings;

    // Chart columns for the editor: column i at index i mod 600, entries stored relaxed, chartCount
    // advanced with release after its column's entries (read it with acquire first).
    std::array<std::atomic<float>, chartColumns> chartScore {};
    std::array<std::atomic<float>, chartColumns> chartLevel {};
    std::array<std::atomic<float>, chartColumns> chartMinGain {};
    std::array<std::atomic<bool>, chartColumns> chartRemoving {};
    std::atomic<int64_t> chartCount { 0 };

    //==============================================================================================
    // Everything below is the engine's working state and its steps. It is public so that tests
    // and the weight tool can inspect the measurements and drive the event stage directly;
    // outside those, only the engine writes it.

    struct Segment
    {
        int64_t start = 0;
        int64_t end = -1; // -1 while open
        bool breathy = false;
    };

    struct Region
    {
        int64_t start = 0;
        int64_t end = 0;
        float score = -1.0f;
        float level = 0.0f;
        float upper = 0.0f; // its level above 150 Hz (dB), against the room's floor
        int upperFrames = 0; // how many frames that level is the mean of
        bool speech = false; // part of a word against voiced speech: never lowered
    };

    /** A classified head of a region, kept so a long quiet stretch is classified once. */
    struct RegionMemo
    {
        int64_t soundStart = -1; // first sound frame the statistics began at
        int64_t limit = -1;      // end of the statistics range
        float score = -1.0f;
        float level = 0.0f;
        float upper = 0.0f;
        int upperFrames = 0;
    };

    struct BreathEvent
    {
        int64_t start = 0, end = 0;
        bool breathy = false;
        bool followed = false;
        bool finalised = false;
        int64_t onset = 0;
        int64_t releaseEnd = 0;
        bool onsetFound = false;
        bool medianDone = false;
        double median = 0.0;
        int64_t scanCursor = 0;
        int32_t runLength = 0;
        bool tailRun = false; // inside a voiced run the breathy stretch began in
        int64_t voicedStart = -1;
        int64_t voicedAt = -1;
        int64_t cutCandidate = -1;
        bool scanDone = false;
        int64_t cut = -1;
        // Kept search state of the gain stage: no frame above -65 dB in [soundFrom, soundCursor),
        // soundFrame the first one found (-1 while none).
        int64_t soundFrom = -1, soundCursor = -1, soundFrame = -1;
        RegionMemo headMemo;
    };

    struct GainSlot
    {
        int64_t frame = -1;
        float score1 = -1.0f, level1 = 0.0f;
        float score2 = -1.0f, level2 = 0.0f;
        float upper1 = 0.0f, upper2 = 0.0f; // the regions' levels above 150 Hz
        int upperFrames1 = 0, upperFrames2 = 0;
        bool speech1 = false, speech2 = false; // the pair's region is part of a word
        bool decided = false;
        bool cutSpeech = false; // part of the voiced speech a breath was cut for: never lowered
    };

    // Front end.
    void convertBlock (const float* x, int count) noexcept;
    void pushAnalysisSample (double x) noexcept;
    void analyseFrame (int64_t k) noexcept;
    double levelDb (int64_t centre, int length) const noexcept;
    void advanceFrames() noexcept;
    void scoreFrame (int64_t k) noexcept;
    void trackFloor (int64_t k) noexcept;
    /** The room's floor that frame f is judged against (-infinity while none is measured). */
    double roomFloorAt (int64_t f) const noexcept;
    /** How far above that floor a region of the room itself, its level the mean of the given
        number of frames, may still reach (dB). */
    double roomReachAt (int64_t f, int frames) const noexcept;
    /** The floor tracker's frame that frame f is judged by. */
    int64_t roomFloorFrame (int64_t f) const noexcept;

    // Event stage.
    void addSegmentFrame (int64_t k, bool breathy) noexcept;
    void buildEvents() noexcept;
    void pushEvent (int64_t start, int64_t end, bool breathy) noexcept;
    void refineEvents() noexcept;
    bool scanForSpeech (BreathEvent& ev) noexcept;
    int64_t peakBefore (int64_t e) const noexcept;
    int64_t provisionalEnd (const BreathEvent& ev) const noexcept;
    double percentile (int n, double p) noexcept;
    bool eventBounds (int64_t i, int64_t& b, int64_t& c, bool& final) const noexcept;
    void assignGains() noexcept;
    /** Writes the gain range [b, c) of an event (or of the range in progress behind a cut
        breath); true once it is complete. */
    bool gainRange (BreathEvent& ev, int64_t b, int64_t c, bool final) noexcept;
    void writeRegion (int64_t endFrame, const Region& r) noexcept;
    bool classifyRegion (Region& r, bool final, int64_t searchFrom = -1, RegionMemo* memo = nullptr) noexcept;
    /** Whether the final region [s, e), its first sound frame and level given, adjoins voiced
        speech and is too short or too close to that speech's level to be a breath beside it. */
    bool adjoinsVoicedSpeech (int64_t s, int64_t sound, int64_t e, double level) const noexcept;
    /** Whether frame f lies in the unvoiced end of a word: voiced frames end at most 0.3 s before
        it, with no pause longer than a stop's closure in between, and either f lies within 12 dB
        of them or the sound after them stops (a pause or the next word) sooner than the shortest
        breath lasts. Reads up to 0.3 s past f. */
    bool inWordTail (int64_t f) const noexcept;
    /** inWordTail, asked once per frame. */
    bool wordTailAt (int64_t f) noexcept;
    /** Whether frame f follows voiced speech closely: a run of voiced frames ends at most 0.3 s
        before it, with no more pause in between than a stop's closure. */
    bool soonAfterVoiced (int64_t f) const noexcept;
    /** soonAfterVoiced, asked once per frame. */
    bool soonAfterVoicedAt (int64_t f) noexcept;
    /** Whether frame k is one of a run of five or more frames (about 15 ms) each voiced or louder
        than the energy threshold: a word's vowel, as the word tail and onset rules see it. */
    bool inWordNucleus (int64_t k) const noexcept;
    /** Whether frame f lies in a word's tail: the stretch from the end of a vowel (inWordNucleus)
        to where the sound goes back to the room's floor (or to silence, under -65 dB) for longer
        than a stop's closure holds f, stays under the vowel's level, lasts at most 0.3 s, and only
        falls from the vowel (each release after a closure or dip may rise for as long as a burst
        does, no more; a sound held as long as the shortest breath has faded by 6 dB): a breath
        right after a word swells again after its onset, holds, or lasts longer. Reads up to
        0.38 s past the vowel. */
    bool inWordFall (int64_t f) const noexcept;
    /** Whether frame f lies in a word's onset: the stretch from where the sound rises out of the
        room's floor or silence straight into a vowel holds f, stays under the vowel's level, is
        shorter than the shortest breath (0.15 s), and read backwards from the vowel only falls: a
        breath right before a phrase fades into it or lasts longer. Reads up to 0.17 s past f. */
    bool inWordRise (int64_t f) const noexcept;
    /** Whether frame f is part of a word's tail or onset (inWordFall or inWordRise), asked once
        per frame. */
    bool wordFallAt (int64_t f) noexcept;
    /** Whether frame f lies in speech that measures aperiodic (whispered or breathy syllables):
        the stretch of sound around it, between voiced runs and pauses longer than a stop's closure
        and within 1 s either side, rises and falls as syllables do (three or more swells, each
        parted from the next by a dip of more than 6 dB), and f lies within 20 dB of the voiced
        speech around it (26 dB where the stretch's mean aperiodicity is under 0.66, still part
        periodic) or, with none within reach, between the stretch's first and last dips (there
        read across gaps of up to 0.13 s as well, the gaps between whispered words; an end swell
        counts too where it peaks within 6 dB of the inner ones and the spectrum moves).
        With fewer swells, f is kept where it lies within that distance of the voiced speech and
        the stretch's spectrum moves (spectrumMoves), leaving out 0.1 s beside a voiced run, and
        wherever the stretch runs from a voiced run straight into the next one (no pause longer
        than a stop's closure on either side) and lasts under 0.5 s, a word's length, or longer
        with a mean aperiodicity under 0.7 (a breathy voice).
        Reads as far past f as frames are analysed (up to 1 s). */
    bool inAperiodicSpeech (int64_t f) noexcept;
    /** Whether frame f is the last sound of a word that falls into the room: it lies more than
        12 dB under a vowel (five or more voiced frames) that ends at most 1 s before it, through
        sound near that vowel's level and pauses no longer than a stop's closure (both judged
        against the room's floor), and the sound it is part of, from the closure before it or
        else the syllable's end, gives way to the room sooner than the shortest breath lasts.
        Reads up to about 0.3 s past f. */
    bool fallsIntoRoom (int64_t f) noexcept;
    /** The stretch of sound around frame f: from the first to the last frame above the room's
        margin, up to a voiced run or a gap of more than longestGap quiet frames on either side
        (and within 1 s of f), and whether a voiced run ends it on each side. */
    struct SoundStretch
    {
        int64_t first = 0, last = 0;
        bool voicedBefore = false, voicedAfter = false;
    };
    SoundStretch stretchAround (int64_t f, int64_t longestGap) noexcept;
    /** How many swells the level contour of frames [first, last] makes (each parted from the next
        by a dip of more than 6 dB), and the first and last of those dips (-1: none). */
    int swellsIn (int64_t first, int64_t last, int64_t& firstDip, int64_t& lastDip) noexcept;
    /** Whether the spectrum of the sound in frames [from, last] moves as speech does: two blocks
        of 12 frames (about 35 ms), each mostly sound within 20 dB of the loudest frame, whose
        band levels from 220 Hz to 10.8 kHz differ by more than 12 dB (RMS). At most
        spectrumBlocks.size() blocks are compared. */
    bool spectrumMoves (int64_t from, int64_t last) noexcept;
    /** The mean aperiodicity of frames [from, last]. */
    double meanAperiodicityIn (int64_t from, int64_t last) const noexcept;
    /** The level contour the swells are read from at frame k (dB): the 10 ms level in power
        averaged over frames k-5 ... k+5, measured once per frame (k + 5 must be analysed). */
    double swellLevelAt (int64_t k) noexcept;
    /** inAperiodicSpeech or fallsIntoRoom, asked once per frame. */
    bool aperiodicSpeechAt (int64_t f) noexcept;
    /** Whether frame k is voiced, counting a low voice's vowels (lowVoiced). */
    bool speechVoiced (int64_t k) const noexcept { return lowVoiced[(size_t) ring (k)] > 0.5; }
    /** Whether frame k is voiced (by the shorter pitch search) and one of a run of three or more
        voiced frames. */
    bool inVoicedRun (int64_t k) const noexcept;
    /** The loudest frame of voiced runs in [from, to), as far as frames are analysed (-1e300: none). */
    double voicedPeakIn (int64_t from, int64_t to) noexcept;
    /** The level of the loudest run of voiced frames within about 2.9 s before frame f and within
        0.87 s after it (as far as frames are analysed), the louder of the two sides; 1e300 unless
        there is voiced speech on both sides. */
    double voicedPeakAround (int64_t f) noexcept;
    /** voicedPeakAround, asked once per frame. */
    double voicedPeakAt (int64_t f) noexcept;
    void markDecided() noexcept;
    bool decideFrame (int64_t f) noexcept;

    static int ring (int64_t n) noexcept { return (int) (n & (ringSize - 1)); }
    static int queue (int64_t n) noexcept { return (int) (n & (queueSize - 1)); }
    double sampleAt (int64_t i) const noexcept { return i < 0 ? 0.0 : analysisRing[(size_t) ring (i)]; }
    BreathEvent& event (int64_t i) noexcept { return events[(size_t) queue (i)]; }
    const BreathEvent& event (int64_t i) const noexcept { return events[(size_t) queue (i)]; }
    Segment& segment (int64_t i) noexcept { return segments[(size_t) queue (i)]; }
    GainSlot& slot (int64_t f) noexcept { return gainRing[(size_t) ring (f)]; }

    const ScoreWeights& weights;

    // Rate conversion and analysis history.
    const ResampleKernel* kernel = nullptr;
    // The input samples the kernel reads, a ring of historyRing kept twice over (at n mod
    // historyRing and that + historyRing): historyReach samples back from the newest one a
    // conversion reads, plus one block.
    std::vector<double> history;
    int historyReach = 0, historyRing = 0;
    int historyLength() const noexcept { return historyReach; }
    // The next conversion: its newest input sample j, j's place in the ring and its branch.
    int64_t nextNewest = 0;
    int nextNewestAt = 0, nextPhase = 0;
    // A block's converted samples and the input sample each waits for, pushed in order as the
    // block's samples pass.
    std::vector<double> pendingValue;
    std::vector<int64_t> pendingAfter;
    int pendingCount = 0;
    std::vector<double> analysisRing;
    int64_t inputCount = 0, analysisCount = 0, framesAnalysed = 0;
    int64_t slopeCount = 0, relativeCount = 0, scoredCount = 0, smoothedCount = 0;

    // Per-frame rings, indexed by frame mod 8192.
    std::vector<double> aperiodicity, energyDb, level20Db, level10Db, flatnessDb, voiced;
    // Voiced, or voiced by a pitch search that reaches down to 70 Hz (a low voice's vowels measure
    // aperiodic above): what the speech-keeping rules read, never the breath-finding stages.
    std::vector<double> lowVoiced;
    std::vector<double> levelSlope, relativeEnergyDb, frameScore, smoothedScore;
    std::vector<double> upperPower; // mean square of the frame's spectrum above 150 Hz
    std::vector<double> upperConcentration; // how few of its bins hold that power (see analyseFrame)
    std::vector<std::array<double, bandCount>> bandDb;
    std::vector<std::array<double, featureCount>> features;

    // Analysis tables and work buffers.
    std::vector<double> window;
    std::array<int, bandCount> bandStart {}, bandEnd {};
    int flatStart = 0, flatEnd = 0;
    Fft fft1024, fft2048;
    std::vector<std::complex<double>> spectrum;
    std::vector<std::complex<double>> corrLong, corrShort; // both windows packed and transformed; their cross spectrum, then correlation
    std::vector<double> scratch;
    std::vector<double> frameSamples; // the samples one frame reads, in order, then zeros
    std::vector<double> shortPadded;  // the short pitch window, then zeros
    std::vector<double> lagWork;      // per lag: difference, its running sum, normalised

    // The room's floor: the quietest twentieth of the last 6 s of short-term levels above 150 Hz,
    // kept as a histogram of half-dB steps; each frame's step is kept in floorStep so it leaves
    // again.
    static constexpr int floorSteps = 320;
    std::array<int, floorSteps> floorHistogram {};
    std::array<int64_t, floorSteps> floorConcentration {}; // per step: its frames' concentrations, summed
    std::vector<int> floorStep;
    std::vector<double> floorDb; // per frame: the floor of the 6 s up to it
    std::vector<double> floorSwing; // per frame: how much the room's short-term level swings (dB)
    int64_t floorCount = 0;
    int64_t floorMeasured = 0; // frames in the histogram (a take's edges are left out)
    int64_t floorSilent = 0;   // frames of digital silence in the last 6 s

    // Event stage.
    std::vector<Segment> segments;
    std::vector<BreathEvent> events;
    std::vector<GainSlot> gainRing;
    int64_t segmentCount = 0, segmentsConsumed = 0;
    int64_t eventCount = 0, eventsFinalised = 0, eventsGained = 0;
    bool openEvent = false;
    int64_t gainCursor = -1, gainFrontier = 0, decidedFrontier = 0, decidedLimit = 0;
    // The range behind a breath cut inside a still-open segment: its search state, and the
    // event it follows (-1: none).
    BreathEvent tail;
    int64_t tailOf = -1;
    // The frames writeRegion marks as speech that cut a breath: up to (not including) this one.
    int64_t cutSpeechEnd = -1;

    // Sample path.
    double sampleRate = 48000.0;
    double rateRatio = 1.0;
    int maxBlock = 512;
    int latencySamples = 48000;
    std::vector<float> delayLine;
    int delayAt = 0; // where the next input sample goes: inputCount mod the line's length
    double gain = 1.0;
    double mix = 1.0;
    // 0: the result, 1: the part taken away; both come from the same delayed input, so the
    // switch between them is a linear crossfade.
    qmfx::dsp::LinearFade monitorFade;
    uint32_t noiseState = 20261118u;
    /** A per-frame test's answer for the frame it last ran for (the sample path asks per sample). */
    template <typename T>
    struct FrameMemo
    {
        int64_t frame = -1;
        T value {};

        template <typename Test>
        T at (int64_t f, Test&& test) noexcept
        {
            if (frame != f)
            {
                frame = f;
                value = test();
            }
            return value;
        }
    };
    // The word-end test, voiced speech just before a frame, a word's tail or onset against its
    // vowel, aperiodic speech around a frame and the voiced speech around it.
    FrameMemo<bool> tailMemo, afterVoicedMemo, fallMemo, aperiodicMemo;
    FrameMemo<double> peakMemo;
    // spectrumMoves' block means (64 blocks: longer than any stretch it is given).
    std::vector<std::array<double, bandCount>> spectrumBlocks;
    // swellLevelAt per frame, and the frame each entry holds (-1: none).
    std::vector<double> swellLevelDb;
    std::vector<int64_t> swellLevelOf;
    // The loudest frame of voiced runs per block of peakBlockFrames frames, for the blocks last
    // measured (blockPeakOf: the block each entry holds, -1 while none).
    static constexpr int peakBlockFrames = 64;
    std::array<double, ringSize / peakBlockFrames> blockPeak {};
    std::array<int64_t, ringSize / peakBlockFrames> blockPeakOf {};
    float shownScore = -1.0f, shownLevel = 0.0f;
    bool shownPresent = false;
    int samplesPerColumn = 400;
    int columnSamples = 0;
    bool columnRemoving = false;
    float columnMinGain = 1.0f;

private:
    void clearCharts() noexcept;
    void publishColumn() noexcept;
};
} // namespace elkmoor::dsp
