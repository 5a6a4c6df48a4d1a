// The breath remover on material its weights were not fitted on: takes of an independently
// written voice-and-breath synthesiser (mouth, nose and steeply tilted breaths, voices from 75 to
// 380 Hz, breathy and pressed, pink room floors with and without hum), coloured room noise on its
// own, and a formant speech synthesiser's speech with breaths between its phrases.
#include "FrameSet.h"
#include "TakeSynth.h"
#include "TractCorpus.h"
#include "Verdict.h"
#include "WeightsData.h"
#include "effects/elkmoor/dsp/BreathEngine.h"
#include "effects/elkmoor/dsp/FittedScoreWeights.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

using namespace elkmoor;

namespace
{
/** The committed weights; a trial fit's figures are read by naming its weights file in
    ELKMOOR_TRIAL_WEIGHTS (the bounds asserted are the committed weights'). */
const dsp::ScoreWeights& weightsUnderTest()
{
    static const dsp::ScoreWeights w = [] {
        const char* path = std::getenv ("ELKMOOR_TRIAL_WEIGHTS");
        if (path == nullptr || *path == '\0')
            return dsp::fittedScoreWeights();
        const auto data = weights::readWeightsFile (path);
        if (! data.error.empty())
        {
            std::fprintf (stderr, "ELKMOOR_TRIAL_WEIGHTS %s: %s\n", path, data.error.c_str());
            std::abort();
        }
        std::printf ("  trial weights %s\n", path);
        return data.weights;
    }();
    return w;
}

/** A recording and its labels. */
struct Labelled
{
    std::vector<float> audio;
    std::vector<weights::LabelledSpan> spans;
};

/** Each seed's recording judged (printed take by take) and the figures summed. */
weights::Verdict judgeTakes (const char* name, std::initializer_list<uint32_t> seeds, const std::function<Labelled (uint32_t)>& recordingOf)
{
    weights::Verdict total;
    for (uint32_t seed : seeds)
    {
        const auto r = recordingOf (seed);
        const auto v = weights::judge (r.audio, r.spans, weightsUnderTest());
        std::printf ("  %s %u: %s\n", name, seed, v.summary().c_str());
        for (const auto& [kind, b] : v.breaths)
        {
            total.breaths[kind].count += b.count;
            total.breaths[kind].lowered += b.lowered;
        }
        total.seconds += v.seconds;
        total.speechCutSeconds += v.speechCutSeconds;
        total.otherCutSeconds += v.otherCutSeconds;
    }
    std::printf ("  all %ss: %s\n", name, total.summary().c_str());
    return total;
}
} // namespace

// The independent synthesiser speaks as a voice does: most of a phrase's loud frames are its
// periodic vowels. (Its formants were once five band-passes in cascade, which left the vowels
// 20-40 dB under the consonants and mostly under the room: its "speech" was bursts of hiss, as
// bright as its mouth breaths, and 38 % of its loud frames were periodic.)
TEST (HeldOutTakes, IndependentSynthesiserPhrasesAreVoiced)
{
    int loud = 0, periodic = 0;
    for (uint32_t seed : { 101u, 102u, 103u, 104u })
    {
        const auto take = takes::synthesiseTake (seed, 60.0);
        const auto spans = weights::spansOf (take);
        const auto frames = weights::measureSpans (take.audio, spans);
        const auto frameFrom = [&frames] (int64_t sample) {
            return std::min (frames.features.size(), (size_t) weights::firstFrameFrom (sample));
        };
        for (const auto& s : spans)
        {
            if (s.what != weights::LabelledSpan::What::speech)
                continue;
            const size_t first = frameFrom (s.start), end = frameFrom (s.end);
            double peak = -140.0;
            for (size_t f = first; f < end; ++f)
                peak = std::max (peak, frames.level20Db[f]);
            for (size_t f = first; f < end; ++f)
                if (frames.level20Db[f] > peak - 10.0)
                {
                    ++loud;
                    periodic += frames.features[f][0] < 0.25 ? 1 : 0;
                }
        }
    }
    std::printf ("  loud speech frames periodic: %d of %d\n", periodic, loud);
    ASSERT_GT (loud, 4000);
    EXPECT_GT ((double) periodic / loud, 0.75);
}

