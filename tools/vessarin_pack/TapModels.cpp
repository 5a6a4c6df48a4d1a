#include "TapModels.h"

#include "Random.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vessarin::pack
{
namespace
{
constexpr double ln1000 = 6.907755278982137; // amplitude falls by 60 dB over exp(-ln1000)

// Arrivals per second below which the diffuse continuation is spread over more, weaker arrivals:
// an early field dense enough that no 10 ms stretch of it is empty.
constexpr double diffuseFloorPerSecond = 2500.0;

// The early field's own envelope: it decays at this rate (dB/s, a 0.2 s room) from its first
// arrival, whatever time the set was made for, so the tail network alone carries the set decay
// time, and it has faded out by `earlyEndMs` at the latest.
constexpr double earlyDecayDbPerS = 300.0;
constexpr double earlyEndMs = 250.0;
constexpr double headTypeEarlyEndMs = 150.0;
constexpr double earlyBinMs = 2.0;

/** One arrival at the microphone pair: time, signed amplitude and unit direction it comes from. */
struct Reflection
{
    double t;     // s
    double a;
    double ux, uy, uz;
};

/** Shoebox geometry of a room type at size 100 and its wall colouring. */
struct Room
{
    double dims[3];          // m
    double lowLiftDb;        // low-frequency build-up of hard, heavy walls
    double wallLossDb8k;     // high-frequency loss per wall reflection at 8 kHz
};

Room roomFor (const std::string& type)
{
    if (type == "Room")    return { { 9.0, 7.0, 3.2 }, 0.0, 0.8 };
    if (type == "Chamber") return { { 14.0, 9.0, 5.0 }, 0.5, 0.6 };
    if (type == "Hall1")   return { { 38.0, 24.0, 15.0 }, 0.5, 0.9 };
    if (type == "Hall2")   return { { 30.0, 20.0, 12.0 }, 1.0, 1.1 };
    if (type == "Church")  return { { 60.0, 25.0, 22.0 }, 1.0, 0.5 };
    return { { 20.0, 12.0, 6.0 }, 0.0, 1.0 };
}

bool isRoomType (const std::string& type)
{
    return type == "Room" || type == "Chamber" || type == "Hall1" || type == "Hall2" || type == "Church";
}

/** Microphone spacing per decorrelation step: 0 is a coincident pair, 6 a wide spaced pair. */
double spacingFor (int decorrelation)
{
    static const double m[7] = { 0.0, 0.12, 0.3, 0.6, 1.2, 2.0, 3.0 };
    return m[std::clamp (decorrelation, 0, 6)];
}

void randomDirection (Random& random, double& x, double& y, double& z)
{
    z = random.uniform (-1.0, 1.0);
    const double phi = random.uniform (0.0, 6.283185307179586);
    const double r = std::sqrt (std::max (0.0, 1.0 - z * z));
    x = r * std::cos (phi);
    y = r * std::sin (phi);
}

/** Poisson arrivals between t0 and t1 (s) with rate lambda(t) (1/s), held between `floor` and `cap`;
    each arrival carries a random sign and a Gaussian magnitude of RMS amp(t) * sqrt(lambda/rate), so
    the energy envelope stays that of the physical process when the density is thinned or, where
    the process is sparse, spread over more and weaker arrivals (scattering off the walls' detail). */
void stochastic (Random& random, double t0, double t1, const std::function<double (double)>& lambda,
                 const std::function<double (double)>& amp, double cap, std::vector<Reflection>& out,
                 double floor = 0.0)
{
    double t = t0;
    while (t < t1)
    {
        const double full = std::max (1e-3, lambda (t));
        const double rate = std::min (std::max (full, floor), cap);
        t += -std::log (1.0 - random.uniform()) / rate;
        if (t >= t1)
            break;
        Reflection r;
        r.t = t;
        r.a = amp (t) * std::sqrt (full / rate) * random.normal();
        randomDirection (random, r.ux, r.uy, r.uz);
        out.push_back (r);
    }
}

struct RoomState
{
    double volume = 0, surface = 0, beta = 0, t60 = 0;
};

/** Image sources of a shoebox up to the mixing time, then a stochastic continuation whose density
    grows as 4 pi c^3 t^2 / V and whose level falls at the Eyring rate of the same walls. */
void shoebox (const SetSpec& spec, Random& random, double cap, std::vector<Reflection>& out, RoomState& state)
{
    const Room room = roomFor (spec.type);
    const double k = sizeFactor (spec.size);
    const double L[3] = { room.dims[0] * k, room.dims[1] * k, room.dims[2] * k };
    const double src[3] = { 0.28 * L[0], 0.62 * L[1], 0.42 * L[2] };
    const double mic[3] = { 0.71 * L[0], 0.46 * L[1], 0.38 * L[2] };
    state.volume = L[0] * L[1] * L[2];
    state.surface = 2.0 * (L[0] * L[1] + L[0] * L[2] + L[1] * L[2]);
    // Eyring: T60 = 0.161 V / (-S ln(beta^2)); walls are kept between fully dead and 0.95.
    state.beta = std::clamp (std::exp (-0.0805 * state.volume / (state.surface * spec.time)), 0.3, 0.95);
    state.t60 = 0.161 * state.volume / (-state.surface * std::log (state.beta * state.beta));

    const double lengthS = spec.lengthMs / 1000.0;
    const double dDirect = std::sqrt ((src[0] - mic[0]) * (src[0] - mic[0]) + (src[1] - mic[1]) * (src[1] - mic[1])
                                      + (src[2] - mic[2]) * (src[2] - mic[2]));
    const double mixingS = std::clamp (0.002 * std::sqrt (state.volume), 0.015, std::min (0.12, lengthS));
    const double rMax = dDirect + speedOfSound * mixingS;

    int n[3];
    for (int d = 0; d < 3; ++d)
        n[d] = (int) std::ceil (rMax / L[d]) + 1;
    auto image = [&] (int axis, int u) { return u * L[axis] + ((u & 1) != 0 ? L[axis] - src[axis] : src[axis]); };
    for (int ux = -n[0]; ux <= n[0]; ++ux)
        for (int uy = -n[1]; uy <= n[1]; ++uy)
            for (int uz = -n[2]; uz <= n[2]; ++uz)
            {
                const int order = std::abs (ux) + std::abs (uy) + std::abs (uz);
                if (order == 0)
                    continue;
                const double dx = image (0, ux) - mic[0], dy = image (1, uy) - mic[1], dz = image (2, uz) - mic[2];
                const double r = std::sqrt (dx * dx + dy * dy + dz * dz);
                if (r > rMax)
                    continue;
                Reflection ref;
                ref.t = (r - dDirect) / speedOfSound;
                // First-order reflections off the hard walls keep the sign; later ones have met
                // surfaces of every impedance and phase, so the pressure response mixes signs.
                ref.a = std::pow (state.beta, order) * dDirect / r * (order == 1 ? 1.0 : random.sign());
                ref.ux = dx / r;
                ref.uy = dy / r;
                ref.uz = dz / r;
                out.push_back (ref);
            }

    // Times are counted from the direct sound, which the engine plays dry; the statistics of the
    // continuation run on the absolute travel time.
    const double volume = state.volume;
    const double decay = ln1000 / state.t60;
    const double direct = dDirect / speedOfSound;
    double first = mixingS;
    for (const auto& ref : out)
        first = std::min (first, ref.t);
    stochastic (
        random, first, lengthS,
        [volume, direct] (double t) { return 4.0 * 3.141592653589793 * std::pow (speedOfSound, 3) * (t + direct) * (t + direct) / volume; },
        [dDirect, decay, direct] (double t) { return dDirect / (speedOfSound * (t + direct)) * std::exp (-decay * (t + direct)); }, cap, out,
        diffuseFloorPerSecond);
}

/** Envelope models of the non-room types: density and RMS level over time (s). */
struct Envelope
{
    double t0;
    std::function<double (double)> lambda, level;
};

double smoothStep (double x) { return x <= 0 ? 0 : x >= 1 ? 1 : x * x * (3 - 2 * x); }

Envelope envelopeFor (const SetSpec& spec)
{
    const double k = sizeFactor (spec.size);
    const double T = std::max (0.05, spec.time);
    const std::string& type = spec.type;

    if (spec.kind == SetSpec::Kind::gatedHead)
    {
        // The gate stays open for a time that grows with the decay control, the burst inside it
        // decays at the table's reverberation time, then the gate shuts within 6 ms.
        const double open = 0.040 + 0.240 * std::pow (spec.decayKey / 3.5, 0.8);
        const double density = 7000.0 * (0.4 + k);
        return { 0.0005 + 0.002 * k, [density] (double) { return density; },
                 [open, T] (double t)
                 {
                     const double attack = smoothStep (t / 0.003);
                     const double close = 1.0 - smoothStep ((t - open) / 0.006);
                     return 0.25 * attack * close * std::exp (-ln1000 * t / T);
                 } };
    }
    if (spec.kind == SetSpec::Kind::reverseHead || spec.kind == SetSpec::Kind::reverseReference)
    {
        // A swell that rises at the reverberation time's rate towards 260 ms, then stops.
        const double density = (spec.diffusion >= 50 ? 6000.0 : 700.0) * (0.5 + k);
        return { 0.001 + 0.005 * k, [density] (double) { return density; },
                 [T] (double t)
                 {
                     const double end = 1.0 - smoothStep ((t - 0.260) / 0.010);
                     return 0.3 * end * std::exp (ln1000 * std::min (0.0, t - 0.260) / T);
                 } };
    }
    if (type == "Plate1" || type == "Plate2")
    {
        // A plate's modal density is high from the first millisecond; its level simply decays.
        const double density = 4000.0 * (0.6 + k) * (type == "Plate2" ? 1.3 : 1.0);
        return { 0.0004 + 0.0012 * k, [density] (double t) { return density * (1.0 - std::exp (-t / 0.005)); },
                 [T] (double t) { return 0.3 * std::exp (-ln1000 * t / T); } };
    }
    if (type == "NonLinear")
    {
        const double gate = 0.070 + 0.230 * k;
        const double density = 6000.0 * (0.5 + k);
        return { 0.001 + 0.004 * k, [density] (double) { return density; },
                 [gate] (double t)
                 {
                     const double rise = smoothStep (t / 0.010);
                     const double fall = t < gate ? 1.0 : std::exp (-ln1000 * (t - gate) / 0.024);
                     return 0.3 * rise * fall * (1.0 + 0.15 * std::sin (37.0 * t));
                 } };
    }
    if (type == "Gated")
    {
        const double gate = 0.060 + 0.200 * k;
        return { 0.001 + 0.003 * k, [] (double) { return 5000.0; },
                 [gate] (double t)
                 {
                     const double fall = 1.0 - smoothStep ((t - gate) / 0.008);
                     return 0.3 * smoothStep (t / 0.004) * fall * std::pow (10.0, -3.0 * t / 20.0 / std::max (gate, 1e-3));
                 } };
    }
    if (type == "Reverse")
    {
        const double peak = 0.060 + 0.240 * k;
        const double density = 3000.0 * (0.5 + k);
        return { 0.002 + 0.008 * k, [density] (double) { return density; },
                 [peak] (double t)
                 {
                     const double end = 1.0 - smoothStep ((t - peak) / 0.005);
                     return 0.3 * end * std::exp (ln1000 * std::min (0.0, t - peak) / (1.2 * peak));
                 } };
    }
    // EchoVerb: a faint diffuse bed; its discrete slap echoes are added separately.
    return { 0.002, [] (double) { return 400.0; }, [T] (double t) { return 0.05 * std::exp (-ln1000 * t / T); } };
}

void echoSlaps (const SetSpec& spec, Random& random, std::vector<Reflection>& out)
{
    const double period = 0.015 + 0.070 * sizeFactor (spec.size);
    double level = 0.7;
    for (double t = period; t < spec.lengthMs / 1000.0; t += period, level *= 0.55)
    {
        const int cluster = 5 + (int) (random.uniform() * 10);
        for (int i = 0; i < cluster; ++i)
        {
            Reflection r;
            r.t = t + random.uniform (0.0, 0.003);
            r.a = level / std::sqrt ((double) cluster) * random.normal();
            randomDirection (random, r.ux, r.uy, r.uz);
            out.push_back (r);
        }
    }
}

/** Diffusion spreads every reflection into a cluster of up to six arrivals over a few ms. */
std::vector<Reflection> diffuse (const std::vector<Reflection>& in, double diffusion, double size, Random& random)
{
    const int m = 1 + (int) std::lround (diffusion / 20.0);
    if (m <= 1)
        return in;
    const double width = diffusion / 100.0 * (0.0004 + 0.0020 * sizeFactor (size));
    std::vector<Reflection> out;
    out.reserve (in.size() * (size_t) m);
    for (const auto& r : in)
    {
        std::vector<double> w ((size_t) m);
        double energy = 0;
        for (auto& v : w)
        {
            v = random.uniform (0.3, 1.0);
            energy += v * v;
        }
        for (int i = 0; i < m; ++i)
        {
            Reflection c = r;
            c.t = r.t + (i == 0 ? 0.0 : random.uniform (0.0, width));
            c.a = r.a * w[(size_t) i] / std::sqrt (energy) * (i == 0 ? 1.0 : random.sign());
            out.push_back (c);
        }
    }
    return out;
}

/** A left source heard by a pair of sub-cardioids splayed +-55 degrees: the same-side list is the
    left microphone, the cross list the right one; spacing shifts each arrival by the path
    difference. */
void micPair (const std::vector<Reflection>& reflections, double spacing, double lengthS, TapSet& set)
{
    const double ax = -std::cos (0.96), ay = std::sin (0.96);
    std::vector<std::pair<double, double>> same, cross;
    for (const auto& r : reflections)
    {
        const double shift = r.uy * spacing * 0.5 / speedOfSound;
        const double gl = 0.6 + 0.4 * (r.ux * ax + r.uy * ay);
        const double gr = 0.6 + 0.4 * (r.ux * ax - r.uy * ay);
        const double tl = r.t - shift, tr = r.t + shift;
        if (tl >= 0 && tl < lengthS)
            same.emplace_back (tl * 1000.0, r.a * gl);
        if (tr >= 0 && tr < lengthS)
            cross.emplace_back (tr * 1000.0, r.a * gr);
    }
    auto store = [] (std::vector<std::pair<double, double>>& taps, std::vector<double>& times, std::vector<float>& amps)
    {
        std::stable_sort (taps.begin(), taps.end(), [] (auto& a, auto& b) { return a.first < b.first; });
        for (auto& [t, a] : taps)
        {
            times.push_back (t);
            amps.push_back ((float) a);
        }
    };
    store (same, set.sameTimesMs, set.sameAmps);
    store (cross, set.crossTimesMs, set.crossAmps);
}

double energyMeanTimeMs (const TapSet& set)
{
    double e = 0, et = 0;
    for (size_t i = 0; i < set.sameTimesMs.size(); ++i)
    {
        const double a2 = (double) set.sameAmps[i] * set.sameAmps[i];
        e += a2;
        et += a2 * set.sameTimesMs[i];
    }
    return e > 0 ? et / e : 50.0;
}

/** Band levels (dB) of the arrivals around a time: wall absorption accumulates with the number of
    reflections met, air absorption with the path, and the type has its own tilt. */
std::array<double, bandCount> colour (const SetSpec& spec, double tMs, const RoomState& room, bool cross)
{
    std::array<double, bandCount> shape {};
    const double tS = tMs / 1000.0;
    const bool isRoom = isRoomType (spec.type);
    const Room model = roomFor (spec.type);
    const double reflections = isRoom ? speedOfSound * tS * room.surface / (4.0 * room.volume) : 0.0;
    for (int b = 0; b < bandCount; ++b)
    {
        const double f = bandCentres()[(size_t) b];
        double db = 0;
        if (isRoom)
        {
            // The walls darken each reflection a little; the early field stays nearly as bright as
            // the tail it hands over to (flat at a treble decay of 1), so neither outweighs the
            // other in the middle of the spectrum.
            db += model.lowLiftDb / (1.0 + (f / 180.0) * (f / 180.0));
            db -= 0.3 * model.wallLossDb8k * std::pow (f / 8000.0, 0.9) * std::min (reflections, 6.0);
            db -= 0.0008 * std::pow (f / 1000.0, 1.7) * speedOfSound * tS;
        }
        else if (spec.type == "Plate1" || spec.type == "Plate2")
            db += 1.0 / (1.0 + std::pow (4000.0 / f, 2)) - 3.0 / (1.0 + std::pow (f / 100.0, 2)) - 0.004 * tMs * f / 16000.0;
        else if (spec.type == "EchoVerb")
            db += -6.0 / (1.0 + std::pow (f / 100.0, 2)) - 3.0 / (1.0 + std::pow (6000.0 / f, 2));
        else if (spec.type == "Gated")
            db += 1.0 * std::exp (-std::pow (std::log (f / 400.0), 2)) - 3.0 / (1.0 + std::pow (8000.0 / f, 2));
        else
            db += -2.0 / (1.0 + std::pow (8000.0 / f, 2));
        if (cross)
            db -= 1.5 * f / 16000.0;
        shape[(size_t) b] = std::clamp (db, -40.0, 12.0);
    }
    return shape;
}

std::vector<float> toFloats (const std::array<double, bandCount>& a)
{
    std::vector<float> v;
    for (double x : a)
        v.push_back ((float) x);
    return v;
}

/** Power gain of a band-shape filter on a white tap train at one rate: the mean of 10^(dB/10)
    over 0 .. rate/2, the shape read in log frequency and held beyond its end bands, as the engine
    designs its filters. */
double shapePower (const std::vector<float>& shape, size_t offset, double rate)
{
    constexpr int steps = 4096;
    double sum = 0.0;
    for (int k = 0; k < steps; ++k)
    {
        const double f = (k + 0.5) * 0.5 * rate / steps;
        const double u = std::log2 (f / 1000.0) * 3.0 + 13.0; // band index
        double db;
        if (u <= 0.0)
            db = shape[offset];
        else if (u >= bandCount - 1)
            db = shape[offset + bandCount - 1];
        else
        {
            const auto i = (size_t) u;
            db = shape[offset + i] + (u - (double) i) * (shape[offset + i + 1] - shape[offset + i]);
        }
        sum += std::pow (10.0, db / 10.0);
    }
    return sum / steps;
}

/** The power gain a set's filters give, as the geometric mean over the rates the reverb runs at:
    the shapes keep it within a dB or so between 44.1 and 192 kHz. */
double shapePower (const std::vector<float>& shape, size_t offset = 0)
{
    return std::sqrt (shapePower (shape, offset, 44100.0) * shapePower (shape, offset, 192000.0));
}

/** Power gain of each tap of a list: its segment's filter, crossfaded as the engine weights the
    segments of a segmented set. */
std::vector<double> tapPowers (const std::vector<double>& timesMs, const std::vector<float>& plain,
                               const std::vector<float>& segments, bool segmented)
{
    std::vector<double> p (timesMs.size(), shapePower (plain));
    if (! segmented)
        return p;
    double segmentPower[segmentCount];
    for (int j = 0; j < segmentCount; ++j)
        segmentPower[j] = shapePower (segments, (size_t) (j * bandCount));
    const double bounds[segmentCount + 1] = { 0.0, segmentInnerMs[0], segmentInnerMs[1], 1e9 };
    const double xf = segmentCrossfadeMs;
    for (size_t i = 0; i < timesMs.size(); ++i)
    {
        const double t = timesMs[i];
        double amplitude = 0.0;
        for (int j = 0; j < segmentCount; ++j)
        {
            double w = j == 0 ? 1.0 : std::clamp ((t - (bounds[j] - xf / 2)) / xf, 0.0, 1.0);
            if (j < segmentCount - 1)
                w *= std::clamp ((xf / 2 + bounds[j + 1] - t) / xf, 0.0, 1.0);
            amplitude += w * std::sqrt (segmentPower[j]);
        }
        p[i] = amplitude * amplitude;
    }
    return p;
}

/** Where a set's early field has faded out (ms): before the engine cuts the set (its length less
    20 ms) and by `earlyEndMs` (`headTypeEarlyEndMs` for the reverse and gated types). */
double earlyEndOf (const SetSpec& spec)
{
    // Under a reverse or gated head the early field is a short attack: it ends sooner, and the
    // engine's early convolver has less to do for the two types that also run a head.
    const bool underHead = spec.type == "Reverse" || spec.type == "Gated";
    return std::min (spec.lengthMs - 20.0, underHead ? headTypeEarlyEndMs : earlyEndMs);
}

/** Relative energy density of the early field at t ms: full at the first arrival, then the early
    decay (faster where the set is short) down to 60 dB below its start, and a raised-cosine taper
    to silence below that. */
double earlyEnvelope (double tMs, double startMs, double endMs)
{
    if (tMs < startMs || tMs >= endMs)
        return 0.0;
    const double span = endMs - startMs;
    const double rate = std::max (earlyDecayDbPerS, 60.0 / (0.9 * span / 1000.0));
    const double quietMs = startMs + 60.0 / rate * 1000.0;
    const double x = tMs <= quietMs ? 0.0 : (tMs - quietMs) / std::max (1e-9, endMs - quietMs);
    const double taper = 0.5 + 0.5 * std::cos (3.141592653589793 * x);
    return taper * std::pow (10.0, -rate * (tMs - startMs) / 10000.0);
}

/** Gives a list the early envelope: every `earlyBinMs` of it is scaled to the envelope's energy in
    that stretch, so the field neither steps nor gaps while the arrivals inside a stretch keep their
    relative levels (a strong specular reflection stays strong against the scattered ones). Taps
    from the end on are dropped. */
void shapeToEnvelope (std::vector<double>& times, std::vector<float>& amps, double startMs, double endMs)
{
    const auto bins = (size_t) std::ceil ((endMs - startMs) / earlyBinMs) + 1;
    std::vector<double> energy (bins, 0.0);
    auto binOf = [&] (double t) { return (size_t) std::max (0.0, (t - startMs) / earlyBinMs); };
    for (size_t i = 0; i < times.size(); ++i)
        if (times[i] < endMs)
            energy[binOf (times[i])] += (double) amps[i] * amps[i];
    std::vector<double> keptTimes;
    std::vector<float> keptAmps;
    for (size_t i = 0; i < times.size(); ++i)
    {
        if (times[i] >= endMs)
            continue;
        const auto b = binOf (times[i]);
        const double centre = startMs + ((double) b + 0.5) * earlyBinMs;
        const double target = earlyEnvelope (std::max (startMs, std::min (centre, endMs - 1e-9)), startMs, endMs) * earlyBinMs;
        if (energy[b] <= 0.0 || target <= 0.0)
            continue;
        keptTimes.push_back (times[i]);
        keptAmps.push_back ((float) (amps[i] * std::sqrt (target / energy[b])));
    }
    times = std::move (keptTimes);
    amps = std::move (keptAmps);
}

/** `target` energy through the filters over both lists (the same-side and the cross response of
    a left source: a stereo input's power gain), and a tap sum of exactly 0 in each list so the
    field passes no DC: the sum is taken off every tap in proportion to its size, which keeps
    every sign. */
void normalise (TapSet& set, bool segmented, double target)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 0)
            for (auto* amps : { &set.sameAmps, &set.crossAmps })
            {
                double sum = 0.0, magnitude = 0.0;
                for (const float a : *amps)
                {
                    sum += a;
                    magnitude += std::abs (a);
                }
                const double share = magnitude > 0.0 ? sum / magnitude : 0.0;
                for (auto& a : *amps)
                    a = (float) (a - share * std::abs (a));
            }
        const auto ps = tapPowers (set.sameTimesMs, set.sameShape, set.sameSegments, segmented);
        const auto px = tapPowers (set.crossTimesMs, set.crossShape, set.crossSegments, segmented);
        double e = 0.0;
        for (size_t i = 0; i < ps.size(); ++i)
            e += ps[i] * set.sameAmps[i] * set.sameAmps[i];
        for (size_t i = 0; i < px.size(); ++i)
            e += px[i] * set.crossAmps[i] * set.crossAmps[i];
        const double g = e > 0.0 ? std::sqrt (target / e) : 1.0;
        for (auto* amps : { &set.sameAmps, &set.crossAmps })
            for (auto& a : *amps)
                a = (float) (a * g);
    }
}

