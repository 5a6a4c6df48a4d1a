/*
 * Synthesizes labelled recordings of speech, breaths and room noise from a seed. Phrases are
 * strung together from vowels (pulses through formant resonators) and noise consonants; breaths
 * are noise through resonators. Each phrase or breath is scaled to a peak, then a push step
 * appends it, adds the room and records its interval. One generator is handed through these steps
 * by reference, so an added, dropped or reordered draw changes what follows for the same seed.
 * makeCorpus() builds the plain corpus or hands over to the varied one; the last functions give
 * single parts.
 */
#include "VoiceCorpus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace elkmoor::corpus
{
namespace
{
constexpr double fs = Corpus::sampleRate;

/** splitmix64: small, fast and the same everywhere. */
class Random
{
public:
    explicit Random (uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    uint64_t next() noexcept
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() noexcept { return (double) (next() >> 11) * 0x1p-53; }
    double uniform (double a, double b) noexcept { return a + (b - a) * uniform(); }
    bool chance (double p) noexcept { return uniform() < p; }
    // Both ends are included: integer (5, 14) multiplies by 10 and truncates to 0..9, and as
    // uniform() stays below 1 the result can't reach 15.
    int integer (int a, int b) noexcept { return a + (int) (uniform() * (b - a + 1)); }
    double noise() noexcept { return 2.0 * uniform() - 1.0; }

private:
    uint64_t state;
};

/** Two-pole resonator with unit gain at its centre (about). */
struct Resonator
{
    double a1 = 0, a2 = 0, g = 0, y1 = 0, y2 = 0;

    Resonator (double hz, double bandwidthHz)
    {
        // The bandwidth sets the pole radius: 100 Hz at a 44100 Hz rate gives about 0.993. It must
        // be above zero, which keeps r below 1 and the filter stable.
        const double r = std::exp (-M_PI * bandwidthHz / fs);
        a1 = 2.0 * r * std::cos (2.0 * M_PI * hz / fs);
        a2 = -r * r;
        // The product of the distances from the centre frequency's point on the unit circle to the
        // two poles; it cancels their gain there whatever the bandwidth.
        g = (1.0 - r) * std::sqrt (1.0 - 2.0 * r * std::cos (4.0 * M_PI * hz / fs) + r * r);
    }
    double operator() (double x) noexcept
    {
        const double y = g * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct OnePoleLowpass
{
    double a, y = 0;
    // The weights of input and memory add up to 1, so the gain at 0 Hz is 1.
    explicit OnePoleLowpass (double hz) : a (std::exp (-2.0 * M_PI * hz / fs)) {}
    double operator() (double x) noexcept { return y = (1.0 - a) * x + a * y; }
};

double raisedCosine (double phase) noexcept { return 0.5 - 0.5 * std::cos (M_PI * std::clamp (phase, 0.0, 1.0)); }

/** Rise over `rise` of the length, fall over `fall`, 1 between. */
double envelope (size_t i, size_t n, double rise, double fall) noexcept
{
    // Runs from 0 at the first sample to 1 at the last, so a sound with a rise and a fall starts
    // and ends at zero. The max keeps a one-sample sound from dividing by zero.
    const double x = (double) i / (double) std::max<size_t> (1, n - 1);
    // The rise is tested first, so rise and fall together must not exceed 1, or the curve jumps
    // where they meet. A zero rise or fall never reaches its division.
    if (x < rise)
        return raisedCosine (x / rise);
    if (x > 1.0 - fall)
        return raisedCosine ((1.0 - x) / fall);
    return 1.0;
}

void scaleToPeak (std::vector<double>& x, double peakDb)
{
    double peak = 0.0;
    for (double v : x)
        peak = std::max (peak, std::abs (v));
    // An empty or silent part has no peak to scale and stays as it is.
    if (peak <= 0.0)
        return;
    const double g = std::pow (10.0, peakDb / 20.0) / peak;
    for (double& v : x)
        v *= g;
}

struct Speaker
{
    double f0 = 120.0;
    double formantScale = 1.0;
    double aspiration = 0.002; // noise in the source: breathy voices have much more
    double tiltScale = 1.0;    // the glottal tilt's corners: pressed voices are brighter
};

// Vowel formants (Hz) of an adult speaker, scaled per speaker.
constexpr std::array<std::array<double, 4>, 6> vowelFormants { {
    { 730, 1090, 2440, 3400 }, // a
    { 530, 1840, 2480, 3500 }, // e
    { 270, 2290, 3010, 3700 }, // i
    { 570, 840, 2410, 3300 },  // o
    { 300, 870, 2240, 3300 },  // u
    { 660, 1720, 2410, 3400 }, // ae
} };

// One pulse per pitch period plus a little noise goes through two low-passes in series, then
// through four formant resonators in parallel, summed with falling weights. The filters start at
// rest for each vowel, so nothing rings over from the sound before; the envelope brings both ends
// to zero, which avoids clicks at the joins.
void appendVowel (std::vector<double>& out, Random& rng, const Speaker& sp, double seconds)
{
    const auto n = (size_t) (seconds * fs);
    const auto& formants = vowelFormants[(size_t) rng.integer (0, (int) vowelFormants.size() - 1)];
    std::array<Resonator, 4> tract { Resonator (formants[0] * sp.formantScale, rng.uniform (60, 110)),
                                     Resonator (formants[1] * sp.formantScale, rng.uniform (70, 130)),
                                     Resonator (formants[2] * sp.formantScale, rng.uniform (90, 170)),
                                     Resonator (formants[3] * sp.formantScale, rng.uniform (120, 220)) };
    OnePoleLowpass tilt1 (rng.uniform (300, 700) * sp.tiltScale), tilt2 (rng.uniform (4000, 9000) * sp.tiltScale);
    const double glide = rng.uniform (-0.15, 0.15); // pitch movement over the vowel
    const double amp = rng.uniform (0.5, 1.0);
    // The first pulse comes almost a full period in: 120 Hz at a 44100 Hz rate is 367.5 samples,
    // and phase, already 2 at i = 0, passes that at i = 366.
    double phase = 1.0, period = fs / sp.f0, pulseAmp = 1.0;
    for (size_t i = 0; i < n; ++i)
    {
        double source = 0.0;
        phase += 1.0;
        if (phase >= period)
        {
            // Subtracting the old period instead of zeroing keeps the fraction, so 367.5 samples
            // hold on average rather than being rounded up to 368 each time. It must happen before
            // the new period is set.
            phase -= period;
            const double f0 = sp.f0 * (1.0 + glide * (double) i / (double) n);
            period = fs / f0 * (1.0 + 0.005 * rng.noise()); // jitter
            pulseAmp = 1.0 + 0.05 * rng.noise();           // shimmer
            source = pulseAmp;
        }
        source += sp.aspiration * rng.noise(); // a little aspiration in the voice
        // Offsets the loss in the low-passes. It matters only for the balance between vowels and
        // consonants, as the finished phrase is scaled to its peak.
        double v = tilt2 (tilt1 (source)) * 40.0;
        double y = 0.0;
        y += tract[0] (v);
        y += 0.6 * tract[1] (v);
        y += 0.3 * tract[2] (v);
        y += 0.15 * tract[3] (v);
        out.push_back (amp * y * envelope (i, n, 0.15, 0.2));
    }
}

void appendFricative (std::vector<double>& out, Random& rng, double seconds, double level)
{
    const auto n = (size_t) (seconds * fs);
    const int type = rng.integer (0, 2);
    const double centre = type == 0 ? rng.uniform (5500, 8000) : type == 1 ? rng.uniform (2500, 4000) : rng.uniform (7000, 10000);
    const double bw = type == 2 ? 6000.0 : centre * 0.4;
    Resonator band (centre, bw);
    for (size_t i = 0; i < n; ++i)
        out.push_back (level * 3.0 * band (rng.noise()) * envelope (i, n, 0.3, 0.3));
}

// A silent closure, then a noise burst without a fade-in, so the onset is abrupt. The decay ends
// near exp (-5), about 43 dB down, so the cut at the burst's end is small.
void appendPlosive (std::vector<double>& out, Random& rng, double level)
{
    const auto closure = (size_t) (rng.uniform (0.03, 0.06) * fs);
    out.insert (out.end(), closure, 0.0);
    const auto n = (size_t) (rng.uniform (0.01, 0.025) * fs);
    Resonator band (rng.uniform (1500, 5000), 3000.0);
    for (size_t i = 0; i < n; ++i)
        out.push_back (level * 4.0 * band (rng.noise()) * std::exp (-5.0 * (double) i / (double) n));
}

std::vector<double> phrase (Random& rng, const Speaker& sp, bool vowelsOnly)
{
    std::vector<double> out;
    const int syllables = rng.integer (5, 14);
    for (int s = 0; s < syllables; ++s)
    {
        const double consonantLevel = rng.uniform (0.05, 0.2);
        if (! vowelsOnly)
        {
            const double u = rng.uniform();
            // Three in ten syllables start with a fricative, a quarter with a plosive, and the
            // rest directly with the vowel.
            if (u < 0.3)
                appendFricative (out, rng, rng.uniform (0.06, 0.15), consonantLevel);
            else if (u < 0.55)
                appendPlosive (out, rng, consonantLevel);
        }
        appendVowel (out, rng, sp, rng.uniform (0.1, 0.32));
        // vowelsOnly is tested first and skips the draw. The same seed therefore gives the same
        // number of syllables with and without consonants, but not the same vowels.
        if (! vowelsOnly && rng.chance (0.15))
            appendFricative (out, rng, rng.uniform (0.05, 0.12), consonantLevel);
    }
    return out;
}

std::vector<double> breath (Random& rng, double seconds)
{
    const auto n = (size_t) (seconds * fs);
    Resonator low (rng.uniform (400, 900), rng.uniform (600, 1000));
    Resonator mid (rng.uniform (1200, 2200), rng.uniform (800, 1500));
    Resonator high (rng.uniform (3000, 5000), rng.uniform (1500, 3000));
    const double midGain = rng.uniform (0.3, 0.7), highGain = rng.uniform (0.05, 0.2);
    // Each is at most half the length, so the fall starts no earlier than the rise ends and the
    // envelope has no jump.
    const double rise = rng.uniform (0.3, 0.5), fall = rng.uniform (0.3, 0.5);
    std::vector<double> out (n);
    for (size_t i = 0; i < n; ++i)
    {
        const double w = rng.noise();
        out[i] = (low (w) + midGain * mid (w) + highGain * high (w)) * envelope (i, n, rise, 1.0 - rise < fall ? 1.0 - rise : fall);
    }
    return out;
}

/** A breath of a kind: mouth breaths bright, nose breaths through a low nasal resonance under a
    low-pass, dark ones tilted steeply; every kind gets a tilt of 0 to -12 dB per octave by
    blending a one-pole low-pass (-6 dB per octave) and two of them in series. */
std::vector<double> kindOfBreath (Random& rng, BreathKind kind, double seconds, bool openMouth)
{
    const auto n = (size_t) (seconds * fs);
    const double tiltDb = kind == BreathKind::dark ? rng.uniform (9.0, 12.0) : kind == BreathKind::nose ? rng.uniform (3.0, 10.0) : rng.uniform (0.0, 6.0);
    const double blend = tiltDb / 12.0;
    OnePoleLowpass slope1 (350.0), slope2 (350.0);
    Resonator low (kind == BreathKind::nose ? rng.uniform (220, 500) : rng.uniform (400, 900), rng.uniform (200, 600));
    Resonator mid (rng.uniform (1200, 2500), rng.uniform (800, 1600));
    Resonator high (rng.uniform (3000, 6000), rng.uniform (1500, 3500));
    // Drawn for each kind though only nose breaths run through it; drawing it on demand would
    // change the samples of the other kinds.
    OnePoleLowpass nasal (rng.uniform (1200, 2500));
    // Through an open mouth much of the turbulence forms at the teeth and lips, past the tract's
    // low resonances: a broadband share, up to several times the resonances' level, and a weaker
    // low resonance.
    const bool mouth = kind == BreathKind::mouth, open = mouth && openMouth;
    const double lowGain = kind == BreathKind::nose ? 1.0 : open ? rng.uniform (0.0, 0.8) : rng.uniform (0.3, 1.0);
    const double midGain = rng.uniform (0.3, 0.8);
    const double highGain = open ? rng.uniform (0.2, 0.8) : mouth ? rng.uniform (0.2, 0.5) : rng.uniform (0.05, 0.2);
    const double broadband = open ? rng.uniform (0.0, 1.2) : 0.0;
    const double rise = rng.uniform (0.1, 0.5), fall = rng.uniform (0.3, 0.5);
    std::vector<double> out (n);
    for (size_t i = 0; i < n; ++i)
    {
        const double w = rng.noise();
        // The factor of 5 offsets much of the level that a low-pass takes from white noise, so a
        // steep tilt doesn't just thin the breath out.
        const double one = slope1 (w) * 5.0, two = slope2 (one) * 5.0;
        // A tilt of 3 dB gives blend 0.25, half white and half one; 9 dB gives 0.75, half one and
        // half two. At 0.5 both branches give one alone, so there is no step between them.
        const double t = blend < 0.5 ? w + (one - w) * blend * 2.0 : one + (two - one) * (blend * 2.0 - 1.0);
        double v = lowGain * low (t) + midGain * mid (t) + highGain * high (t) + broadband * t;
        if (kind == BreathKind::nose)
            v = nasal (v);
        out[i] = v * envelope (i, n, rise, 1.0 - rise < fall ? 1.0 - rise : fall);
    }
    return out;
}

/** Room noise of a colour: white, pink (Kellet's three sections) or brown (integrated white). */
struct RoomNoise
{
    Floor colour;
    double gain;
    bool hum;
    double mains;
    double p0 = 0, p1 = 0, p2 = 0, b = 0;
    int64_t t = 0;

    // The mains frequency is drawn even without hum, so turning hum on or off leaves the noise of
    // a seed unchanged.
    RoomNoise (Random& rng, Floor c, double levelDb, bool withHum)
        : colour (c), gain (std::pow (10.0, levelDb / 20.0)), hum (withHum), mains (rng.chance (0.5) ? 50.0 : 60.0)
    {
    }
    double operator() (Random& rng) noexcept
    {
        const double w = rng.noise() * 1.732; // unit RMS
        double v = w;
        if (colour == Floor::pink)
        {
            p0 = 0.99765 * p0 + w * 0.0990460;
            p1 = 0.96300 * p1 + w * 0.2965164;
            p2 = 0.57000 * p2 + w * 1.0526913;
            v = (p0 + p1 + p2 + w * 0.1848) * 0.3;
        }
        else if (colour == Floor::brown)
        {
            // A leaky sum: 0.998 keeps it from drifting away, and 0.0632 is about sqrt (1 - 0.998
            // * 0.998), which settles the RMS near 1.
            b = 0.998 * b + w * 0.0632;
            v = b;
        }
        v *= gain;
        if (hum)
        {
            const double s = (double) (t++) / fs;
            // Odd harmonics only: 50 Hz mains gives 50, 150 and 250 Hz at 0.7, 0.23 and 0.14 of
            // the gain. t runs on between calls, so the hum keeps its phase across intervals.
            for (int h = 1; h <= 5; h += 2)
                v += gain * 0.7 / h * std::sin (2.0 * M_PI * mains * h * s);
        }
        return v;
    }
};

Speaker makeSpeaker (Random& rng)
{
    Speaker sp;
    const bool high = rng.chance (0.5);
    sp.f0 = high ? rng.uniform (160, 300) : rng.uniform (80, 160);
    sp.formantScale = high ? rng.uniform (1.05, 1.2) : rng.uniform (0.9, 1.05);
    return sp;
}

Speaker makeVariedSpeaker (Random& rng)
{
    Speaker sp;
    const double u = rng.uniform();
    sp.f0 = u < 0.4 ? rng.uniform (70, 160) : u < 0.85 ? rng.uniform (160, 300) : rng.uniform (300, 400);
    sp.formantScale = sp.f0 > 160 ? rng.uniform (1.02, 1.25) : rng.uniform (0.85, 1.05);
    // A quarter of the voices are breathy and a fifth pressed; the others keep the default
    // aspiration and tilt.
    const double voice = rng.uniform();
    if (voice < 0.25) // breathy
    {
        sp.aspiration = rng.uniform (0.02, 0.08);
        sp.tiltScale = rng.uniform (0.6, 0.9);
    }
    else if (voice < 0.45) // pressed
    {
        sp.tiltScale = rng.uniform (1.3, 2.0);
    }
    return sp;
}
} // namespace

Kind Corpus::kindAt (int64_t t) const noexcept
{
    // Finds the first interval that ends after t, which needs the timeline in order. With ends at
    // 100 and 250, t = 100 falls in the second. Past the last end the answer is pause; a negative
    // t gets the first interval's kind.
    const auto it = std::upper_bound (timeline.begin(), timeline.end(), t,
                                      [] (int64_t v, const Interval& iv) { return v < iv.end; });
    return it == timeline.end() ? Kind::pause : it->kind;
}

namespace
{
std::vector<Interval> mergeNeighbours (const std::vector<Interval>& timeline)
{
    // Neighbouring intervals of the same kind are one interval (breaths stay apart).
    std::vector<Interval> merged;
    for (const auto& iv : timeline)
    {
        if (iv.end <= iv.start)
            continue;
        // The joined interval keeps the first one's peak level. Breaths aren't joined because each
        // carries its own kind and peak.
        if (! merged.empty() && merged.back().kind == iv.kind && iv.kind != Kind::breath)
            merged.back().end = iv.end;
        else
            merged.push_back (iv);
    }
    return merged;
}

// Each round draws speaker, phrase level and room first, then the gap with its breath, then the
// phrase, because the breath's level depends on both the phrase's peak and the floor. Length is
// checked only between rounds, so the corpus runs past options.seconds by the rest of the last
// round and the closing pause.
Corpus makeVariedCorpus (Random& rng, const CorpusOptions& options)
{
    Corpus corpus;
    const auto total = (int64_t) (options.seconds * fs);
    std::vector<double> x;
    x.reserve ((size_t) total + (size_t) (10 * fs));

    // The room under a phrase and the gap before it; none for digital silence. A recording's
    // floor lies at least 30 dB under its speech, and a breath at least 12 dB over the floor.
    std::unique_ptr<RoomNoise> room;
    double floorDb = -200.0;
    // room is read by reference at each call, so it must be set before the round's first push. The
    // recorded peak is the part's level before the room is added.
    const auto push = [&] (Kind kind, const std::vector<double>& part, double peakDb, BreathKind bk = BreathKind::plain) {
        const size_t from = x.size();
        x.insert (x.end(), part.begin(), part.end());
        if (room != nullptr)
            for (size_t i = from; i < x.size(); ++i)
                x[i] += (*room) (rng);
        corpus.timeline.push_back ({ (int64_t) from, (int64_t) x.size(), kind, peakDb, bk });
    };
    const auto silence = [] (double seconds) { return std::vector<double> ((size_t) (seconds * fs), 0.0); };
    const auto pause = [&] (double lo, double hi) {
        // A quarter of the junctions have no pause at all.
        if (! rng.chance (0.25))
            push (Kind::pause, silence (rng.uniform (lo, hi)), -200.0);
    };
    const auto addBreath = [&] (double phrasePeak) {
        const double u = rng.uniform();
        const auto kind = u < 0.4 ? BreathKind::mouth : u < 0.75 ? BreathKind::nose : BreathKind::dark;
        auto b = kindOfBreath (rng, kind, rng.uniform (0.1, 0.9), options.openMouthBreaths);
        // The drawn level is lifted if it lies less than 12 dB over the floor: phrase -20, draw 35
        // and floor -60 give -55, lifted to -48. With the floor at least 30 dB under the phrase,
        // the lift ends at phrasePeak - 18 or lower, so the breath stays well under the phrase.
        const double peak = std::min (phrasePeak - 10.0, std::max (phrasePeak - rng.uniform (10.0, 40.0), floorDb + 12.0));
        scaleToPeak (b, peak);
        push (Kind::breath, b, peak, kind);
    };

    Speaker speaker = makeVariedSpeaker (rng);
    while ((int64_t) x.size() < total)
    {
        if (rng.chance (0.3))
            speaker = makeVariedSpeaker (rng);
        const double phrasePeak = rng.uniform (-34.0, -6.0);
        if (options.allowSilentFloor && rng.chance (0.2))
        {
            room.reset();
            floorDb = -200.0;
        }
        else
        {
            const double c = rng.uniform();
            floorDb = std::min (rng.uniform (-90.0, -55.0), phrasePeak - 30.0);
            room = std::make_unique<RoomNoise> (rng, c < 0.33 ? Floor::white : c < 0.67 ? Floor::pink : Floor::brown, floorDb,
                                                rng.chance (0.25));
        }
        if (rng.chance (0.08))
            push (Kind::pause, silence (rng.uniform (1.5, 4.0)), -200.0);
        if (rng.chance (0.8))
        {
            // Now and then the breath comes well after the last word.
            if (options.openMouthBreaths && rng.chance (0.25))
                pause (0.4, 1.5);
            else
                pause (0.03, 0.4);
            addBreath (phrasePeak);
            pause (0.02, 0.3);
        }
        else
            pause (0.15, 1.0);
        auto p = phrase (rng, speaker, false);
        scaleToPeak (p, phrasePeak);
        // A breath that follows directly is levelled against this phrase and lies in its room, as
        // the next room is drawn only in the next round.
        push (Kind::phrase, p, phrasePeak);
        // Now and then a breath straight after the phrase.
        if (rng.chance (0.15))
            addBreath (phrasePeak);
    }
    push (Kind::pause, silence (0.5), -200.0);

    corpus.timeline = mergeNeighbours (corpus.timeline);
    corpus.samples.assign (x.begin(), x.end());
    return corpus;
}
} // namespace

Corpus makeCorpus (uint64_t seed, const CorpusOptions& options)
{
    Random rng (seed);
    Corpus corpus;
    const auto total = (int64_t) (options.seconds * fs);
    std::vector<double> x;
    x.reserve ((size_t) total + (size_t) (10 * fs));

    double floorDb = -75.0;
    bool silentFloor = false;
    // The floor gets a generator of its own, so the number of floor samples doesn't shift the
    // draws for speakers, phrases and breaths.
    uint64_t floorSeed = rng.next();
    Random floorRng (floorSeed);
    OnePoleLowpass floorTone (3000.0);
    const auto addFloor = [&] (size_t from) {
        if (silentFloor)
            return;
        // Room noise: low-passed white noise at floorDb RMS (about).
        const double g = std::pow (10.0, floorDb / 20.0) * 2.2;
        for (size_t i = from; i < x.size(); ++i)
            x[i] += g * floorTone (floorRng.noise());
    };
    const auto push = [&] (Kind kind, const std::vector<double>& part, double peakDb) {
        const size_t from = x.size();
        x.insert (x.end(), part.begin(), part.end());
        addFloor (from);
        corpus.timeline.push_back ({ (int64_t) from, (int64_t) x.size(), kind, peakDb });
    };

    // The floor seed has already been drawn from rng here; returning before that draw would change
    // the varied corpus of a given seed.
    if (options.variety)
        return makeVariedCorpus (rng, options);

    Speaker speaker = makeSpeaker (rng);
    while ((int64_t) x.size() < total)
    {
        if (rng.chance (0.2))
            speaker = makeSpeaker (rng);

        // Gap before the phrase: its floor, then pause, breath, pause (or pause alone).
        silentFloor = options.allowSilentFloor && rng.chance (0.3);
        // Holds for the gap and the phrase after it, as addFloor() reads it at each push. It is
        // drawn even when the floor is silent.
        floorDb = rng.uniform (-90.0, -60.0);
        if (rng.chance (0.12))
        {
            // A long stretch of the room alone.
            const bool wasSilent = silentFloor;
            silentFloor = false;
            push (Kind::pause, std::vector<double> ((size_t) (rng.uniform (2.0, 6.0) * fs), 0.0), -200.0);
            // The pause pushed next is merged with this stretch, so one pause interval can hold
            // room noise first and digital silence after it.
            silentFloor = wasSilent;
        }
        const double phrasePeak = rng.uniform (-30.0, -6.0);
        if (rng.chance (0.8))
        {
            push (Kind::pause, std::vector<double> ((size_t) (rng.uniform (0.05, 0.25) * fs), 0.0), -200.0);
            // A phrase at -12 dB and a draw of 20 put the breath's peak at -32 dB, before the
            // floor is added.
            const double bPeak = phrasePeak - rng.uniform (options.breathUnderPhraseMinDb, options.breathUnderPhraseMaxDb);
            auto b = breath (rng, rng.uniform (0.15, 0.7));
            scaleToPeak (b, bPeak);
            push (Kind::breath, b, bPeak);
            push (Kind::pause, std::vector<double> ((size_t) (rng.uniform (0.03, 0.2) * fs), 0.0), -200.0);
        }
        else
            push (Kind::pause, std::vector<double> ((size_t) (rng.uniform (0.2, 0.8) * fs), 0.0), -200.0);

        auto p = phrase (rng, speaker, false);
        scaleToPeak (p, phrasePeak);
        push (Kind::phrase, p, phrasePeak);
    }
    push (Kind::pause, std::vector<double> ((size_t) (0.5 * fs), 0.0), -200.0);

    // Neighbouring intervals of the same kind are one interval.
    std::vector<Interval> merged;
    for (const auto& iv : corpus.timeline)
    {
        if (! merged.empty() && merged.back().kind == iv.kind)
            merged.back().end = iv.end;
        else
            merged.push_back (iv);
    }
    corpus.timeline = std::move (merged);
    corpus.samples.assign (x.begin(), x.end());
    return corpus;
}

std::vector<float> makeRoom (uint64_t seed, double seconds, Floor colour, double levelDb, bool hum)
{
    Random rng (seed);
    // The constructor takes the first draw for the mains frequency, so the noise starts at the
    // second.
    RoomNoise room (rng, colour, levelDb, hum);
    std::vector<float> x ((size_t) (seconds * fs));
    for (auto& v : x)
        v = (float) room (rng);
    return x;
}

std::vector<float> makeBreath (uint64_t seed, double seconds, double peakDb)
{
    Random rng (seed);
    auto b = breath (rng, seconds);
    scaleToPeak (b, peakDb);
    return { b.begin(), b.end() };
}

std::vector<float> makePhrase (uint64_t seed, double peakDb, bool vowelsOnly)
{
    Random rng (seed);
    // The speaker must be drawn before the phrase: both use the same generator, and the order
    // fixes what a seed sounds like.
    const auto sp = makeSpeaker (rng);
    auto p = phrase (rng, sp, vowelsOnly);
    scaleToPeak (p, peakDb);
    return { p.begin(), p.end() };
}
} // namespace elkmoor::corpus