// Four minutes of takes: the share of the breaths of each kind that come down by more than 10 dB,
// and how long speech (10 ms windows above -50 dBFS) is cut by more than 6 dB. The floors are the
// measured figures (with the weights fitted before the varied corpus: mouth 4 of 18, nose 9 of 23,
// tilted 15 of 20, speech 0.56 s per minute); the aim is 95 % of every kind and under 0.1 s per
// minute, which the weights alone do not reach: most of the speech cut is consonants inside phrases
// that the event stage takes for breaths. With the refitted weights: mouth 4, nose 18, tilted 14,
// speech 0.56 s per minute; scoring a region only as far as a breath reaches and keeping voiced
// syllables far above their region's level then brought speech to 0.45 s per minute, nose to 19;
// keeping also aperiodic frames that far above which do not score as breath (the breathy voices of
// these takes), 0.30 s per minute; ending a region where a sound rises more than 20 dB above it,
// 0.27 s per minute; passing over the phrase a breathy stretch rose in, in place of ending the
// breath before its onset, tilted 15 and 0.24 s per minute; keeping every frame more than 20 dB
// above its region's level (further than a breath swells), 0.18 s per minute; keeping every frame
// louder than the energy threshold, 0.14 s per minute; keeping periodic, voiced frames above the
// speech floor, 0.13 s per minute. Deciding the frames after a breath cut inside a breathy stretch
// that is still open (they left the delay undecided and were never lowered): nose 20, speech
// 0.139 s per minute (the syllables after such a cut are now decided as well); keeping the voiced
// run a breath is cut for, and the rise into it from the cut, 0.134 s per minute; writing each
// stretch of a long event as soon as it can be (frames of every 130-frame stretch left the delay
// undecided), 0.129 s per minute. All of that was on the synthesiser's buried vowels (see the test
// above); now that its phrases are voiced, the committed weights cut speech 0.05 s per minute and
// bring mouth 1 of 18, nose 18 of 23, tilted 15 of 20 down: its mouth breaths, near-white
// turbulence with a hump at 2-5 kHz, score as the white rooms and hiss the fit holds low. Keeping
// regions against voiced speech that are shorter than a breath or at that speech's level: 0.046 s
// per minute, every breath as before; keeping a word's unvoiced end after its vowel, 0.043 s; keeping
// a word's tail where it falls from its vowel into the room and its onset where it rises out of
// the room into its vowel, 0.034 s; with stretches that rise and fall as syllables do (its breathy
// voices) kept as well, 0.024 s.
TEST (HeldOutTakes, BreathsOfEveryKindComeDownAndSpeechStays)
{
    auto total = judgeTakes ("take", { 101u, 102u, 103u, 104u }, [] (uint32_t seed) {
        auto take = takes::synthesiseTake (seed, 60.0);
        const auto spans = weights::spansOf (take);
        return Labelled { std::move (take.audio), spans };
    });
    const struct
    {
        const char* kind;
        double share;
    } floors[] = { { "mouth", 0.05 }, { "nose", 0.78 }, { "tilted", 0.75 } };
    for (const auto& f : floors)
    {
        EXPECT_GE (total.breaths[f.kind].count, 15) << f.kind;
        EXPECT_GE (total.loweredShare (f.kind), f.share) << f.kind;
    }
    EXPECT_LT (total.speechCutPerMinute(), 0.025);
}

// Steady room noise alone, pink (with and without hum), white or brown, from -80 to -58 dBFS: the
// engine leaves it as it is (the weights fitted before the varied corpus took 12 to 20 s of every
// 20 s of hum for breath).
TEST (HeldOutTakes, SteadyRoomNoiseAloneIsLeftAlone)
{
    for (double db : { -80.0, -70.0, -64.0, -58.0 })
        for (bool hum : { false, true })
        {
            const auto room = takes::roomOnly (7, 20.0, db, hum);
            const auto v = weights::judge (room, { { 0, (int64_t) room.size(), weights::LabelledSpan::What::other, {} } },
                                           weightsUnderTest());
            std::printf ("  room %.0f dBFS%s: cut for %.2f s of 20\n", db, hum ? " with hum" : "", v.otherCutSeconds);
            EXPECT_EQ (v.otherCutSeconds, 0.0) << db << (hum ? " with hum" : "");
        }
    // White and brown floors.
    for (auto colour : { takes::Floor::white, takes::Floor::brown })
        for (double db : { -80.0, -64.0, -58.0 })
        {
            const auto room = takes::roomOnly (8, 20.0, db, false, colour);
            const auto v = weights::judge (room, { { 0, (int64_t) room.size(), weights::LabelledSpan::What::other, {} } },
                                           weightsUnderTest());
            const char* name = colour == takes::Floor::white ? "white" : "brown";
            std::printf ("  %s room %.0f dBFS: cut for %.2f s of 20\n", name, db, v.otherCutSeconds);
            EXPECT_EQ (v.otherCutSeconds, 0.0) << name << " " << db;
        }
}

namespace
{
/** How many 10 ms windows of the recording the engine at the given breath setting lowers by more
    than 6 dB (whatever their level). */
int windowsCut (const std::vector<float>& in, double breath)
{
    auto engine = std::make_unique<dsp::BreathEngine> (weightsUnderTest());
    engine->prepare (44100.0, 512, 1.0);
    engine->settings.breath = breath;
    const auto latency = (size_t) engine->latency();
    auto out = in;
    out.resize (in.size() + latency, 0.0f);
    for (size_t pos = 0; pos < out.size(); pos += 512)
        engine->process (out.data() + pos, (int) std::min<size_t> (512, out.size() - pos));
    int cut = 0;
    for (size_t w = 0; w + 441 <= in.size(); w += 441)
    {
        double before = 0.0, kept = 0.0;
        for (size_t i = w; i < w + 441; ++i)
        {
            before += (double) in[i] * in[i];
            kept += (double) out[i + latency] * out[i + latency];
        }
        cut += kept < before * 0.25 ? 1 : 0;
    }
    return cut;
}
} // namespace