TapSet generateBase (const SetSpec& given)
{
    const bool heads = given.kind == SetSpec::Kind::gatedHead || given.kind == SetSpec::Kind::reverseHead
                    || given.kind == SetSpec::Kind::reverseReference;
    // An early field is generated only as far as it sounds.
    SetSpec spec = given;
    if (! heads)
        spec.lengthMs = earlyEndOf (given);
    const double lengthS = spec.lengthMs / 1000.0;
    const int clusterSize = heads ? 1 : 1 + (int) std::lround (spec.diffusion / 20.0);
    // Keep each list below the pack's largest tap count; thin the density cap until it fits.
    double cap = 1400.0 / std::sqrt ((double) clusterSize) / std::max (0.05, lengthS);
    for (int attempt = 0;; ++attempt)
    {
        Random random (Random::seedOf (spec.seedName));
        std::vector<Reflection> reflections;
        RoomState room;
        if (! heads && isRoomType (spec.type))
            shoebox (spec, random, cap, reflections, room);
        else
        {
            const auto env = envelopeFor (spec);
            stochastic (random, env.t0, lengthS, env.lambda, env.level, cap, reflections, heads ? 0.0 : diffuseFloorPerSecond);
            if (spec.type == "EchoVerb")
                echoSlaps (spec, random, reflections);
        }
        if (! heads)
            reflections = diffuse (reflections, spec.diffusion, spec.size, random);

        TapSet set;
        micPair (reflections, spacingFor (spec.decorrelation), lengthS, set);
        const size_t most = std::max (set.sameTimesMs.size(), set.crossTimesMs.size());
        if (most > maxTaps - 100 && attempt < 20)
        {
            cap *= 0.85 * (double) (maxTaps - 100) / (double) most;
            continue;
        }

        if (heads)
        {
            // The right microphone of a head hears the same arrivals with its own signs: a wide
            // head even from a coincident pair.
            Random signs (Random::seedOf (spec.seedName + "/X"));
            for (auto& a : set.crossAmps)
                a = (float) (a * signs.sign());
        }
        else
        {
            double startMs = spec.lengthMs;
            for (const auto* times : { &set.sameTimesMs, &set.crossTimesMs })
                if (! times->empty())
                    startMs = std::min (startMs, times->front());
            shapeToEnvelope (set.sameTimesMs, set.sameAmps, startMs, spec.lengthMs);
            shapeToEnvelope (set.crossTimesMs, set.crossAmps, startMs, spec.lengthMs);
        }

        const double meanMs = energyMeanTimeMs (set);
        set.sameShape = toFloats (colour (spec, meanMs, room, false));
        set.crossShape = toFloats (colour (spec, meanMs, room, true));
        if (spec.segmented)
        {
            const double centres[segmentCount] = { 40.0, 115.0, 0.5 * (150.0 + std::min (spec.lengthMs, 450.0)) };
            for (double c : centres)
            {
                for (float v : toFloats (colour (spec, c, room, false)))
                    set.sameSegments.push_back (v);
                for (float v : toFloats (colour (spec, c, room, true)))
                    set.crossSegments.push_back (v);
            }
        }
        // The own early set of a head preset plays under its head and stays a third of it; a gated
        // head, the loudest burst of the type, carries 0.8 of the unit (the gated tail behind it
        // the rest).
        const bool underHead = spec.kind == SetSpec::Kind::reference && (spec.type == "Reverse" || spec.type == "Gated");
        normalise (set, spec.segmented, underHead ? 0.3 : spec.kind == SetSpec::Kind::gatedHead ? 0.8 : 1.0);
        return set;
    }
}
} // namespace

