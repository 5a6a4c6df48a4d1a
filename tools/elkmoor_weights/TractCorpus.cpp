#include "TractCorpus.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace elkmoor::tract
{
namespace
{
constexpr double rate = corpus::Corpus::sampleRate;
constexpr double pi = 3.14159265358979323846;

uint64_t mix (uint64_t z) noexcept
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

/** Splitmix: every seed starts from a hashed state, so neighbouring seeds share no stretch. */
class Rng
{
public:
    explicit Rng (uint64_t seed) noexcept : state (mix (seed ^ 0x6a09e667f3bcc909ULL)) {}
    double uniform() noexcept
    {
        state += 0x9e3779b97f4a7c15ULL;
        return (double) (mix (state) >> 11) * 0x1.0p-53;
    }
    double range (double lo, double hi) noexcept { return lo + (hi - lo) * uniform(); }
    bool chance (double p) noexcept { return uniform() < p; }
    int pick (int n) noexcept { return std::min (n - 1, (int) (uniform() * n)); }
    double gauss() noexcept
    {
        const double u = std::max (uniform(), 1.0e-300), v = uniform();
        return std::sqrt (-2.0 * std::log (u)) * std::cos (2.0 * pi * v);
    }
    Rng fork() noexcept { return Rng (mix (state + 0x3c6ef372fe94f82bULL)); }

private:
    uint64_t state;
};

/** A second-order section (bilinear designs). */
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    double operator() (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    enum Shape
    {
        lowPass,
        highPass,
        bandPass,
        notch
    };
    static Biquad make (Shape shape, double hz, double q)
    {
        const double w = 2.0 * pi * std::min (hz, 0.45 * rate) / rate, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        Biquad f;
        double n0 = 0, n1 = 0, n2 = 0;
        switch (shape)
        {
            case lowPass: n0 = n2 = (1.0 - c) / 2.0; n1 = 1.0 - c; break;
            case highPass: n0 = n2 = (1.0 + c) / 2.0; n1 = -(1.0 + c); break;
            case bandPass: n0 = alpha; n1 = 0.0; n2 = -alpha; break;
            case notch: n0 = n2 = 1.0; n1 = -2.0 * c; break;
        }
        const double a0 = 1.0 + alpha;
        f.b0 = n0 / a0;
        f.b1 = n1 / a0;
        f.b2 = n2 / a0;
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }
};

/** A constant spectral slope of 0 to -12 dB per octave between about 100 Hz and 16 kHz: two
    chains of first-order pole-zero pairs two octaves apart, each pair falling at 6 dB per octave
    over the share of its two octaves that gives the chain half the slope. */
class Tilt
{
public:
    explicit Tilt (double dbPerOctave)
    {
        const double half = std::clamp (-dbPerOctave / 2.0, 0.0, 6.0);
        const double spanOctaves = 2.0 * half / 6.0;
        for (int chain = 0; chain < 2; ++chain)
            for (int p = 0; p < pairs; ++p)
            {
                const double fp = 50.0 * std::pow (4.0, p + 0.5 * chain), fz = fp * std::pow (2.0, spanOctaves);
                // Bilinear first-order section, unity gain at DC: (1 + s/wz) / (1 + s/wp).
                const double kp = std::tan (pi * std::min (fp, 0.49 * rate) / rate), kz = std::tan (pi * std::min (fz, 0.49 * rate) / rate);
                auto& s = sections[(size_t) (chain * pairs + p)];
                // H(z) = (kp/kz) (kz + 1 + (kz - 1) z^-1) / (kp + 1 + (kp - 1) z^-1)
                s.b0 = (kp / kz) * (kz + 1.0) / (kp + 1.0);
                s.b1 = (kp / kz) * (kz - 1.0) / (kp + 1.0);
                s.a1 = (kp - 1.0) / (kp + 1.0);
            }
    }
    double operator() (double x) noexcept
    {
        for (auto& s : sections)
        {
            const double y = s.b0 * x + s.z;
            s.z = s.b1 * x - s.a1 * y;
            x = y;
        }
        return x;
    }

private:
    static constexpr int pairs = 4; // poles at 50, 200, 800, 3200 Hz (and an octave up): the slope holds to 16 kHz
    struct Section
    {
        double b0 = 1, b1 = 0, a1 = 0, z = 0;
    };
    std::array<Section, 2 * pairs> sections {};
};

/** A lossy tube of sections from the lips to the glottis as an all-pole lattice: each junction
    reflects by the area step; the lips radiate (a reflection of magnitude under 1), the glottis
    reflects most of the wave. Round trip per section: one sample, so n sections make a tract of
    n * c / (2 * rate), about 0.4 cm each. */
class Tube
{
public:
    static constexpr int maxSections = 48;

    explicit Tube (int sectionCount) : n (std::clamp (sectionCount, 8, maxSections)) {}
    int sections() const noexcept { return n; }

    /** areas[0] at the lips to areas[n - 1] at the glottis. */
    void setAreas (const double* areas, double lipReflection, double glottisReflection) noexcept
    {
        k[0] = lipReflection;
        for (int i = 1; i < n; ++i)
            k[(size_t) i] = (areas[i - 1] - areas[i]) / (areas[i - 1] + areas[i]);
        k[(size_t) n] = glottisReflection;
    }
    double operator() (double x) noexcept
    {
        // Lattice from the glottis end (order n + 1) down to the lips; g holds last sample's backward waves.
        double f = x;
        for (int i = n; i >= 0; --i)
        {
            const double back = loss * g[(size_t) i];
            f -= k[(size_t) i] * back;
            g[(size_t) i + 1] = k[(size_t) i] * f + back;
        }
        g[0] = f;
        return f;
    }
    void clear() noexcept { g.fill (0.0); }

private:
    int n;
    double loss = 0.996;
    std::array<double, maxSections + 1> k {};
    std::array<double, maxSections + 2> g {};
};

/** Log-area shapes of three cosine modes along the tract (glottis at x = 0, lips at x = 1), and
    the lip opening. */
struct Shape
{
    double c1, c2, c3, lips;
};
constexpr Shape vowels[] = {
    { -0.9, 0.2, -0.3, 1.6 }, // open back, "a": narrow pharynx, wide mouth
    { 0.9, -0.6, 0.2, 1.0 },  // close front, "i": wide pharynx, narrow palate
    { 0.4, 0.7, 0.2, 0.25 },  // close back rounded, "u"
    { 0.5, -0.3, 0.1, 1.0 },  // mid front, "e"
    { -0.3, 0.6, 0.0, 0.5 },  // mid back rounded, "o"
    { 0.0, 0.0, 0.0, 1.0 },   // neutral
    { -0.5, -0.2, 0.0, 1.3 }, // open front, "ae"
};
constexpr Shape atRest { -0.15, 0.05, 0.0, 1.8 }; // open mouth, tongue low: the tract breathing in

void areasOf (const Shape& s, int n, double* out) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const double x = 1.0 - (i + 0.5) / n; // out[0] at the lips
        double a = 3.0 * std::exp (s.c1 * std::cos (pi * x) + s.c2 * std::cos (2.0 * pi * x) + s.c3 * std::cos (3.0 * pi * x));
        if (x > 0.92)
            a *= s.lips;
        out[i] = std::max (a, 0.05);
    }
}