// The same rooms at the more sensitive breath settings a user may choose (30 and 40; the default is
// 50): where a stretch of a steady room scores as breath, it does not rise above the room's own
// floor, so it is kept (before that rule, pink and brown rooms were cut for 0.1-0.2 s of every 12 s
// at these settings).
TEST (HeldOutTakes, SteadyRoomNoiseAloneIsLeftAloneAtSensitiveBreathSettings)
{
    for (double breath : { 30.0, 40.0 })
        for (auto colour : { takes::Floor::white, takes::Floor::pink, takes::Floor::brown })
            for (double db : { -80.0, -64.0 })
                for (bool hum : { false, true })
                {
                    const auto room = takes::roomOnly (8, 12.0, db, hum, colour);
                    const char* name = colour == takes::Floor::white ? "white" : colour == takes::Floor::pink ? "pink" : "brown";
                    EXPECT_EQ (windowsCut (room, breath), 0) << "breath " << breath << ", " << name << " " << db << " dBFS" << (hum ? " with hum" : "");
                }
}

// At the most sensitive breath settings (10 and 20, where every region's score counts as breath)
// only the room's floor tells a room from a breath. Steady rooms of every colour, with and without
// hum, from -90 to -55 dBFS, are left alone there too, to their very end. Before the floor allowed
// for how far a brown room's level swings, brown rooms were cut for 0.4-1.3 s of every 12 s here;
// before a take's edge into digital silence was kept out of the floor, every colour was cut just
// before the room ended.
TEST (HeldOutTakes, SteadyRoomNoiseAloneIsLeftAloneAtEveryBreathSetting)
{
    for (double breath : { 10.0, 20.0 })
        for (auto colour : { takes::Floor::white, takes::Floor::pink, takes::Floor::brown })
            for (double db : { -90.0, -70.0, -55.0 })
                for (bool hum : { false, true })
                {
                    const auto room = takes::roomOnly (8, 12.0, db, hum, colour);
                    const char* name = colour == takes::Floor::white ? "white" : colour == takes::Floor::pink ? "pink" : "brown";
                    EXPECT_EQ (windowsCut (room, breath), 0) << "breath " << breath << ", " << name << " " << db << " dBFS" << (hum ? " with hum" : "");
                }
}

namespace
{
/** What espeak-ng (a formant speech synthesiser) says, at 44100 Hz, or empty when it cannot run. */
std::vector<float> spoken (const juce::String& voice, int pitch, int wordsPerMinute, const juce::String& text, int wordGap = 0)
{
    const auto wav = juce::File::createTempFile (".wav");
    juce::ChildProcess espeak;
    // An argument list, never a shell: the text is only ever one argument.
    juce::StringArray args { "espeak-ng", "-v", voice, "-p", juce::String (pitch), "-s", juce::String (wordsPerMinute), "-w",
                             wav.getFullPathName() };
    if (wordGap > 0) // pauses between words, in 10 ms units
        args.addArray ({ "-g", juce::String (wordGap) });
    args.add (text);
    if (! espeak.start (args) || ! espeak.waitForProcessToFinish (30000) || espeak.getExitCode() != 0)
        return {};
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
    std::vector<float> out;
    if (reader != nullptr && reader->lengthInSamples > 0)
    {
        juce::AudioBuffer<float> in (1, (int) reader->lengthInSamples);
        reader->read (&in, 0, in.getNumSamples(), 0, true, false);
        const double ratio = reader->sampleRate / 44100.0;
        out.resize ((size_t) (in.getNumSamples() / ratio));
        juce::LagrangeInterpolator resampler;
        resampler.process (ratio, in.getReadPointer (0), out.data(), (int) out.size());
    }
    reader.reset();
    wav.deleteFile();
    return out;
}

/** A breath of a kind ("mouth", "nose" or "tilted"), about `seconds` long, its peak at `peakDb`. */
using BreathSource = std::function<std::vector<float> (uint32_t seed, const std::string& kind, double seconds, double peakDb)>;

/** espeak-ng's phrases of several voices at -10 to -26 dBFS with a breath of the given source before
    each (a third of them with no pause in between), judged; no breaths when espeak-ng cannot run. */
weights::Verdict espeakWithBreathsBetween (const BreathSource& breathOf, const char* const (&kinds)[3])
{
    const char* lines[] = {
        "The quick brown fox jumps over the lazy dog near the river bank.",
        "Please call Stella and ask her to bring these things with her from the store.",
        "Six spoons of fresh snow peas, five thick slabs of blue cheese, and maybe a snack for her brother Bob.",
        "We also need a small plastic snake and a big toy frog for the kids.",
        "She can scoop these things into three red bags, and we will go meet her Wednesday at the train station.",
        "When the sunlight strikes raindrops in the air, they act as a prism and form a rainbow.",
    };
    const struct
    {
        const char* voice;
        int pitch;
    } voices[] = { { "en-us", 35 }, { "en+f3", 70 }, { "en-gb", 50 }, { "en+m3", 20 }, { "en+f2", 85 }, { "en-us+m7", 45 } };

    std::vector<float> audio (44100 / 2, 0.0f);
    std::vector<weights::LabelledSpan> spans { { 0, (int64_t) audio.size(), weights::LabelledSpan::What::other, {} } };
    const auto append = [&] (const std::vector<float>& part, weights::LabelledSpan::What what, const std::string& kind = {}) {
        spans.push_back ({ (int64_t) audio.size(), (int64_t) (audio.size() + part.size()), what, kind });
        audio.insert (audio.end(), part.begin(), part.end());
    };
    uint32_t seed = 500;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < std::size (lines); ++i)
        {
            const auto& v = voices[(i + (size_t) round) % std::size (voices)];
            auto speech = spoken (v.voice, v.pitch, 140 + 20 * round, lines[i]);
            if (speech.empty())
                return {};
            float peak = 1.0e-9f;
            for (float x : speech)
                peak = std::max (peak, std::abs (x));
            const double peakDb = -10.0 - (double) ((seed * 7) % 17);
            for (auto& x : speech)
                x *= (float) std::pow (10.0, peakDb / 20.0) / peak;
            if (seed % 3 != 0)
                append (std::vector<float> ((size_t) ((0.05 + 0.1 * (seed % 3)) * 44100), 0.0f), weights::LabelledSpan::What::other);
            const auto kind = kinds[seed % 3];
            append (breathOf (seed, kind, 0.25 + 0.1 * (seed % 5), peakDb - 12.0 - (double) (seed % 4) * 6.0), weights::LabelledSpan::What::breath,
                    kind);
            append (speech, weights::LabelledSpan::What::speech);
            ++seed;
        }
    append (std::vector<float> (44100, 0.0f), weights::LabelledSpan::What::other);

