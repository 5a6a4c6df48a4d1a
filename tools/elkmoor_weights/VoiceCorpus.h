#pragma once

#include <cstdint>
#include <vector>

namespace elkmoor::corpus
{
/** Seeded synthetic voice with a labelled timeline, at 44100 Hz.

    Model. Phrases are runs of syllables: a voiced vowel (glottal pulses at a speaker's 80-300 Hz
    pitch with per-period jitter and shimmer, spectral tilt, then four formant resonators with
    per-vowel frequencies and a smooth envelope), optionally preceded by a fricative (white noise
    through a high resonance: "s", "sh" or "f"-like) or a plosive (closure, then a decaying burst),
    and optionally followed by a fricative. A phrase is scaled so that its peak lies between -30
    and -6 dBFS. Between phrases lies a gap: usually pause, breath, pause; sometimes pause alone;
    now and then the room alone for 2-6 s.
    A breath is aspiration noise through two broad low resonances and a weak high one, 150-700 ms
    long, with a raised-cosine rise and fall, its peak 15-35 dB under the previous phrase's peak.
    Each gap has a floor of room noise (low-passed white noise, -90 to -60 dBFS) or digital
    silence, which also lies under the phrase that follows.

    With `variety` (what the fit uses) the corpus spans what users record: speakers from 70 to
    400 Hz, breathy (aspiration in the source, a darker tilt) and pressed (a brighter one); breaths
    bright and dark (a spectral tilt of 0 to -12 dB per octave), through the mouth or the nose (a
    low nasal resonance under a low-pass), 100-900 ms, 10-40 dB under the phrase; floors white,
    pink or brown, some with mains hum, at -90 to -55 dBFS, or digital silence; and every junction
    of pause, breath and speech, a breath directly against a phrase on either side included. */
enum class Kind
{
    phrase,
    breath,
    pause
};

/** The kind of a breath of a `variety` corpus (0: the plain corpus's breath). */
enum class BreathKind
{
    plain,
    mouth,
    nose,
    dark // tilted -9 to -12 dB per octave
};

/** Room floor colours of a `variety` corpus. */
enum class Floor
{
    white,
    pink,
    brown
};

struct Interval
{
    int64_t start = 0; // first sample
    int64_t end = 0;   // first sample after
    Kind kind = Kind::pause;
    double peakDb = 0.0; // peak level of the interval's own sound (phrases and breaths)
    BreathKind breathKind = BreathKind::plain;
};

struct Corpus
{
    static constexpr int sampleRate = 44100;
    std::vector<float> samples;
    std::vector<Interval> timeline; // contiguous, in order, covering every sample

    /** The kind of the interval holding sample t. */
    Kind kindAt (int64_t t) const noexcept;
};

struct CorpusOptions
{
    double seconds = 60.0;
    bool allowSilentFloor = true;
    double breathUnderPhraseMinDb = 15.0;
    double breathUnderPhraseMaxDb = 35.0;
    bool variety = false;
    /** With variety: mouth breaths with a broadband share (turbulence at the teeth and lips, up
        to several times the resonances' level), a weaker low resonance and a brighter high one,
        and a quarter of the breaths 0.4-1.5 s after the last word. */
    bool openMouthBreaths = false;
};

/** The room alone: `colour` noise at `levelDb` RMS (about), with mains hum when asked. */
std::vector<float> makeRoom (uint64_t seed, double seconds, Floor colour, double levelDb, bool hum);

/** The same seed and options give the same samples, on any machine. */
Corpus makeCorpus (uint64_t seed, const CorpusOptions& options = {});

/** One breath-like burst (no phrase), for tests: `seconds` long, peak at peakDb. */
std::vector<float> makeBreath (uint64_t seed, double seconds, double peakDb);
/** One phrase of voiced syllables (consonants included unless vowelsOnly), peak at peakDb. */
std::vector<float> makePhrase (uint64_t seed, double peakDb, bool vowelsOnly = false);
} // namespace elkmoor::corpus
