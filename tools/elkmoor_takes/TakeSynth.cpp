/*
 * Builds labelled test audio from random numbers: takes of speech, breaths and gaps, phrases whose
 * words can end in unvoiced consonants, single breaths and bare room noise. One generator is
 * passed by reference through speak, inhale and ending, so adding, removing or reordering a draw
 * changes what a given seed yields from there on. Parts are made as doubles at a provisional
 * level, brought to their peak by normalisePeak and appended to a mix, while spans record their
 * sample positions. The room is added last, from a generator of its own, so it moves no label and
 * peaks are set before the noise.
 */
#include "TakeSynth.h"

#include <algorithm>
#include <cmath>

namespace elkmoor::takes
{
namespace
{
constexpr double kRate = Take::rate;
constexpr double kTwoPi = 6.283185307179586;

/** PCG32 (O'Neill), one stream. */
struct Pcg
{
    uint64_t s;
    // The seed is multiplied in 64 bits, so distinct seeds give distinct start states. The first
    // output is thrown away because it would come straight from that unmixed state.
    explicit Pcg (uint32_t seed) : s (0x853c49e6748fea9bull + seed * 2654435761ull) { step(); }
    uint32_t step()
    {
        const uint64_t old = s;
        s = old * 6364136223846793005ull + 1442695040888963407ull;
        const auto xs = (uint32_t) (((old >> 18u) ^ old) >> 27u);
        const auto rot = (uint32_t) (old >> 59u);
        // Rotates xs right by rot. The mask keeps the left shift below 32: with rot 0 it becomes a
        // shift by 0 instead of an undefined shift by 32, and the result is xs itself.
        return (xs >> rot) | (xs << ((32 - rot) & 31));
    }
    // The largest step is 4294967295, so the result lies in [0, 1) and never reaches 1; coin (0)
    // is therefore never true and coin (1) always is.
    double unit() { return step() * (1.0 / 4294967296.0); }
    double between (double a, double b) { return a + (b - a) * unit(); }
    double white() { return 2.0 * unit() - 1.0; }
    bool coin (double p) { return unit() < p; }
};

/** Constant-skirt band-pass (bilinear transform), peak gain 1. */
class BandPass
{
public:
    // Frequencies above 0.45 of the rate (19845 Hz) are held there, clear of the half-rate limit.
    // The coefficient of x1 is zero in this design, so run has no such term and keeps x1 only to
    // become x2.
    void set (double hz, double q)
    {
        const double w = kTwoPi * std::min (hz, 0.45 * kRate) / kRate;
        const double alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos (w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double run (double x)
    {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

/** Two-pole resonator of a cascade formant synthesiser (gain 1 at 0 Hz, so that five in a row
    shape the source without burying it). */
class Resonator
{
public:
    // Bandwidth sets the pole radius and hz the pole angle. Taking a as 1 - b - c gives a gain of
    // exactly 1 at 0 Hz for any setting. The past outputs are left alone, so speak can retune the
    // filter while it sounds.
    void set (double hz, double bandwidth)
    {
        const double r = std::exp (-M_PI * bandwidth / kRate);
        c = -r * r;
        b = 2.0 * r * std::cos (kTwoPi * std::min (hz, 0.45 * kRate) / kRate);
        a = 1.0 - b - c;
    }
    double run (double x)
    {
        const double y = a * x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    double a = 1, b = 0, c = 0, y1 = 0, y2 = 0;
};

/** One-pole low-pass by its corner. */
class Smooth
{
public:
    explicit Smooth (double hz = 1000.0) { corner (hz); }
    // The share of the remaining distance that z covers in each sample: a corner of 1000 Hz gives
    // 1 - exp (-0.1425), about 0.133.
    void corner (double hz) { k = 1.0 - std::exp (-kTwoPi * hz / kRate); }
    double run (double x) { return z += k * (x - z); }

private:
    double k = 0.0, z = 0.0;
};

/** A slope of about `dbPerOctave` (0 .. -12) above 300 Hz: a first-order low-pass blended with
    the input, two of them in series for the steeper slopes. */
class Tilt
{
public:
    explicit Tilt (double dbPerOctave) : amount (std::clamp (-dbPerOctave / 12.0, 0.0, 1.0)), a (300.0), b (600.0) {}
    // The blend passes through three fixed points: the input at 0 dB, one stage at -6 and both at
    // -12 dB per octave. A slope of -3 gives amount 0.25, halfway between the input and the first
    // stage; -9 gives 0.75, halfway between the first and the second.
    double run (double x)
    {
        const double one = a.run (x) * 4.0;
        const double two = b.run (one) * 2.0;
        return amount < 0.5 ? x + (one - x) * (amount * 2.0) : one + (two - one) * (amount * 2.0 - 1.0);
    }

private:
    double amount;
    Smooth a, b;
};

double dbToGain (double db) { return std::pow (10.0, db / 20.0); }

// Scales in place so that the largest magnitude equals peakDb, with 0 dB as 1.0. The tiny starting
// peak avoids a division by zero: an all-zero part stays zero and an empty one stays empty.
void normalisePeak (std::vector<double>& x, double peakDb)
{
    double peak = 1e-30;
    for (double v : x)
        peak = std::max (peak, std::abs (v));
    for (double& v : x)
        v *= dbToGain (peakDb) / peak;
}

// The speaker settings speak reads. Pitch is in Hz, formantShift multiplies all five formant
// targets, and openQuotient is the fraction of each pitch period in which the glottis lets air
// through.
struct Voice
{
    double pitch = 120.0;
    double formantShift = 1.0;
    double breathiness = 0.0; // aspiration share
    double openQuotient = 0.6; // pressed voices close early
    bool whispered = false; // turbulence at the glottis in place of its flow
};

// One row per vowel target, holding its five formant frequencies in Hz from low to high. The row
// count is repeated as the modulus 7 where speak picks its targets, so the two must change
// together.
constexpr double kVowels[7][5] = {
    { 750, 1150, 2500, 3500, 4500 }, { 450, 1900, 2550, 3500, 4500 }, { 290, 2250, 2900, 3600, 4600 },
    { 520, 900, 2450, 3400, 4400 },  { 330, 850, 2300, 3300, 4300 },  { 620, 1650, 2450, 3450, 4500 },
    { 480, 1350, 2400, 3400, 4400 },
};

/** A phrase of syllables; `tail` receives the last sample's envelope for the labels. */
std::vector<double> speak (Pcg& rng, const Voice& voice, double seconds)
{
    std::vector<double> y;
    y.reserve ((size_t) (seconds * kRate) + 4096);
    // Resonators, pulse phase and the last source value live outside the syllable loop, so each
    // vowel carries on from the state the previous one left.
    Resonator formant[5];
    double phase = 0.0, f0 = voice.pitch, radiationLast = 0.0;
    const double drift = rng.between (0.5, 3.0);
    // Length is tested only between syllables and a syllable is always finished, so the result can
    // run past the request, by up to about half a second.
    while ((double) y.size() < seconds * kRate)
    {
        // Consonant onset.
        const double c = rng.unit();
        const double consonantGain = rng.between (0.03, 0.25);
        // A quarter of syllables open with a hiss, a fifth with a stop, and the remaining 55 % go
        // straight into the vowel.
        if (c < 0.25)
        {
            BandPass hiss;
            hiss.set (rng.between (3500, 8500), rng.between (1.0, 3.0));
            const auto n = (size_t) (rng.between (0.05, 0.16) * kRate);
            for (size_t i = 0; i < n; ++i)
                y.push_back (consonantGain * hiss.run (rng.white()) * std::sin (M_PI * (double) i / (double) n));
        }
        else if (c < 0.45)
        {
            y.insert (y.end(), (size_t) (rng.between (0.02, 0.07) * kRate), 0.0);
            BandPass burst;
            burst.set (rng.between (1000, 4500), 0.8);
            const auto n = (size_t) (rng.between (0.008, 0.03) * kRate);
            for (size_t i = 0; i < n; ++i)
                y.push_back (2.0 * consonantGain * burst.run (rng.white()) * std::exp (-4.0 * (double) i / (double) n));
        }

        // The vowel, gliding from one target to the next; nasals murmur at its start.
        const double* from = kVowels[rng.step() % 7];
        const double* to = kVowels[rng.step() % 7];
        const auto n = (size_t) (rng.between (0.08, 0.35) * kRate);
        const double level = dbToGain (-rng.between (0.0, 15.0));
        const bool nasal = rng.coin (0.2);
        Smooth murmur (400.0);
        for (size_t i = 0; i < n; ++i)
        {
            const double t = (double) i / (double) n;
            // Retuning every 64 samples, about 1.5 ms, follows the glide without computing
            // exponentials and cosines per sample. It also happens at i = 0, before the resonators
            // first run for this vowel.
            if (i % 64 == 0)
                for (int k = 0; k < 5; ++k)
                {
                    const double hz = (from[k] + (to[k] - from[k]) * t) * voice.formantShift;
                    // Bandwidth grows with frequency but the divisor grows with k: 750 Hz on the
                    // first formant gets 125 Hz, 4500 Hz on the fifth gets about 321 Hz.
                    formant[k].set (hz, hz / (6.0 + 2.0 * k));
                }
            // The drift is clocked by the phrase's length so far, consonants included, so pitch
            // does not restart with each vowel. It swings 4 % either way: 120 Hz moves between
            // 115.2 and 124.8.
            f0 = voice.pitch * (1.0 + 0.04 * std::sin (kTwoPi * drift * (double) y.size() / kRate));
            phase += f0 / kRate;
            if (phase >= 1.0)
                phase -= 1.0;
            // Rosenberg flow over the open phase, closed after it.
            const double oq = voice.openQuotient;
            double flow = 0.0;
            // With an open quotient of 0.6 the flow rises from 0 to 1 until phase 0.36, falls back
            // to 0 at 0.6 and stays there until the period ends. Both branches give 1 where they
            // meet.
            if (phase < oq * 0.6)
                flow = 0.5 * (1.0 - std::cos (M_PI * phase / (oq * 0.6)));
            else if (phase < oq)
                flow = std::cos (0.5 * M_PI * (phase - oq * 0.6) / (oq * 0.4));
            // Drawn for every sample, even when the voice has no breathiness, so the number of
            // draws does not depend on how the voice is sounded.
            const double noise = rng.white();
            // A whisper sounds the same formants from turbulence at the glottis alone.
            double source = voice.whispered ? 0.5 * noise : flow + voice.breathiness * noise * (0.3 + flow);
            // The difference between neighbouring samples stands for radiation at the lips; it
            // removes any constant flow and lifts high frequencies.
            const double radiated = source - radiationLast;
            radiationLast = source;
            double s = radiated * 20.0;
            for (auto& f : formant)
                s = f.run (s);
            // Over the first 30 % of a nasal vowel the murmur fades out as the formants fade in;
            // at t = 0.15 each has half the weight.
            if (nasal && t < 0.3)
                s = s * (t / 0.3) + murmur.run (radiated * 30.0) * (1.0 - t / 0.3);
            // Starts at 0.2, peaks near 0.92 around t = 0.385, and from t = 0.77 only the second
            // term is left, running from 0.046 to 0 at the vowel's end.
            const double swell = std::sin (M_PI * std::min (1.0, t * 1.3)) * 0.8 + 0.2 * (1.0 - t);
            y.push_back (s * level * swell);
        }
    }
    return y;
}

// Any kind other than "nose" or "tilted" is made as a mouth breath; "tilted" shares the mouth
// resonances and differs only by its steeper slope. The level is arbitrary, so callers follow with
// normalisePeak.
std::vector<double> inhale (Pcg& rng, const std::string& kind, double seconds)
{
    const auto n = (size_t) (seconds * kRate);
    const double slope = kind == "tilted" ? -rng.between (9.0, 12.0) : kind == "nose" ? -rng.between (3.0, 9.0) : -rng.between (0.0, 4.0);
    Tilt tilt (slope);
    BandPass a, b;
    Smooth dark (rng.between (1500.0, 3000.0));
    if (kind == "nose")
    {
        a.set (rng.between (250.0, 600.0), 2.0);
        b.set (rng.between (900.0, 1400.0), 3.0);
    }
    else
    {
        a.set (rng.between (1000.0, 2500.0), 1.2);
        b.set (rng.between (3500.0, 5000.0), 1.5);
    }
    const double attack = rng.between (0.1, 0.3);
    std::vector<double> y (n);
    for (size_t i = 0; i < n; ++i)
    {
        const double t = (double) i / (double) n;
        // A quarter sine up to 1 over the attack, then a falling power curve that ends near 0.
        // With an attack of 0.2, t = 0.6 is halfway down the release and gives 0.5 to the power
        // 1.5, about 0.35.
        const double shape = t < attack ? std::sin (0.5 * M_PI * t / attack) : std::pow (1.0 - (t - attack) / (1.0 - attack), 1.5);
        const double w = tilt.run (rng.white());
        const double v = kind == "nose" ? dark.run (a.run (w) + 0.4 * b.run (w)) : a.run (w) + 0.5 * b.run (w) + 0.2 * w;
        y[i] = v * shape;
    }
    return y;
}

class Room
{
public:
    // The factor 3.5 belongs to the pink filter's scaling; the white and brown branches divide it
    // out again. The hum is scaled from the same gain, so it keeps it.
    Room (uint32_t seed, double levelDb, bool hum, Floor c = Floor::pink)
        : rng (seed), gain (dbToGain (levelDb) * 3.5), withHum (hum), colour (c)
    {
        // Drawn whether or not hum is wanted, so a seed gives the same noise with hum and without.
        mains = rng.coin (0.5) ? 50.0 : 60.0;
    }
    double next()
    {
        const double w = rng.white(); // RMS 1/sqrt(3)
        double v;
        if (colour == Floor::white)
            v = w * 1.7320508 * gain / 3.5;
        else if (colour == Floor::brown)
        {
            // Leaky integration: -6 dB per octave above about 35 Hz, unit RMS.
            p0 = 0.995 * p0 + w * 0.1730;
            // Noise of variance 1/3 scaled by 0.1730 and leaked by 0.995 settles at 0.00998 /
            // 0.009975, a variance of about 1, so only the level remains to be applied.
            v = p0 * gain / 3.5;
        }
        else
        {
            // Pink by three first-order sections (Kellet's economy filter).
            p0 = 0.99765 * p0 + w * 0.0990460;
            p1 = 0.96300 * p1 + w * 0.2965164;
            p2 = 0.57000 * p2 + w * 1.0526913;
            v = (p0 + p1 + p2 + w * 0.1848) * 0.11 * gain;
        }
        if (withHum)
        {
            // The fundamental's amplitude is 0.3 * 3.5 = 1.05 times the requested level, and
            // harmonic h has 1/h of that.
            const double t = (double) (count++) / kRate;
            for (int h = 1; h <= 4; ++h)
                v += gain * 0.3 / h * std::sin (kTwoPi * mains * h * t);
        }
        return v;
    }

private:
    Pcg rng;
    double gain;
    bool withHum;
    Floor colour;
    double mains = 50.0;
    double p0 = 0, p1 = 0, p2 = 0;
    int64_t count = 0;
};
} // namespace

Take synthesiseTake (uint32_t seed, double seconds)
{
    Pcg rng (seed);
    Take take;
    std::vector<double> mix;
    // Appends a part and labels it. Neighbouring parts of one type merge into one span, as the
    // opening gap does with the gap before the first breath; breaths are kept apart so that each
    // keeps its own kind.
    const auto add = [&] (const std::vector<double>& part, Span::Type type, const std::string& kind = {}) {
        const auto begin = (int64_t) mix.size();
        mix.insert (mix.end(), part.begin(), part.end());
        if (! take.spans.empty() && take.spans.back().type == type && type != Span::Type::breath)
            take.spans.back().end = (int64_t) mix.size();
        else
            take.spans.push_back ({ begin, (int64_t) mix.size(), type, kind });
    };
    const auto quiet = [&] (double s) { add (std::vector<double> ((size_t) (s * kRate), 0.0), Span::Type::gap); };

    // The room's level is chosen first: a breath lies at least 12 dB over it, and the phrases
    // at least 30 dB.
    const double roomPick = rng.unit();
    // 15 % of takes get no room, marked by -200 dB, which also makes the room limits below
    // ineffective. Of the rest, picks above 0.75 add hum.
    const double roomDb = roomPick > 0.15 ? -rng.between (58.0, 80.0) : -200.0;
    const bool hum = roomPick > 0.75;
    const uint32_t roomSeed = rng.step();

    Voice voice;
    quiet (0.4);
    while ((double) mix.size() < seconds * kRate)
    {
        // The first pass always draws a voice, as only the opening gap exists by then; later
        // phrases mostly keep the speaker they had.
        if (take.spans.size() < 3 || rng.coin (0.25))
        {
            voice.pitch = rng.coin (0.5) ? rng.between (75.0, 170.0) : rng.between (170.0, 380.0);
            voice.formantShift = voice.pitch > 170.0 ? rng.between (1.05, 1.25) : rng.between (0.88, 1.05);
            voice.breathiness = rng.coin (0.3) ? rng.between (0.15, 0.5) : rng.between (0.0, 0.05);
            voice.openQuotient = rng.coin (0.3) ? rng.between (0.35, 0.45) : rng.between (0.55, 0.75);
        }
        // In a room at -58 dB a phrase drawn at -34 is raised to -28; in a room at -80 the limit
        // is -50 and changes nothing.
        const double phrasePeak = std::max (-rng.between (8.0, 34.0), roomDb + 30.0);
        // The gap: sometimes a breath right against the phrase, sometimes none.
        const double g = rng.unit();
        if (g < 0.8)
        {
            quiet (rng.coin (0.2) ? 0.0 : rng.between (0.05, 0.4));
            const double u = rng.unit();
            const std::string kind = u < 0.4 ? "mouth" : u < 0.75 ? "nose" : "tilted";
            auto b = inhale (rng, kind, rng.between (0.12, 0.9));
            // For a phrase at -28 over a room at -58, a draw of 40 dB under would put the breath
            // at -68, so it is raised to -46. The limits cannot conflict: a phrase is at least 30
            // dB over the room, so the cap of 10 dB under it still lies 20 dB over the room.
            normalisePeak (b, std::min (phrasePeak - 10.0, std::max (phrasePeak - rng.between (10.0, 40.0), roomDb + 12.0)));
            add (b, Span::Type::breath, kind);
            quiet (rng.coin (0.3) ? 0.0 : rng.between (0.03, 0.3));
        }
        else
        {
            quiet (rng.between (0.3, 1.5));
        }
        auto p = speak (rng, voice, rng.between (0.8, 4.0));
        normalisePeak (p, phrasePeak);
        add (p, Span::Type::speech);
    }
    quiet (0.6);

    // The room under everything, one floor per take.
    if (roomDb > -150.0)
    {
        Room room (roomSeed, roomDb, hum);
        for (double& v : mix)
            v += room.next();
    }
    take.audio.assign (mix.begin(), mix.end());
    // Spans of zero length (a gap left out) are dropped.
    take.spans.erase (std::remove_if (take.spans.begin(), take.spans.end(), [] (const Span& s) { return s.end <= s.begin; }),
                      take.spans.end());
    return take;
}

namespace
{
/** A word's last consonant, `vowelPeak` the level of the vowel before it; its samples follow the
    vowel directly. */
std::vector<double> ending (Pcg& rng, int which, double vowelPeak)
{
    std::vector<double> y;
    // Passes the same noise through two bands in parallel and sums them, with a straight rise and
    // a curved fall. Its level is relative to vowelPeak, so the ratio to the vowel survives the
    // later scaling of the whole phrase.
    const auto frication = [&] (double lowHz, double highHz, double seconds, double db) {
        BandPass lo, hi;
        lo.set (lowHz, 1.2);
        hi.set (highHz, 1.5);
        const auto n = (size_t) (seconds * kRate);
        const double g = vowelPeak * dbToGain (db);
        const double rise = rng.between (0.15, 0.4);
        for (size_t i = 0; i < n; ++i)
        {
            const double t = (double) i / (double) n;
            const double shape = t < rise ? t / rise : std::pow (1.0 - (t - rise) / (1.0 - rise), 1.3);
            const double w = rng.white();
            y.push_back (g * shape * (lo.run (w) + hi.run (w)));
        }
    };
    // The silent closure is part of the returned samples, so the caller's ending span begins with
    // 20 to 60 ms of silence for a plain stop.
    const auto release = [&] (double burstHz, double db) {
        y.insert (y.end(), (size_t) (rng.between (0.02, 0.06) * kRate), 0.0); // the closure
        BandPass burst, breathy;
        burst.set (burstHz, 1.0);
        breathy.set (rng.between (1200.0, 2500.0), 0.5);
        // A released final stop is aspirated for up to a fifth of a second: turbulence much like
        // a breath's, which fades into the pause.
        const auto n = (size_t) (rng.between (0.05, 0.2) * kRate);
        const double g = vowelPeak * dbToGain (db);
        const double burstLength = rng.between (0.005, 0.015) * kRate;
        const double aspiration = rng.between (0.3, 1.0);
        for (size_t i = 0; i < n; ++i)
        {
            const double t = (double) i;
            const double w = rng.white();
            const double fade = std::pow (1.0 - t / (double) n, 1.5);
            // After the first 5 to 15 ms the burst drops from double strength to at most half and
            // fades out, while the aspiration fades over the whole release.
            const double b = t < burstLength ? 2.0 * burst.run (w) : burst.run (w) * fade * 0.5;
            y.push_back (g * (b + aspiration * breathy.run (w) * fade));
        }
    };
    switch (which)
    {
        case 0: release (rng.between (3500.0, 6000.0), -rng.between (6.0, 18.0)); break;  // t
        case 1: release (rng.between (1500.0, 3000.0), -rng.between (6.0, 18.0)); break;  // k
        case 2: release (rng.between (600.0, 1500.0), -rng.between (10.0, 22.0)); break;  // p
        case 3: frication (rng.between (4000.0, 5500.0), rng.between (6500.0, 9000.0), rng.between (0.08, 0.25), -rng.between (6.0, 16.0)); break; // s
        case 4: frication (rng.between (1500.0, 3000.0), rng.between (5000.0, 8000.0), rng.between (0.08, 0.22), -rng.between (10.0, 20.0)); break; // f
        case 5: // ft
            frication (rng.between (1500.0, 3000.0), rng.between (5000.0, 8000.0), rng.between (0.05, 0.12), -rng.between (14.0, 24.0));
            release (rng.between (3500.0, 6000.0), -rng.between (8.0, 20.0));
            break;
        default: // st
            frication (rng.between (4000.0, 5500.0), rng.between (6500.0, 9000.0), rng.between (0.06, 0.15), -rng.between (6.0, 16.0));
            release (rng.between (3500.0, 6000.0), -rng.between (8.0, 20.0));
            break;
    }
    return y;
}
} // namespace

// Builds each phrase in a buffer of its own with offsets from the phrase's start, scales it as a
// whole, then appends it and shifts the offsets by its position in the mix.
Take synthesiseWordEndings (uint32_t seed, double seconds, double phrasePeakDb, double floorDb, Floor floor, double whisperedShare)
{
    Pcg rng (seed * 7919u + 17u);
    Take take;
    std::vector<double> mix;
    const auto gap = [&] (double s) {
        const auto begin = (int64_t) mix.size();
        mix.insert (mix.end(), (size_t) (s * kRate), 0.0);
        take.spans.push_back ({ begin, (int64_t) mix.size(), Span::Type::gap, {} });
    };
    const uint32_t roomSeed = rng.step();
    Voice voice;
    gap (0.5);
    while ((double) mix.size() < seconds * kRate)
    {
        if (take.spans.size() < 2 || rng.coin (0.3))
        {
            voice.pitch = rng.coin (0.5) ? rng.between (80.0, 170.0) : rng.between (170.0, 320.0);
            voice.formantShift = voice.pitch > 170.0 ? rng.between (1.05, 1.2) : rng.between (0.9, 1.05);
            voice.breathiness = rng.coin (0.25) ? rng.between (0.1, 0.3) : rng.between (0.0, 0.05);
            voice.openQuotient = rng.between (0.5, 0.7);
        }
        if (whisperedShare > 0.0) // drawn only when asked, so that other takes stay as they were
            voice.whispered = rng.coin (whisperedShare);
        // The phrase's words, each a part of its own; the endings are placed as they come.
        std::vector<double> phrase;
        std::vector<std::pair<int64_t, int64_t>> endings, words;
        const int wordCount = 2 + (int) (rng.step() % 4);
        for (int w = 0; w < wordCount; ++w)
        {
            const auto wordStart = (int64_t) phrase.size();
            auto body = speak (rng, voice, rng.between (0.12, 0.5));
            double peak = 1e-30;
            for (double v : body)
                peak = std::max (peak, std::abs (v));
            phrase.insert (phrase.end(), body.begin(), body.end());
            const bool last = w == wordCount - 1;
            // The last word always gets an ending, so every phrase runs from a consonant into the
            // pause; other words get one 60 % of the time.
            if (last || rng.coin (0.6))
            {
                const auto from = (int64_t) phrase.size();
                const auto tail = ending (rng, (int) (rng.step() % 7), peak);
                phrase.insert (phrase.end(), tail.begin(), tail.end());
                endings.push_back ({ from, (int64_t) phrase.size() });
            }
            words.push_back ({ wordStart, (int64_t) phrase.size() });
            if (! last)
                phrase.insert (phrase.end(), (size_t) (rng.between (0.0, 0.25) * kRate), 0.0);
        }
        // Words and endings are scaled together, keeping their balance. A phrasePeakDb of -6 with
        // a draw of +4 would reach -2 and is held at -4.
        normalisePeak (phrase, std::min (-4.0, phrasePeakDb + rng.between (-4.0, 4.0)));

        // Spans: the words' speech (their endings apart) and the gaps between them.
        const auto at = (int64_t) mix.size();
        mix.insert (mix.end(), phrase.begin(), phrase.end());
        int64_t cursor = 0;
        size_t e = 0;
        for (const auto& [ws, we] : words)
        {
            if (ws > cursor)
                take.spans.push_back ({ at + cursor, at + ws, Span::Type::gap, {} });
            cursor = ws;
            // Endings are stored in word order, so e moves on through the words without
            // restarting. For a word [0, 30000) ending from 24000, this writes speech [0, 24000)
            // and an ending [24000, 30000), leaving nothing for the remainder below. Adjacent
            // speech spans stay separate here.
            for (; e < endings.size() && endings[e].first < we; ++e)
            {
                take.spans.push_back ({ at + cursor, at + endings[e].first, Span::Type::speech, {} });
                take.spans.push_back ({ at + endings[e].first, at + endings[e].second, Span::Type::speech, {}, true });
                cursor = endings[e].second;
            }
            if (we > cursor)
                take.spans.push_back ({ at + cursor, at + we, Span::Type::speech, {} });
            cursor = we;
        }
        gap (rng.between (0.4, 1.5));
    }

    if (floorDb > -150.0)
    {
        Room room (roomSeed, floorDb, false, floor);
        for (double& v : mix)
            v += room.next();
    }
    take.audio.assign (mix.begin(), mix.end());
    take.spans.erase (std::remove_if (take.spans.begin(), take.spans.end(), [] (const Span& s) { return s.end <= s.begin; }),
                      take.spans.end());
    return take;
}

std::vector<float> breathOnly (uint32_t seed, const std::string& kind, double seconds, double peakDb)
{
    Pcg rng (seed);
    auto b = inhale (rng, kind, seconds);
    normalisePeak (b, peakDb);
    // Braces with two iterators of double select the range constructor, which narrows each sample
    // to float.
    return { b.begin(), b.end() };
}

std::vector<float> roomOnly (uint32_t seed, double seconds, double levelDb, bool hum, Floor colour)
{
    Room room (seed, levelDb, hum, colour);
    std::vector<float> x ((size_t) (seconds * kRate));
    for (auto& v : x)
        v = (float) room.next();
    return x;
}
} // namespace elkmoor::takes