    return weights::judge (audio, spans, weightsUnderTest());
}

/** The tube voice's breaths alone (the take less its room), by kind ("mouth", "nose", "dark"), from
    takes of seeds no fit or other test uses. */
const std::map<std::string, std::vector<std::vector<float>>>& tubeBreaths()
{
    static const auto pool = [] {
        std::map<std::string, std::vector<std::vector<float>>> p;
        for (uint64_t seed = 321; seed <= 326; ++seed)
        {
            const auto take = tract::makeTake (seed, { 60.0 });
            for (const auto& span : weights::spansOf (take.corpus))
                if (span.what == weights::LabelledSpan::What::breath)
                {
                    std::vector<float> b ((size_t) (span.end - span.start));
                    for (size_t i = 0; i < b.size(); ++i)
                        b[i] = take.corpus.samples[(size_t) span.start + i] - take.room[(size_t) span.start + i];
                    p[span.kind].push_back (std::move (b));
                }
        }
        return p;
    }();
    return pool;
}
} // namespace

// Speech from espeak-ng, phrases of several voices at -10 to -26 dBFS with a breath of the
// independent synthesiser before each (a third of them with no pause in between). The floors are
// the measured figures (before the varied corpus: 6 of 18 breaths, speech cut 0.71 s per minute;
// with it, 11 of 18 and 0.87 s per minute; the rule for consonants inside a phrase, whose stretches
// here often follow the synthesiser's short silences between words, brought speech to 0.62 s per
// minute; keeping frames louder than the energy threshold, 0.58 s per minute, and periodic, voiced
// frames above the speech floor, 0.57 s per minute; keeping regions against voiced speech, or
// against a word's unvoiced end after its vowel, that are shorter than a breath or at that
// speech's level, 0.43 s per minute, every breath as before; keeping the frames of a word's
// unvoiced end after its vowel, 0.29 s per minute, and up to 0.3 s after the vowel where it stays
// near the vowel's level, 0.27 s per minute; keeping regions within 12 dB of the voiced speech on
// both sides of them, 0.12 s per minute; keeping frames soon after voiced speech that score as
// breath only faintly, 0.074 s per minute; keeping a word's tail where it falls from its vowel into
// the room and its onset where it rises out of the room into its vowel, where a vowel is voiced or
// louder than the energy threshold, 0.029 s per minute, and with silence under -65 dB taken for the
// room as well, 0.017 s per minute; keeping breathy stretches whose spectrum moves from phone to
// phone, within 20 dB of the voiced speech around them, alone 0.040 s per minute, with the rest
// 0.017 s, and with the speech rules' pitch search reaching down to 70 Hz (a low voice's vowels),
// none, every breath as before); the aim is 95 % and under 0.1 s per minute. espeak-ng is a
// test-time dependency (scripts/deps.sh).
TEST (HeldOutTakes, FormantSynthesiserSpeechStaysAndTheBreathsBetweenItGo)
{
    const char* const kinds[] = { "mouth", "nose", "tilted" };
    const auto v = espeakWithBreathsBetween (takes::breathOnly, kinds);
    ASSERT_GT (v.seconds, 0.0) << "espeak-ng did not run (scripts/deps.sh installs it)";
    std::printf ("  espeak-ng speech: %s\n", v.summary().c_str());
    EXPECT_EQ (v.breathCount(), 18);
    EXPECT_GE (v.breathsLowered(), 11);
    EXPECT_LT (v.speechCutPerMinute(), 0.01);
    EXPECT_EQ (v.otherCutSeconds, 0.0);
}

