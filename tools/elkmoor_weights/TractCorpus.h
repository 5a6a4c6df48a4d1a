#pragma once

#include "VoiceCorpus.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace elkmoor::tract
{
/** A second fitting source, modelled apart from the corpus generator's formant-pulse voice: takes
    at 44100 Hz, labelled per span, in the same labelled form the fit consumes.

    Voice. A Rosenberg glottal flow pulse (open and closing phases, open quotient by voice quality:
    pressed, modal, breathy with flow-modulated aspiration, or whispered: aspiration alone), its
    derivative for the radiation at the lips, through a lossy tube of 30-46 sections (an all-pole
    lattice whose reflections come from an area function: tract lengths of about 12-18 cm). Each
    vowel is a log-area shape of three cosine modes; the areas glide between sounds. Consonants:
    fricatives "s", "sh", "f" (noise at the constriction through a front-cavity resonance of their
    own), "h" (aspiration through the next vowel's tract), voiced "z" and "v"; plosives (closure,
    a burst shaped by place, aspiration before voicing); nasals (a low nasal resonance, an
    antiresonance by place, the rest damped). Pitch 70-400 Hz by speaker, declining over a phrase
    with accents, jitter and shimmer. Phrases of 2-9 words with short gaps between some, peaks at
    -30 to -6 dBFS; pauses of 0.15-1.5 s, now and then 2-5 s.

    Breaths. Inhalation turbulence: through the mouth, noise at the glottis through the tract at
    rest (a wide, open tube) with turbulence at the teeth; through the nose, noise through the
    nasal passage (low resonances under a low-pass). Then a spectral tilt of 0 to -12 dB per
    octave, 100-900 ms long, a flow envelope that swells and stops, its peak 10-40 dB under the
    phrase that follows. They lie at the take's start, before phrases (some directly against the
    onset), between phrases and after long pauses.

    Room. White, pink or brown noise, or mains hum lines over a little noise, at -90 to -55 dBFS,
    or digital silence; the room's level may change between phrases (a spliced take). A breath
    never lies within 18 dB of the room under it. */
struct BreathInfo
{
    size_t interval = 0;            // its index in the timeline
    double tiltDbPerOctave = 0.0;   // 0 to -12
    bool nose = false;
    double underPhraseDb = 0.0;     // its peak under the next phrase's peak
};

struct Take
{
    corpus::Corpus corpus;            // the mix and its timeline (phrase, breath with kind, pause)
    std::vector<float> room;          // the room under it alone
    std::vector<BreathInfo> breaths;  // in timeline order
};

struct TakeOptions
{
    double seconds = 60.0;
    double breathUnderPhraseMinDb = 10.0;
    double breathUnderPhraseMaxDb = 40.0;
};

/** The same seed and options give the same samples with the same libm (the noise draws use its log and cos). */
Take makeTake (uint64_t seed, const TakeOptions& options = {});

/** White noise through the tilt filter: `dbPerOctave` (0 to -12) from 100 Hz to 16 kHz. */
std::vector<float> tiltedNoise (uint64_t seed, size_t length, double dbPerOctave);
} // namespace elkmoor::tract