void scaleToPeak (std::vector<double>& v, double peakDb)
{
    double p = 1.0e-30;
    for (double x : v)
        p = std::max (p, std::abs (x));
    const double g = std::pow (10.0, peakDb / 20.0) / p;
    for (auto& x : v)
        x *= g;
}

double rmsOf (const std::vector<double>& v, size_t from, size_t to) noexcept
{
    double e = 0.0;
    to = std::min (to, v.size());
    for (size_t i = from; i < to; ++i)
        e += v[i] * v[i];
    return to > from ? std::sqrt (e / (double) (to - from)) : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Speech

enum class Quality
{
    pressed,
    modal,
    breathy,
    whispered
};

struct Speaker
{
    double f0 = 120.0;       // Hz
    int sections = 42;       // tract length
    Quality quality = Quality::modal;
    double openQuotient = 0.6, speedQuotient = 2.0, aspiration = 0.02;
};

Speaker makeSpeaker (Rng& rng)
{
    Speaker s;
    s.f0 = 70.0 * std::pow (400.0 / 70.0, rng.uniform());
    // Higher voices come mostly with shorter tracts.
    const double shortness = std::clamp (std::log (s.f0 / 70.0) / std::log (400.0 / 70.0) + rng.range (-0.25, 0.25), 0.0, 1.0);
    s.sections = (int) std::lround (44.0 - 14.0 * shortness);
    const double q = rng.uniform();
    s.quality = q < 0.2 ? Quality::pressed : q < 0.65 ? Quality::modal : q < 0.93 ? Quality::breathy : Quality::whispered;
    switch (s.quality)
    {
        case Quality::pressed: s.openQuotient = rng.range (0.3, 0.45); s.speedQuotient = rng.range (2.5, 4.0); s.aspiration = 0.01; break;
        case Quality::modal: s.openQuotient = rng.range (0.5, 0.65); s.speedQuotient = rng.range (1.8, 3.0); s.aspiration = 0.03; break;
        case Quality::breathy: s.openQuotient = rng.range (0.7, 0.9); s.speedQuotient = rng.range (1.1, 1.8); s.aspiration = rng.range (0.15, 0.4); break;
        case Quality::whispered: s.openQuotient = 1.0; s.speedQuotient = 1.0; s.aspiration = 1.0; break;
    }
    return s;
}

enum class Sound
{
    vowel,
    fricative, // s, sh, f, z, v
    h,
    plosive, // closure, burst, aspiration
    nasal,
    gap // a short silence between words
};

struct Segment
{
    Sound sound = Sound::vowel;
    size_t start = 0, end = 0;
    int vowel = 5;              // the tract's shape (for consonants: the next vowel's)
    bool voiced = true;
    char place = 's';           // fricatives: s, x (sh), f; plosives: p, t, k; nasals: m, n
    double stress = 1.0;
};

/** Syllables of words of a phrase, with their durations in samples. */
std::vector<Segment> planPhrase (Rng& rng, size_t& length)
{
    std::vector<Segment> segs;
    size_t t = 0;
    const auto add = [&] (Sound sound, double seconds, int vowel, bool voiced, char place, double stress = 1.0) {
        const auto n = (size_t) (seconds * rate);
        segs.push_back ({ sound, t, t + n, vowel, voiced, place, stress });
        t += n;
    };
    const int words = 2 + rng.pick (6);
    for (int w = 0; w < words; ++w)
    {
        if (w > 0 && rng.chance (0.25))
            add (Sound::gap, rng.range (0.04, 0.2), 5, false, ' ');
        const int syllables = 1 + rng.pick (3);
        const int stressed = rng.pick (syllables);
        for (int s = 0; s < syllables; ++s)
        {
            const int vowel = rng.pick ((int) std::size (vowels));
            const double stress = s == stressed ? rng.range (1.0, 1.4) : rng.range (0.6, 0.9);
            const auto consonant = [&] (bool onset) {
                const int c = rng.pick (onset ? 14 : 8);
                static const char* const fricatives = "sxfzv";
                switch (c)
                {
                    case 0: case 1: case 2: case 3: case 4:
                        add (Sound::fricative, rng.range (0.07, 0.16), vowel, c >= 3, fricatives[c]);
                        break;
                    case 5: case 6: case 7: case 8: case 9: case 10:
                    {
                        static const char places[] = { 'p', 't', 'k' };
                        add (Sound::plosive, rng.range (0.06, 0.13), vowel, c >= 8, places[(c - 5) % 3]);
                        break;
                    }
                    case 11: case 12:
                        add (Sound::nasal, rng.range (0.05, 0.1), vowel, true, c == 11 ? 'm' : 'n');
                        break;
                    default:
                        add (Sound::h, rng.range (0.05, 0.1), vowel, false, 'h');
                        break;
                }
            };
            if (rng.chance (0.7))
                consonant (true);
            add (Sound::vowel, rng.range (0.06, 0.16) * (0.6 + stress * 0.6), vowel, true, ' ', stress);
            if (rng.chance (0.35))
                consonant (false);
        }
    }
    length = t + (size_t) (0.03 * rate); // the last sound's decay
    return segs;
}

/** One phrase by a speaker, its sample peak at peakDb. */
std::vector<double> renderPhrase (Rng& rng, const Speaker& sp, double peakDb)
{
    size_t length = 0;
    auto segs = planPhrase (rng, length);
    const bool question = rng.chance (0.15);

    // Control tracks, smoothed over about 5 ms.
    std::vector<double> voice (length, 0.0), asp (length, 0.0), f0 (length, sp.f0);
    std::vector<int> shape (length, 5);
    const double decline = rng.range (0.1, 0.35);
    for (const auto& s : segs)
        for (size_t i = s.start; i < s.end; ++i)
        {
            const double x = (double) i / (double) length;
            double octaves = decline * (0.5 - x) + (question && x > 0.8 ? (x - 0.8) * 2.5 : 0.0);
            if (s.sound == Sound::vowel)
            {
                const double mid = 0.5 * (double) (s.start + s.end), half = 0.5 * (double) (s.end - s.start);
                octaves += (s.stress - 1.0) * 0.5 * std::exp (-std::pow ((i - mid) / (half + 1.0), 2.0));
            }
            f0[i] = sp.f0 * std::pow (2.0, octaves);
            shape[i] = s.vowel;
            const bool whisper = sp.quality == Quality::whispered;
            switch (s.sound)
            {
                case Sound::vowel: voice[i] = whisper ? 0.0 : s.stress; asp[i] = sp.aspiration * s.stress; break;
                case Sound::fricative: voice[i] = s.voiced && ! whisper ? 0.35 : 0.0; asp[i] = 0.0; break;
                case Sound::h: voice[i] = 0.0; asp[i] = 0.35; break;
                case Sound::plosive:
                {
                    // Closure (a voice bar if voiced), then the burst; voiceless ones aspirate.
                    const double u = (double) (i - s.start) / (double) (s.end - s.start);
                    voice[i] = s.voiced && ! whisper && u < 0.7 ? 0.08 : 0.0;
                    asp[i] = ! s.voiced && u > 0.75 ? 0.3 : 0.0;
                    break;
                }
                case Sound::nasal: voice[i] = 0.0; asp[i] = 0.0; break;
                case Sound::gap: voice[i] = asp[i] = 0.0; break;
            }
        }

    // The glottal source: a Rosenberg flow pulse per period; its derivative carries the radiation.
    std::vector<double> source (length, 0.0), nasalSource (length, 0.0);
    {
        double phase = 0.0, period = 1.0, shimmer = 1.0, last = 0.0, v = 0.0, a = 0.0, nv = 0.0;
        const double smooth = 1.0 - std::exp (-1.0 / (0.005 * rate));
        Rng noise = rng.fork();
        for (size_t i = 0; i < length; ++i)
        {
            if (phase >= period || i == 0)
            {
                phase = i == 0 ? 0.0 : phase - period;
                period = rate / f0[i] * (1.0 + 0.01 * noise.gauss());
                shimmer = 1.0 + 0.05 * noise.gauss();
            }
            const double tp = sp.openQuotient * period * sp.speedQuotient / (1.0 + sp.speedQuotient);
            const double tn = sp.openQuotient * period - tp;
            double flow = 0.0;
            if (phase < tp)
                flow = 0.5 * (1.0 - std::cos (pi * phase / tp));
            else if (phase < tp + tn)
                flow = std::cos (0.5 * pi * (phase - tp) / tn);
            phase += 1.0;
            const double d = (flow - last) * shimmer;
            last = flow;
            v += smooth * (voice[i] - v);
            a += smooth * (asp[i] - a);
            // Aspiration rides the flow: louder while the glottis is open.
            const double turbulence = noise.gauss() * 0.05 * a * (sp.quality == Quality::whispered ? 1.0 : 0.4 + flow);
            bool inNasal = false;
            for (const auto& s : segs)
                if (i >= s.start && i < s.end)
                {
                    inNasal = s.sound == Sound::nasal;
                    break;
                }
            nv += smooth * ((inNasal && sp.quality != Quality::whispered ? 1.0 : 0.0) - nv);
            source[i] = d * v + turbulence;
            nasalSource[i] = d * nv;
        }
    }

    // The tract, its areas gliding towards each sound's shape.
    std::vector<double> out (length, 0.0);
    {
        Tube tube (sp.sections);
        std::array<double, Tube::maxSections> now {}, target {};
        areasOf (vowels[shape[0]], tube.sections(), now.data());
        const double glide = 1.0 - std::exp (-64.0 / (0.02 * rate));
        for (size_t i = 0; i < length; ++i)
        {
            if (i % 64 == 0)
            {
                areasOf (vowels[shape[i]], tube.sections(), target.data());
                for (int j = 0; j < tube.sections(); ++j)
                    now[(size_t) j] = std::exp (std::log (now[(size_t) j]) + glide * (std::log (target[(size_t) j]) - std::log (now[(size_t) j])));
                tube.setAreas (now.data(), -0.7, 0.85);
            }
            out[i] = tube (source[i]);
        }
    }

    // Sounds made in front of the tract, each at a level relative to the phrase's vowels.
    double vowelRms = 0.0;
    {
        double e = 0.0;
        size_t n = 0;
        for (const auto& s : segs)
            if (s.sound == Sound::vowel)
            {
                const double r = rmsOf (out, s.start, s.end);
                e += r * r * (double) (s.end - s.start);
                n += s.end - s.start;
            }
        vowelRms = n > 0 ? std::sqrt (e / (double) n) : rmsOf (out, 0, length);
    }
    Rng noise = rng.fork();
    for (const auto& s : segs)
    {
        const size_t n = s.end - s.start;
        std::vector<double> part (n + (size_t) (0.02 * rate), 0.0);
        double level = 0.0;
        size_t from = 0;
        if (s.sound == Sound::fricative)
        {
            Biquad a, b;
            switch (s.place)
            {
                case 's': case 'z': a = Biquad::make (Biquad::bandPass, noise.range (5500.0, 8000.0), 1.3); b = Biquad::make (Biquad::highPass, 3500.0, 0.7); level = 0.5; break;
                case 'x': a = Biquad::make (Biquad::bandPass, noise.range (2700.0, 3800.0), 1.6); b = Biquad::make (Biquad::highPass, 1800.0, 0.7); level = 0.55; break;
                default: a = Biquad::make (Biquad::highPass, 1200.0, 0.5); b = Biquad::make (Biquad::lowPass, 14000.0, 0.7); level = 0.12; break;
            }
            if (s.voiced)
                level *= 0.4;
            for (size_t i = 0; i < n; ++i)
            {
                const double u = (double) i / (double) n;
                part[i] = b (a (noise.gauss())) * std::sqrt (std::max (0.0, std::sin (pi * u)));
            }
        }
        else if (s.sound == Sound::plosive)
        {
            // The burst at the release, 8-15 ms, its spectrum by place.
            from = (size_t) (0.7 * (double) n);
            const size_t burst = (size_t) (noise.range (0.008, 0.015) * rate);
            Biquad a = s.place == 'p' ? Biquad::make (Biquad::lowPass, 1500.0, 0.6)
                     : s.place == 't' ? Biquad::make (Biquad::bandPass, noise.range (4000.0, 6000.0), 1.0)
                                      : Biquad::make (Biquad::bandPass, noise.range (1800.0, 3000.0), 2.0);
            for (size_t i = 0; i < burst && from + i < part.size(); ++i)
                part[from + i] = a (noise.gauss()) * std::exp (-(double) i / (0.3 * (double) burst));
            level = s.place == 'p' ? 0.35 : 0.5;
            if (s.voiced)
                level *= 0.6;
        }
        else if (s.sound == Sound::nasal)
        {
            // The nasal tract: a strong low resonance, an antiresonance by place, the rest damped.
            Biquad low = Biquad::make (Biquad::bandPass, noise.range (220.0, 300.0), 2.5);
            Biquad high = Biquad::make (Biquad::bandPass, noise.range (2000.0, 2600.0), 4.0);
            Biquad zero = Biquad::make (Biquad::notch, s.place == 'm' ? noise.range (750.0, 1100.0) : noise.range (1400.0, 2000.0), 2.0);
            Biquad damp = Biquad::make (Biquad::lowPass, 3000.0, 0.7);
            for (size_t i = 0; i < part.size() && s.start + i < length; ++i)
            {
                const double x = nasalSource[s.start + i] * 50.0;
                part[i] = damp (zero (low (x) + 0.2 * high (x)));
            }
            level = 0.35;
        }
        else
            continue;
        const double r = rmsOf (part, from, std::max (from + 1, std::min (part.size(), n)));
        if (r <= 0.0)
            continue;
        const double g = level * vowelRms / r;
        for (size_t i = 0; i < part.size() && s.start + i < length; ++i)
            out[s.start + i] += part[i] * g;
    }
    // Each gap between words is silent (the room goes on under it).
    for (const auto& s : segs)
        if (s.sound == Sound::gap)
            for (size_t i = s.start + (size_t) (0.01 * rate); i < s.end; ++i)
                out[i] *= 0.0;
    scaleToPeak (out, peakDb);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Breaths

/** An inhalation: turbulence through the mouth (the tract at rest, plus the teeth) or the nasal
    passage, tilted, under a flow envelope. Sample peak at peakDb. */
std::vector<double> renderBreath (Rng& rng, double seconds, bool nose, double tiltDbPerOctave, int tractSections, double peakDb)
{
    const auto n = (size_t) (seconds * rate);
    std::vector<double> out (n, 0.0);
    Tilt tilt (tiltDbPerOctave);
    // The flow rises, holds and stops sooner than it rose; a slow wobble in it.
    const double rise = rng.range (0.25, 0.5), fall = rng.range (0.15, 0.35), wobbleHz = rng.range (2.0, 6.0), wobblePhase = rng.range (0.0, 2.0 * pi);
    const auto envelope = [&] (double u) {
        const double up = u < rise ? 0.5 * (1.0 - std::cos (pi * u / rise)) : 1.0;
        const double down = u > 1.0 - fall ? 0.5 * (1.0 + std::cos (pi * (u - (1.0 - fall)) / fall)) : 1.0;
        return up * down * (1.0 + 0.15 * std::sin (2.0 * pi * wobbleHz * u * seconds + wobblePhase));
    };
    if (nose)
    {
        // The nasal passage: narrow and lined, resonant low, damped high.
        Biquad r1 = Biquad::make (Biquad::bandPass, rng.range (400.0, 700.0), rng.range (1.5, 3.0));
        Biquad r2 = Biquad::make (Biquad::bandPass, rng.range (1800.0, 2800.0), rng.range (2.0, 4.0));
        Biquad r3 = Biquad::make (Biquad::bandPass, rng.range (3500.0, 5000.0), 3.0);
        Biquad damp = Biquad::make (Biquad::lowPass, rng.range (3000.0, 6000.0), 0.6);
        const double w2 = rng.range (0.2, 0.6), w3 = rng.range (0.05, 0.25), direct = rng.range (0.02, 0.1);
        for (size_t i = 0; i < n; ++i)
        {
            const double x = tilt (rng.gauss());
            out[i] = (damp (r1 (x) + w2 * r2 (x) + w3 * r3 (x)) + direct * x) * envelope ((double) i / (double) n);
        }
    }
    else
    {
        // The tract at rest, mouth open, excited at the glottis; turbulence at the teeth and lips.
        Tube tube (tractSections);
        std::array<double, Tube::maxSections> areas {};
        Shape rest = atRest;
        rest.c1 += rng.range (-0.2, 0.2);
        rest.lips *= rng.range (0.7, 1.3);
        areasOf (rest, tube.sections(), areas.data());
        tube.setAreas (areas.data(), -0.6, 0.5); // the glottis open wide: it reflects less
        Biquad teeth = Biquad::make (Biquad::highPass, rng.range (1500.0, 3000.0), 0.6);
        double tractRms = 0.0, teethRms = 0.0;
        std::vector<double> a (n), b (n);
        for (size_t i = 0; i < n; ++i)
        {
            a[i] = tube (tilt (rng.gauss()));
            b[i] = teeth (rng.gauss());
            tractRms += a[i] * a[i];
            teethRms += b[i] * b[i];
        }
        // The teeth's share against the tract's (0.3 to 4.5: an open mouth hisses mostly at the teeth), then the same tilt over both.
        const double share = 0.3 * std::pow (15.0, rng.uniform()) * std::sqrt (tractRms / std::max (teethRms, 1.0e-30));
        Tilt tilt2 (tiltDbPerOctave);
        for (size_t i = 0; i < n; ++i)
            out[i] = (a[i] + tilt2 (share * b[i])) * envelope ((double) i / (double) n);
    }
    scaleToPeak (out, peakDb);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Rooms

enum class Colour
{
    silence,
    white,
    pink,
    brown,
    hum
};

struct RoomSpan
{
    size_t start = 0;
    Colour colour = Colour::silence;
    double db = -200.0;
};

void renderRoom (Rng& rng, const RoomSpan& r, double* out, size_t n)
{
    if (r.colour == Colour::silence || n == 0)
        return;
    std::vector<double> x (n);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, brown = 0.0;
    const double mains = rng.chance (0.5) ? 50.0 : 60.0, humPhase = rng.range (0.0, 2.0 * pi);
    for (size_t i = 0; i < n; ++i)
    {
        const double w = rng.gauss();
        switch (r.colour)
        {
            case Colour::white: x[i] = w; break;
            case Colour::pink:
                // Pole-zero pink (-3 dB per octave) from seven first-order sections.
                b0 = 0.99886 * b0 + w * 0.0555179;
                b1 = 0.99332 * b1 + w * 0.0750759;
                b2 = 0.96900 * b2 + w * 0.1538520;
                b3 = 0.86650 * b3 + w * 0.3104856;
                b4 = 0.55000 * b4 + w * 0.5329522;
                b5 = -0.7616 * b5 - w * 0.0168980;
                x[i] = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
                b6 = w * 0.115926;
                break;
            case Colour::brown: brown = 0.998 * brown + w; x[i] = brown; break;
            case Colour::hum:
            {
                const double t = (double) i / rate;
                double h = 0.0;
                for (int k = 1; k <= 7; ++k)
                    h += std::sin (2.0 * pi * mains * k * t + humPhase * k) / (double) (k * k);
                x[i] = h + 0.03 * w;
                break;
            }
            case Colour::silence: break;
        }
    }
    std::vector<double> copy (x);
    const double rms = rmsOf (copy, 0, n);
    const double g = std::pow (10.0, r.db / 20.0) / std::max (rms, 1.0e-30);
    for (size_t i = 0; i < n; ++i)
        out[i] += x[i] * g;
}

RoomSpan makeRoomSpan (Rng& rng, size_t start)
{
    const double c = rng.uniform();
    RoomSpan r;
    r.start = start;
    r.colour = c < 0.12 ? Colour::silence : c < 0.35 ? Colour::white : c < 0.6 ? Colour::pink : c < 0.85 ? Colour::brown : Colour::hum;
    r.db = r.colour == Colour::silence ? -200.0 : rng.range (-90.0, -55.0);
    return r;
}
} // namespace

std::vector<float> tiltedNoise (uint64_t seed, size_t length, double dbPerOctave)
{
    Rng rng (seed);
    Tilt tilt (dbPerOctave);
    std::vector<float> out (length);
    for (auto& x : out)
        x = (float) (0.1 * tilt (rng.gauss()));
    return out;
}

Take makeTake (uint64_t seed, const TakeOptions& options)
{
    Rng rng (seed);
    const auto total = (size_t) (options.seconds * rate);
    Take take;
    auto& c = take.corpus;
    std::vector<double> voice;
    voice.reserve (total + (size_t) (10.0 * rate));
    std::vector<RoomSpan> rooms { makeRoomSpan (rng, 0) };

    const auto push = [&] (const std::vector<double>& part, corpus::Kind kind, double peakDb, corpus::BreathKind breathKind = corpus::BreathKind::plain) {
        if (part.empty())
            return;
        const auto start = (int64_t) voice.size();
        voice.insert (voice.end(), part.begin(), part.end());
        c.timeline.push_back ({ start, (int64_t) voice.size(), kind, peakDb, breathKind });
    };
    const auto pause = [&] (double seconds) { push (std::vector<double> ((size_t) (seconds * rate), 0.0), corpus::Kind::pause, -200.0); };

    int speakerPhrases = 0;
    Speaker speaker = makeSpeaker (rng);
    bool first = true;
    while (voice.size() < total)
    {
        if (speakerPhrases >= 4 + rng.pick (5))
        {
            speaker = makeSpeaker (rng);
            speakerPhrases = 0;
        }
        // The room may change at a gap (a spliced take).
        if (! first && rng.chance (0.1))
            rooms.push_back (makeRoomSpan (rng, voice.size()));
        const double roomDb = rooms.back().db;

        // What lies before this phrase.
        const double g = rng.uniform();
        const bool longPause = ! first && g < 0.15;
        const bool breathFirst = first ? rng.chance (0.7) : g < 0.8;
        if (first)
            pause (rng.chance (0.3) ? 0.0 : rng.range (0.1, 1.0));
        else
            pause (longPause ? rng.range (2.0, 5.0) : rng.range (0.15, 1.5) * (breathFirst ? 0.5 : 1.0));

        // The phrase's level, and the breath's under it, kept 18 dB clear of the room.
        const double maxUnder = std::min (options.breathUnderPhraseMaxDb, -6.0 - roomDb - 18.0);
        const double under = rng.range (options.breathUnderPhraseMinDb, std::max (options.breathUnderPhraseMinDb, maxUnder));
        const double phraseDb = rng.range (std::max (-30.0, roomDb + 18.0 + under), -6.0);
        if (breathFirst)
        {
            const bool nose = rng.chance (0.45);
            const double tilt = -12.0 * rng.uniform();
            const double seconds = rng.range (0.1, 0.9);
            Rng breathRng = rng.fork();
            const auto kind = tilt <= -9.0 ? corpus::BreathKind::dark : nose ? corpus::BreathKind::nose : corpus::BreathKind::mouth;
            push (renderBreath (breathRng, seconds, nose, tilt, speaker.sections, phraseDb - under), corpus::Kind::breath, phraseDb - under, kind);
            take.breaths.push_back ({ c.timeline.size() - 1, tilt, nose, under });
            if (! rng.chance (0.2)) // a fifth lie directly against the onset
                pause (rng.range (0.02, 0.35));
        }
        Rng phraseRng = rng.fork();
        push (renderPhrase (phraseRng, speaker, phraseDb), corpus::Kind::phrase, phraseDb);
        ++speakerPhrases;
        first = false;
    }
    pause (rng.range (0.3, 1.0));

    // The room under everything.
    const size_t length = voice.size();
    std::vector<double> room (length, 0.0);
    for (size_t r = 0; r < rooms.size(); ++r)
    {
        const size_t from = rooms[r].start, to = r + 1 < rooms.size() ? rooms[r + 1].start : length;
        Rng roomRng = rng.fork();
        renderRoom (roomRng, rooms[r], room.data() + from, to - from);
    }
    c.samples.resize (length);
    take.room.resize (length);
    for (size_t i = 0; i < length; ++i)
    {
        take.room[i] = (float) room[i];
        c.samples[i] = (float) (voice[i] + room[i]);
    }
    return take;
}
} // namespace elkmoor::tract