// Takes of the tube voice (tools/elkmoor_weights/TractCorpus, written apart from the independent
// synthesiser above; the committed weights are fitted on neither): ten minutes, the share of the
// breaths of each kind that come down by more than 10 dB and how long speech is cut. The bounds are
// the committed weights' measured figures (mouth 15 of 62, nose 21 of 44, dark 12 of 30, 0.78 s per minute;
// keeping regions against voiced speech that are shorter than a breath or at its level, 0.73 s per
// minute, and with the frames of a word's unvoiced end after its vowel kept, 0.49 s per minute;
// keeping regions within 12 dB of the voiced speech on both sides of them, 0.42 s per minute, and
// frames soon after voiced speech that score as breath only faintly, 0.41 s per minute, and a
// word's tail and onset against the room, 0.40 s per minute: most of
// what is left is whispered and breathy speech with no voiced run on one side of it within
// reach; keeping frames in stretches that rise and fall as syllables do, three swells or more
// clear of voiced speech, 0.34 s per minute, every breath as before; keeping, within 20 dB of
// the voiced speech around them, stretches of fewer swells whose spectrum moves from phone to
// phone (a breath's is steady), 0.25 s per minute, every breath as before: what is left is
// mostly breathy syllables of steady spectrum far from the voiced speech; with a word's last sound
// kept where it falls into the room sooner than a breath would, 0.244 s per minute; keeping a
// stretch shorter than a word that runs from one voiced run straight into the next, however far
// under them, 0.234 s per minute; with the speech rules' pitch search reaching down to 70 Hz,
// 0.195 s per minute; keeping a longer such stretch that is part periodic on the whole (a breathy
// voice), 0.144 s per minute, and 0.150 s with the voiced runs that bound those stretches found by
// the shorter pitch search alone (which keeps breaths beside a low resonance lowered elsewhere);
// keeping syllables up to 26 dB under the phrase's voiced speech where their stretch is part
// periodic on the whole, 0.079 s per minute; keeping a whispered phrase's first and last words
// where they are as loud as its inner ones and its spectrum moves, 0.073 s per minute, every
// breath as before: what is left is mostly whispered phrases with stray voiced runs near them and
// breathy syllables that begin after a pause); the aim is 95 % of every kind and under 0.1 s per
// minute.
TEST (HeldOutTakes, TubeVoiceTakesBreathsComeDownAndSpeechStays)
{
    auto total = judgeTakes ("tube take", { 301u, 302u, 303u, 304u, 311u, 312u, 313u, 314u, 315u, 316u }, [] (uint32_t seed) {
        auto take = tract::makeTake (seed, { 60.0 });
        const auto spans = weights::spansOf (take.corpus);
        return Labelled { std::move (take.corpus.samples), spans };
    });
    const struct
    {
        const char* kind;
        int lowered;
    } floors[] = { { "mouth", 15 }, { "nose", 21 }, { "dark", 12 } };
    for (const auto& f : floors)
    {
        EXPECT_GE (total.breaths[f.kind].count, 20) << f.kind;
        EXPECT_GE (total.breaths[f.kind].lowered, f.lowered) << f.kind;
    }
    EXPECT_LT (total.speechCutPerMinute(), 0.1);
}

// espeak-ng's speech as above with the tube voice's breaths between the phrases in place of the
// independent synthesiser's. The bounds are the committed weights' measured figures (10 of 18
// breaths: mouth 3, nose 4, dark 3; speech cut 0.58 s per minute, 0.38 s per minute once regions
// against voiced speech that are shorter than a breath or at its level are kept, 0.32 s per minute
// with a word's unvoiced end after its vowel kept too, 0.11 s per minute with regions within 12 dB
// of the voiced speech on both sides of them kept, 0.062 s per minute with frames soon after voiced
// speech that score as breath only faintly kept, 0.022 s per minute with a word's tail and onset
// against the room kept, 0.017 s per minute with silence under -65 dB taken for the room as well,
// and with a word's last sound kept where it falls into the room sooner than a breath would and
// breathy stretches whose spectrum moves kept, 0.017 s per minute, and none with the speech rules'
// pitch search reaching down to 70 Hz); the aim is 95 % and under 0.1 s per minute.
TEST (HeldOutTakes, FormantSynthesiserSpeechWithTubeVoiceBreathsBetween)
{
    const auto& pool = tubeBreaths();
    for (const char* kind : { "mouth", "nose", "dark" })
        ASSERT_GE (pool.count (kind) ? pool.at (kind).size() : 0u, 6u) << kind;
    const BreathSource tube = [&pool] (uint32_t seed, const std::string& kind, double, double peakDb) {
        const auto& ofKind = pool.at (kind);
        auto b = ofKind[seed % ofKind.size()];
        float peak = 1.0e-9f;
        for (float x : b)
            peak = std::max (peak, std::abs (x));
        for (auto& x : b)
            x *= (float) std::pow (10.0, peakDb / 20.0) / peak;
        return b;
    };
    const char* const kinds[] = { "mouth", "nose", "dark" };
    const auto v = espeakWithBreathsBetween (tube, kinds);
    ASSERT_GT (v.seconds, 0.0) << "espeak-ng did not run (scripts/deps.sh installs it)";
    std::printf ("  espeak-ng speech, tube breaths: %s\n", v.summary().c_str());
    EXPECT_EQ (v.breathCount(), 18);
    EXPECT_GE (v.breathsLowered(), 10);
    EXPECT_LT (v.speechCutPerMinute(), 0.01);
    EXPECT_EQ (v.otherCutSeconds, 0.0);
}

