#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace elkmoor::takes
{
/** A second, independently written voice-and-breath synthesiser: the breath remover's weights are
    fitted on tools/elkmoor_weights' corpus and judged here, on takes that share none of its code.

    Voice: a Rosenberg glottal-flow pulse train (speaker pitch 75-380 Hz with vibrato-like drift)
    plus aspiration for breathy speakers, a first-order radiation step, then five two-pole formant
    resonators in cascade (each of gain 1 at 0 Hz) whose frequencies glide between vowel targets. Consonants: sibilants and
    soft fricatives as band-limited noise, stops as a silent closure and a short noise burst,
    nasals as a low murmur. Phrases are 0.8-4 s and peak at -34 to -8 dBFS, with syllables that
    swell and fade by up to 15 dB.
    Breaths: turbulence (white noise) through a spectral tilt of 0 to -12 dB per octave, then
    shaped as a mouth breath (broad resonances at 1-2.5 kHz and 3.5-5 kHz) or a nose breath (a
    resonance at 250-600 Hz over a low-pass at 1.5-3 kHz), 120-900 ms with a quick onset and a slow
    release, 10-40 dB under the phrase around it.
    Room: pink noise (three first-order sections) at -80 to -58 dBFS, sometimes with mains hum
    (50 or 60 Hz and three harmonics), or digital silence, under everything. */
struct Span
{
    enum class Type
    {
        speech,
        breath,
        gap
    };
    int64_t begin = 0, end = 0;
    Type type = Type::gap;
    std::string breathKind; // "mouth", "nose" or "tilted" (-9 to -12 dB per octave)
    bool wordEnding = false; // speech: a word's last, unvoiced consonant after its vowel
};

struct Take
{
    static constexpr int rate = 44100;
    std::vector<float> audio;
    std::vector<Span> spans; // in order, covering the take
};

/** A take of about `seconds`; the same seed gives the same take. */
Take synthesiseTake (uint32_t seed, double seconds);

/** One breath of a kind ("mouth", "nose" or "tilted"), `seconds` long, its peak at `peakDb`. */
std::vector<float> breathOnly (uint32_t seed, const std::string& kind, double seconds, double peakDb);

enum class Floor
{
    white,
    pink,
    brown
};

/** Speech with no breaths at all, made of words that end as spoken words do: after the last vowel
    an unvoiced release, /t/, /k/, /p/ (a closure, a burst and its aspiration), /s/, /f/ (frication)
    or /ft/, /st/ (frication, a closure, a release), then a gap between words or the pause after
    the phrase. Phrases of 2-5 words peak at `phrasePeakDb` +- 4 dB (clamped to -4 dBFS); the room
    (`floor` at `floorDb` RMS, none below -150) lies under everything. Each ending is a speech span
    of its own with `wordEnding` set. With `whisperedShare` above 0, that share of the phrases is
    whispered: the same words sounded by turbulence at the glottis alone, aperiodic throughout. */
Take synthesiseWordEndings (uint32_t seed, double seconds, double phrasePeakDb, double floorDb, Floor floor = Floor::pink,
                            double whisperedShare = 0.0);

/** The room alone (noise of a colour at `levelDb` RMS, hum when asked) for `seconds`. */
std::vector<float> roomOnly (uint32_t seed, double seconds, double levelDb, bool hum, Floor colour = Floor::pink);
} // namespace elkmoor::takes