std::array<double, bandCount> trebleCorrection (const std::string& type, double trebleHz, bool cross)
{
    // The early reflections darken with the damping corner as a first-order roll-off would:
    // a part of the difference between the roll-off at the treble frequency and at 2008 Hz.
    double depth = 0.35;
    if (type == "Room" || type == "Chamber" || type == "Hall1" || type == "Hall2" || type == "Church")
        depth = 0.45;
    else if (type == "Plate1" || type == "Plate2")
        depth = 0.3;
    if (cross)
        depth *= 1.15;
    auto at = [depth, trebleHz] (double f)
    {
        auto tone = [f] (double fc) { return -10.0 * std::log10 (1.0 + (f / fc) * (f / fc)); };
        return depth * (tone (trebleHz) - tone (2008.0));
    };
    // The treble frequency changes the colour, not the level: the correction is offset so that
    // white taps keep their power through it (over 0 .. 22 kHz).
    double power = 0.0;
    constexpr int steps = 2048;
    for (int k = 0; k < steps; ++k)
        power += std::pow (10.0, at ((k + 0.5) * 22050.0 / steps) / 10.0) / steps;
    std::array<double, bandCount> c {};
    for (int b = 0; b < bandCount; ++b)
        c[(size_t) b] = at (bandCentres()[(size_t) b]) - 10.0 * std::log10 (power);
    return c;
}

TapSet generateSet (const SetSpec& spec)
{
    if (spec.kind != SetSpec::Kind::hf)
        return generateBase (spec);

    SetSpec base = spec;
    base.kind = SetSpec::Kind::grid;
    base.name = spec.seedName;
    base.segmented = false;
    TapSet set = generateBase (base);
    const auto cs = trebleCorrection (spec.type, spec.trebleHz, false);
    const auto cx = trebleCorrection (spec.type, spec.trebleHz, true);
    for (int b = 0; b < bandCount; ++b)
    {
        set.sameShape[(size_t) b] = (float) ((double) set.sameShape[(size_t) b] + cs[(size_t) b]);
        set.crossShape[(size_t) b] = (float) ((double) set.crossShape[(size_t) b] + cx[(size_t) b]);
    }
    return set;
}
} // namespace vessarin::pack