// Room floors of every colour (white, pink, brown; hum on one) under espeak-ng speech, with dark
// breaths of the independent synthesiser (tilted -9 to -12 dB per octave) between the phrases.
// The floors are the measured figures; the aim is 95 % of the breaths and under 0.1 s of speech
// cut per minute. A loud floor is the hard case: over white noise at -60 dBFS the dark breaths
// hardly rise above the room and the speech's frames measure aperiodic. Speech cut per minute was
// 0.31 (white -72), 0.36 (white -60), 0.17 (pink -66), 0.31 (brown -70) and 0.42 (brown -58),
// most of it a word's last sound (the /z/ of "turns" after its aperiodic /rn/, a final /k/'s
// release) after a closure that over the floor is room noise, not silence; keeping a word's tail
// that falls from its vowel into the room, brown -58 0.32; keeping a word's last sound that falls
// into the room sooner than a breath would, judged against the room's floor and counted from the
// closure before it, and breathy stretches whose spectrum moves, 0, 0, 0, 0 and 0.015; every breath
// as before.
TEST (HeldOutTakes, ColouredFloorsBesideSpeechAndDarkBreathsBetweenPhrases)
{
    const char* lines[] = {
        "Bring the blue boat back before the tide turns.",
        "Seven silver spoons sat on the shelf by the sink.",
        "He has been thinking about it all through the morning.",
        "Fresh fish and chips, with plenty of salt and vinegar, please.",
    };
    const char* voices[] = { "en-us", "en+f3", "en-gb", "en+m3" };
    std::vector<std::vector<float>> phrases;
    for (size_t i = 0; i < std::size (lines); ++i)
    {
        phrases.push_back (spoken (voices[i], 30 + 15 * (int) i, 150, lines[i]));
        ASSERT_FALSE (phrases.back().empty()) << "espeak-ng did not run (scripts/deps.sh installs it)";
    }

    using Floor = takes::Floor;
    const struct
    {
        Floor colour;
        const char* name;
        double db;
        bool hum;
        int lowered;           // of the 8 breaths, at least
        double cutPerMinute;   // seconds of speech, under
    } floors[] = { { Floor::white, "white", -72.0, false, 6, 0.01 }, { Floor::white, "white", -60.0, false, 1, 0.01 },
                   { Floor::pink, "pink", -66.0, true, 2, 0.01 },     { Floor::brown, "brown", -70.0, false, 6, 0.01 },
                   { Floor::brown, "brown", -58.0, false, 3, 0.02 } };
    for (const auto& f : floors)
    {
        std::vector<float> audio;
        std::vector<weights::LabelledSpan> spans;
        using What = weights::LabelledSpan::What;
        const auto append = [&] (const std::vector<float>& part, What what) {
            spans.push_back ({ (int64_t) audio.size(), (int64_t) (audio.size() + part.size()), what, what == What::breath ? "dark" : "" });
            audio.insert (audio.end(), part.begin(), part.end());
        };
        append (std::vector<float> (44100, 0.0f), What::other);
        uint32_t seed = 900;
        for (int round = 0; round < 2; ++round)
            for (const auto& phrase : phrases)
            {
                const double peakDb = -12.0 - (double) (seed % 4) * 4.0;
                auto speech = phrase;
                float peak = 1.0e-9f;
                for (float x : speech)
                    peak = std::max (peak, std::abs (x));
                for (auto& x : speech)
                    x *= (float) std::pow (10.0, peakDb / 20.0) / peak;
                append (std::vector<float> ((size_t) (0.4 * 44100), 0.0f), What::other);
                append (takes::breathOnly (seed, "tilted", 0.3 + 0.1 * (seed % 4), peakDb - 14.0 - (double) (seed % 3) * 6.0), What::breath);
                if (seed % 2 == 0)
                    append (std::vector<float> ((size_t) (0.15 * 44100), 0.0f), What::other);
                append (speech, What::speech);
                ++seed;
            }
        append (std::vector<float> (44100, 0.0f), What::other);
        const auto room = takes::roomOnly (31, (double) audio.size() / 44100.0 + 1.0, f.db, f.hum, f.colour);
        for (size_t i = 0; i < audio.size(); ++i)
            audio[i] += room[i];

        const auto v = weights::judge (audio, spans, weightsUnderTest());
        std::printf ("  %s floor %.0f dBFS%s: %s\n", f.name, f.db, f.hum ? " with hum" : "", v.summary().c_str());
        EXPECT_EQ (v.breathCount(), 8);
        EXPECT_GE (v.breathsLowered(), f.lowered) << f.name << " " << f.db;
        EXPECT_LT (v.speechCutPerMinute(), f.cutPerMinute) << f.name << " " << f.db;
    }
}

// Words that end as spoken words do, with no breath anywhere: the independent synthesiser's words
// whose last consonant (/t/, /k/, /p/, /s/, /f/, /ft/, /st/) follows the vowel and fades into a gap
// or the pause after the phrase, at phrase peaks of -20 to -4 dBFS over pink, white and brown
// floors from -75 to -60 dBFS and over digital silence. Speech is cut for under 0.05 s per minute
// and words' last consonants above -45 dBFS hardly ever by more than 6 dB (the aim is never).
TEST (HeldOutTakes, WordEndingsAfterVowelsStay)
{
    weights::Verdict total;
    uint32_t seed = 1;
    for (double peak : { -20.0, -12.0, -5.0 })
        for (auto floor : { takes::Floor::pink, takes::Floor::white, takes::Floor::brown })
            for (double floorDb : { -200.0, -75.0, -60.0 })
            {
                const auto take = takes::synthesiseWordEndings (seed++, 30.0, peak, floorDb, floor);
                const auto v = weights::judge (take.audio, weights::spansOf (take), weightsUnderTest());
                total.seconds += v.seconds;
                total.speechCutSeconds += v.speechCutSeconds;
                total.endingSeconds += v.endingSeconds;
                total.endingCutSeconds += v.endingCutSeconds;
                std::printf ("  peak %.0f, floor %d at %.0f dBFS: %s\n", peak, (int) floor, floorDb, v.summary().c_str());
            }
    std::printf ("  word endings: %s\n", total.summary().c_str());
    EXPECT_GT (total.endingSeconds, 20.0);
    // Measured 0.003 s per minute (0.05 s of speech), 0.04 s of speech since a word's tail that
    // falls from its vowel into the room is kept.
    EXPECT_LT (total.speechCutPerMinute(), 0.004);
    // The aim is none; measured 0.03 s (three windows of one /st/ over a brown floor at -60 dBFS),
    // 0.01 s since frames soon after voiced speech that score as breath only faintly are kept, none
    // since a word's tail that falls from its vowel into the room is kept.
    EXPECT_EQ (total.endingCutSeconds, 0.0);
}

namespace
{
/** Where the words of a spoken phrase end in an unvoiced consonant: for each stretch of sound between
    pauses of 110 ms or more, the part after its last periodic 20 ms window (normalised
    autocorrelation above 0.7 at a pitch of 70-400 Hz, within 35 dB of the phrase's peak), when that
    part is at least 20 ms long. */
std::vector<std::pair<int64_t, int64_t>> unvoicedWordEnds (const std::vector<float>& x)
{
    float peak = 1.0e-9f;
    for (float v : x)
        peak = std::max (peak, std::abs (v));
    const double quiet = peak * 1.0e-3;
    const int window = 882, hop = 220, shortestPause = (int) (0.11 * 44100), shortestEnd = 882;
    const auto periodic = [&] (int64_t from) {
        double e0 = 0.0;
        for (int i = 0; i < window; ++i)
            e0 += (double) x[(size_t) (from + i)] * x[(size_t) (from + i)];
        if (e0 / window < (double) peak * peak * std::pow (10.0, -35.0 / 10.0))
            return false;
        double best = 0.0;
        for (int lag = 110; lag <= 630; ++lag)
        {
            double r = 0.0, e1 = 0.0;
            for (int i = 0; i + lag < window; ++i)
            {
                r += (double) x[(size_t) (from + i)] * x[(size_t) (from + i + lag)];
                e1 += (double) x[(size_t) (from + i + lag)] * x[(size_t) (from + i + lag)];
            }
            best = std::max (best, r / std::sqrt (std::max (1e-30, e0 * e1)));
        }
        return best > 0.7;
    };
    std::vector<std::pair<int64_t, int64_t>> ends;
    const auto n = (int64_t) x.size();
    int64_t t = 0;
    while (t < n)
    {
        while (t < n && std::abs (x[(size_t) t]) < quiet)
            ++t;
        const int64_t start = t;
        int64_t last = t, silent = 0;
        for (; t < n && silent < shortestPause; ++t)
        {
            silent = std::abs (x[(size_t) t]) < quiet ? silent + 1 : 0;
            if (silent == 0)
                last = t;
        }
        const int64_t end = last + 1;
        int64_t voicedEnd = -1;
        for (int64_t w = start; w + window <= end; w += hop)
            if (periodic (w))
                voicedEnd = w + window / 2 + hop;
        if (voicedEnd >= 0 && end - voicedEnd >= shortestEnd)
            ends.push_back ({ voicedEnd, end });
    }
    return ends;
}
} // namespace

// espeak-ng's speech with pauses between its words (-g) and at its phrase ends, no breaths: words
// ending in /t/, /k/, /p/, /s/, /f/, /ft/ and /st/, several voices, phrase peaks of -20 to -4 dBFS
// over pink, white and brown floors (and digital silence). The bounds are the measured figures: with
// regions that begin against voiced speech, or against a word's unvoiced end after its vowel, kept
// when shorter than a breath (before: 1.14 s per minute, 1.17 s of 6.6 s of last consonants cut),
// 0.94 s per minute and 0.82 s; with the frames of a word's unvoiced end after its vowel kept,
// 0.67 s per minute and 0.53 s; with regions within 12 dB of the voiced speech on both sides of
// them kept, 0.63 s per minute and 0.52 s, most of it over room floors, where a word's last
// consonant runs on into the room noise of the pause as one long region; with frames soon after
// voiced speech that score as breath only faintly kept, 0.555 s per minute and 0.38 s; with a
// word's tail kept where it falls from its vowel into the room within 0.3 s, 0.45 s per minute and
// 0.22 s; with a word's onset rising out of the room into its vowel kept too, and a vowel taken as
// frames voiced or louder than the energy threshold (the low voices' vowels, near and under the
// 80 Hz the periodicity search reaches, measure aperiodic), 0.31 s per minute and 0.18 s, and with
// silence under -65 dB taken for the room as well, 0.305 s per minute and 0.17 s, and with a
// release after a dip of 6 dB (not only 10) let rise as a burst does, 0.246 s per minute and
// 0.09 s; with stretches that rise and fall as syllables do, breathy stretches whose spectrum
// moves and a word's last sound that falls into the room sooner than a breath would kept as well,
// 0.133 s per minute and none, most of it the quiet syllables of those low voices; with the speech
// rules' pitch search reaching down to 70 Hz, 0.035 s per minute and none. The aim is under 0.05 s
// per minute and no window of a last consonant cut.
TEST (HeldOutTakes, FormantSynthesiserWordEndingsStay)
{
    const char* lines[] = {
        "Matt left the soft gift at the last stop.",
        "Pick the black sack up and keep it.",
        "The chef lost his fast boat at the coast.",
        "Kate sat and wrote a short note, then slept.",
        "A tough cliff, a rough gust, a brisk test.",
        "Hope kept the ship afloat past the reef.",
    };
    const struct
    {
        const char* voice;
        int pitch;
    } voices[] = { { "en-us", 35 }, { "en+f3", 70 }, { "en-gb", 50 }, { "en+m3", 20 }, { "en+f2", 85 }, { "en-us+m7", 45 } };
    const struct
    {
        takes::Floor colour;
        double db;
    } floors[] = { { takes::Floor::pink, -200.0 }, { takes::Floor::pink, -68.0 }, { takes::Floor::white, -72.0 }, { takes::Floor::brown, -62.0 } };

    using What = weights::LabelledSpan::What;
    weights::Verdict total;
    int round = 0;
    for (const auto& f : floors)
    {
        std::vector<float> audio (44100 / 2, 0.0f);
        std::vector<weights::LabelledSpan> spans { { 0, (int64_t) audio.size(), What::other, {} } };
        for (size_t i = 0; i < std::size (lines); ++i)
        {
            const auto& v = voices[(i + (size_t) round) % std::size (voices)];
            auto speech = spoken (v.voice, v.pitch, 150 + 15 * round, lines[i], 15 + 15 * (int) ((i + (size_t) round) % 3));
            ASSERT_FALSE (speech.empty()) << "espeak-ng did not run (scripts/deps.sh installs it)";
            float peak = 1.0e-9f;
            for (float x : speech)
                peak = std::max (peak, std::abs (x));
            const double peakDb = -4.0 - (double) ((i * 5 + (size_t) round * 3) % 17);
            for (auto& x : speech)
                x *= (float) std::pow (10.0, peakDb / 20.0) / peak;
            const auto at = (int64_t) audio.size();
            int64_t cursor = 0;
            for (const auto& [a, b] : unvoicedWordEnds (speech))
            {
                spans.push_back ({ at + cursor, at + a, What::speech, {} });
                spans.push_back ({ at + a, at + b, What::speech, weights::wordEndingKind });
                cursor = b;
            }
            spans.push_back ({ at + cursor, at + (int64_t) speech.size(), What::speech, {} });
            audio.insert (audio.end(), speech.begin(), speech.end());
            const auto pause = (size_t) ((0.5 + 0.2 * (double) (i % 4)) * 44100);
            spans.push_back ({ (int64_t) audio.size(), (int64_t) (audio.size() + pause), What::other, {} });
            audio.insert (audio.end(), pause, 0.0f);
        }
        if (f.db > -150.0)
        {
            const auto room = takes::roomOnly (41 + (uint32_t) round, (double) audio.size() / 44100.0 + 1.0, f.db, false, f.colour);
            for (size_t i = 0; i < audio.size(); ++i)
                audio[i] += room[i];
        }
        const auto v = weights::judge (audio, spans, weightsUnderTest());
        std::printf ("  espeak-ng words, floor %d at %.0f dBFS: %s\n", (int) f.colour, f.db, v.summary().c_str());
        total.seconds += v.seconds;
        total.speechCutSeconds += v.speechCutSeconds;
        total.endingSeconds += v.endingSeconds;
        total.endingCutSeconds += v.endingCutSeconds;
        ++round;
    }
    std::printf ("  all espeak-ng words: %s\n", total.summary().c_str());
    EXPECT_GT (total.endingSeconds, 2.0);
    EXPECT_LT (total.speechCutPerMinute(), 0.05);
    EXPECT_EQ (total.endingCutSeconds, 0.0);
}
