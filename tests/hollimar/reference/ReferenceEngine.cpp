/*
 * Simulates a feedback compressor sample by sample on up to two channels. setSettings() stores
 * clamped targets, prepare() designs the filter stages for the sample rate, clears the state and
 * jumps straight to those targets, and process() then glides towards them. In process() the
 * weighted input, scaled by the gain of the sample before, feeds an envelope; a table turns that
 * into a reduction, and three cells of different speed turn the reduction into the next gain.
 * prepare() has to run before process(), because it sets the table pointer, the coefficients and
 * the cached gains.
 */
#include "tests/hollimar/reference/ReferenceEngine.h"

#include "effects/hollimar/dsp/RateDesign.h"

#include <algorithm>
#include <cmath>

namespace hollimar::reference
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double ln10Over20 = 0.11512925464970229;
constexpr double twentyOverLn10 = 8.685889638065036;

// The gain element's three cells: rise and fall rates (1/s), and the share laws of the reduction.
constexpr double cellRiseRate[3] { 16.721492136063194, 4.4494484229972056, 2.879051792914432 };
// As time constants these rates are 1 / rate: the first cell rises in about 60 ms and falls in 6
// ms, the last rises in about 350 ms and falls in about 2.8 s.
constexpr double cellFallRate[3] { 159.72815888686944, 11.390839812422644, 0.36267605544181636 };
constexpr double slowShareDecayDb = 15.308227096822245;
constexpr double slowShareScale = 0.2588703710764944;
constexpr double slowShareFloor = 1.1888700737768164e-8;
constexpr double fastShare = 0.10463049993993184;

// Saturation weights of M|M| (a) and M^2 (b) at |M| = sinh(i/4)/5.
constexpr double saturationA[40] {
    4.812107e-4, 4.872032e-4, 4.876860e-4, 4.860304e-4, 4.843541e-4, 4.836122e-4, 4.817638e-4, 4.799752e-4,
    4.766118e-4, 4.727397e-4, 4.679505e-4, 4.608286e-4, 4.523072e-4, 4.432151e-4, 4.304336e-4, 4.159430e-4,
    3.984529e-4, 3.773085e-4, 3.536766e-4, 3.280127e-4, 2.980659e-4, 2.681198e-4, 2.374580e-4, 2.068331e-4,
    1.774906e-4, 1.496823e-4, 1.249749e-4, 1.030778e-4, 8.416330e-5, 6.811954e-5, 5.478769e-5, 4.354056e-5,
    3.479064e-5, 2.666795e-5, 1.854525e-5, 1.042256e-5, 2.299866e-6, -5.822828e-6, -1.394552e-5, -2.206821441584397e-5
};
constexpr double saturationB[40] {
    9.540047e-5, 9.650880e-5, 9.626452e-5, 9.342513e-5, 9.214251e-5, 9.186819e-5, 9.134805e-5, 9.074886e-5,
    9.005545e-5, 8.918898e-5, 8.815738e-5, 8.677698e-5, 8.529620e-5, 8.272163e-5, 8.259582e-5, 8.297487e-5,
    7.646298e-5, 7.339196e-5, 6.874718e-5, 6.196411e-5, 6.417421e-5, 5.300829e-5, 4.867041e-5, 4.174726e-5,
    3.607380e-5, 3.005889e-5, 2.517251e-5, 2.080229e-5, 1.695847e-5, 1.381389e-5, 1.102178e-5, 8.797240e-6,
    7.018669e-6, 5.461337e-6, 3.904004e-6, 2.346672e-6, 7.893392e-7, -7.679934e-7, -2.325326e-6, -3.88265854351584e-6
};
constexpr double saturationInputScale = 5.0;
constexpr double saturationIndexScale = 4.0;

// Hum peak amplitudes (log10 of the RMS) of the fundamental, second and third harmonic [50 Hz, 60 Hz].
constexpr double humRmsLog10[2][3] { { -4.945154434413143, -5.374462263975547, -5.425011089629028 },
                                     { -4.928616851222834, -5.374682303505696, -5.431811066780476 } };
constexpr double whiteDensityLog10 = -13.292937617555523;
constexpr double rumbleDensityLog10 = -9.535311400684487;
constexpr double rumbleRate1 = 65.2470046918168;
constexpr double rumbleRate2 = 68.49679775716325;
// xorshift() maps zero to zero for good, so a seed must not be zero; two different seeds keep the
// channels' noise apart.
constexpr uint32_t seeds[2] { 0x9e3779b9u, 0x7f4a7c15u };

// Turns the logged RMS values into sine peaks with the factor sqrt (2): the 50 Hz fundamental,
// 10^-4.945 or about 1.13e-5 RMS, becomes about 1.6e-5.
struct HumAmplitudes
{
    double a[2][3];
    HumAmplitudes()
    {
        for (int f = 0; f < 2; ++f)
            for (int k = 0; k < 3; ++k)
                a[f][k] = std::sqrt (2.0) * std::pow (10.0, humRmsLog10[f][k]);
    }
};

// Computed once at load time, so the audio thread never meets a guarded static.
const HumAmplitudes humAmplitudes;
const double saturationEnd = 0.2 * std::sinh (9.75);

// Keeps decaying recursive states from lingering in the denormal range, where arithmetic can be
// very slow. A NaN fails the comparison and passes through.
inline double flushed (double x) noexcept { return std::abs (x) < 1e-30 ? 0.0 : x; }

inline uint32_t xorshift (uint32_t& s) noexcept
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

inline double uniform (uint32_t n) noexcept { return (double) n / 4294967295.0 * 2.0 - 1.0; }

// One step of a smoothed control towards its target; true when it moved.
inline bool smoothTowards (double& value, double goal, double coefficient, double snap) noexcept
{
    // An exact comparison is enough because the snap below lands on the goal itself; from then on
    // callers skip their exp() or filter redesign.
    if (value == goal)
        return false;
    value += (goal - value) * coefficient;
    if (std::abs (goal - value) < snap)
        value = goal;
    return true;
}

inline double saturation (double m) noexcept
{
    if (! std::isfinite (m))
        return 0.0;
    const auto magnitude = std::abs (m);
    // asinh through one log: the index only needs absolute accuracy (a few 1e-16), which this
    // keeps near zero too, at a fraction of the library asinh's cost.
    const auto z = saturationInputScale * magnitude;
    const auto n = saturationIndexScale * std::log (z + std::sqrt (z * z + 1.0));
    // Past the table the result holds at its value for the last entry. The test also keeps i + 1
    // within the 40 entries, and it catches an infinite n when z * z overflows.
    if (n >= 39.0)
    {
        const auto ea = saturationA[39] * saturationEnd * saturationEnd;
        const auto eb = saturationB[39] * saturationEnd * saturationEnd;
        return m >= 0.0 ? eb + ea : eb - ea;
    }
    const auto i = (int) n;
    const auto t = n - (double) i;
    const auto a = saturationA[i] + (saturationA[i + 1] - saturationA[i]) * t;
    const auto b = saturationB[i] + (saturationB[i + 1] - saturationB[i]) * t;
    return m * magnitude * a + m * m * b;
}
} // namespace

// Rows 0 to 3 sit at 25, 50, 75 and 100 percent. Below 25 only the first row's gain scales, down
// to 0 dB; between rows the frequency moves geometrically and q and gain linearly. At 60 percent l
// is 1 and t is 0.4, so row 1 weighs 0.6 and row 2 weighs 0.4.
Engine::ShelfDesign Engine::emphasisDesign (int rateClassIndex, double percent) noexcept
{
    const auto& rows = rateDesigns[(size_t) std::clamp (rateClassIndex, 0, numRateClasses - 1)].emphasis;
    const auto e = std::clamp (percent, 0.0, 100.0);
    if (e <= 25.0)
        return { rows[0].frequencyHz, rows[0].q, e <= 0.0 ? 0.0 : e / 25.0 * rows[0].gainDb };
    const auto l = std::min (2, (int) std::floor ((e - 25.0) / 25.0));
    const auto t = (e - 25.0 - 25.0 * l) / 25.0;
    const auto& a = rows[(size_t) l];
    const auto& b = rows[(size_t) l + 1];
    return { std::exp ((1.0 - t) * std::log (a.frequencyHz) + t * std::log (b.frequencyHz)), (1.0 - t) * a.q + t * b.q,
             (1.0 - t) * a.gainDb + t * b.gainDb };
}

// Moves only the targets of the continuous controls, which smoothControls() then follows. The
// limit, hum and active settings are read straight from settings while processing, so they count
// from the next sample on.
void Engine::setSettings (const EngineSettings& s) noexcept
{
    settings = s;
    target.peak = std::clamp (s.peak, 0.0, 10.0);
    // A gain of 4.08 is 0 dB and each unit is 5 dB, so the range is -20.4 to 29.6 dB.
    target.makeUpDb = (std::clamp (s.gain, 0.0, 10.0) - 4.08) * 5.0;
    target.emphasis = std::clamp (s.emphasis, 0.0, 100.0);
    target.mix = std::clamp (s.mix, 0.0, 100.0) / 100.0;
    target.trimDb = std::clamp (s.trim, -18.0, 18.0);
    // With hum off the frequency stays as it was, so the tone fades out at its old pitch.
    if (s.hum == 1)
        humFrequency = 50;
    else if (s.hum == 2)
        humFrequency = 60;
}

void Engine::designEmphasis() noexcept
{
    const auto d = emphasisDesign (rateClass, current.emphasis);
    stages[emphasisStage] = bilinear (stagePrototype (ShelfType::highShelf, d.frequencyHz, d.q, d.gainDb), sampleRate, d.frequencyHz);
}

void Engine::prepare (double newSampleRate, int channels)
{
    sampleRate = newSampleRate;
    numChannels = std::clamp (channels, 1, 2);
    rateClass = rateClassOf (sampleRate);
    tables = getRateTables (sampleRate);
    const auto& design = rateDesigns[(size_t) rateClass];

    // The weighting, normalised to the design's level at 1 kHz.
    for (int k = 0; k < 5; ++k)
    {
        const auto& st = design.weighting[(size_t) k];
        stages[k] = bilinear (stagePrototype ((ShelfType) st.type, st.frequencyHz, st.q, st.gainDb), sampleRate, st.frequencyHz);
    }
    {
        // Divides out the five stages' measured magnitude at 1 kHz, so all five must be designed
        // first. Scaling one numerator scales the whole cascade.
        const auto scale = std::pow (10.0, design.weightingLevelDb / 20.0) / std::abs (cascadeResponse (stages, 5, 1000.0, sampleRate));
        stages[0].b0 *= scale;
        stages[0].b1 *= scale;
        stages[0].b2 *= scale;
    }

    // Saturation pre-filter, unity at 1 kHz.
    stages[6] = bilinear ({ 1.0, 22033.203355072015, 72224850.77127565, 1.0, 247.85395560671745, 18679.414485494417 }, sampleRate, 1000.0);
    stages[7] = bilinear ({ 0.0, 1.0, 0.6283185307189727, 0.0, 1.0, 47269.05902726787 }, sampleRate, 7523.104399492259);
    {
        const auto magnitude = std::abs (cascadeResponse (stages + 6, 2, 1000.0, sampleRate));
        stages[6].b0 /= magnitude;
        stages[6].b1 /= magnitude;
        stages[6].b2 /= magnitude;
    }

    // Output filters: high-pass, first-order low and high shelves, and the output level.
    {
        const auto w = twoPi * design.highPassHz;
        stages[8] = bilinear ({ 1.0, 0.0, 0.0, 1.0, w / design.highPassQ, w * w }, sampleRate, 0.0);
        const auto wl = twoPi * design.lowShelfHz;
        const auto gl = std::pow (10.0, design.lowShelfGainDb / 20.0);
        // Prototype coefficients run from s^2 down, numerator first: (s + wl * gl) / (s + wl) is
        // gl at low and 1 at high frequencies. The high shelf below is the mirror case, 1 low and
        // gh high.
        stages[9] = bilinear ({ 0.0, 1.0, wl * gl, 0.0, 1.0, wl }, sampleRate, 0.0);
        const auto wh = twoPi * design.highShelfHz;
        const auto gh = std::pow (10.0, design.highShelfGainDb / 20.0);
        stages[10] = bilinear ({ 0.0, gh, wh, 0.0, 1.0, wh }, sampleRate, 0.0);
        const auto level = std::pow (10.0, design.outputLevelDb / 20.0);
        stages[8].b0 *= level;
        stages[8].b1 *= level;
        stages[8].b2 *= level;
    }

    attack = 1.0 - std::exp (-1.0 / (sampleRate * detector::attackSeconds));
    release = 1.0 - std::exp (-1.0 / (sampleRate * detector::releaseSeconds));
    for (int k = 0; k < 3; ++k)
    {
        cellRise[k] = 1.0 - std::exp (-cellRiseRate[k] / sampleRate);
        cellFall[k] = 1.0 - std::exp (-cellFallRate[k] / sampleRate);
    }
    powerStep = 1.0 / (sampleRate * powerFadeSeconds);
    humStep = 1.0 / (sampleRate * humFadeSeconds);
    // Density times half the rate is the variance. Uniform noise in -a .. a has the variance a^2 /
    // 3, hence the factor sqrt (3); the density stays the same at any sample rate.
    white = std::sqrt (3.0) * std::sqrt (std::pow (10.0, whiteDensityLog10) * sampleRate * 0.5);
    rumble = std::sqrt (std::pow (10.0, rumbleDensityLog10) * sampleRate * 0.5 * 3.0);
    rumbleK1 = 1.0 - std::exp (-rumbleRate1 / sampleRate);
    rumbleK2 = 1.0 - std::exp (-rumbleRate2 / sampleRate);
    smoothing = 1.0 - std::exp (-1.0 / (sampleRate * smoothingSeconds));

    for (int c = 0; c < 2; ++c)
    {
        channelState[c] = Channel {};
        channelState[c].noise = seeds[c];
    }
    for (auto& st : stageState)
        st = LaneState {};
    p1 = p2 = previous = Lanes {};
    // No reduction is negative, so this value makes updateGainElement() compute the cell goals on
    // the first sample.
    lastReduction = -1.0;
    // The log of the reading is skipped where it would land below the table's first entry; the
    // margin keeps the shortcut on the safe side of the log's rounding.
    for (int mode = 0; mode < 2; ++mode)
        silentEnvelope[mode] = (std::pow (10.0, tables->tables[(size_t) mode].offset / 20.0) - 1e-15) * (1.0 - 1e-9);
    envelope = 0.0;
    gainFactor = 1.0;
    cells[0] = cells[1] = cells[2] = 0.0;
    humPhase = 0.0;

    // Starts on the targets instead of gliding to them. The cached gains have to be set here too,
    // since smoothControls() recomputes each one only when its control moves.
    current = target;
    drive = std::pow (10.0, -peakToDecibels (current.peak) / 20.0);
    makeUpGain = std::pow (10.0, current.makeUpDb / 20.0);
    trimGain = std::pow (10.0, current.trimDb / 20.0);
    designEmphasis();
    powerFade = settings.active ? 1.0 : 0.0;
    humFade = settings.hum != 0 ? 1.0 : 0.0;
}

void Engine::smoothControls() noexcept
{
    const auto k = smoothing;
    if (smoothTowards (current.peak, target.peak, k, 1e-9))
        drive = std::exp (-peakToDecibels (current.peak) * ln10Over20);
    if (smoothTowards (current.makeUpDb, target.makeUpDb, k, 1e-9))
        makeUpGain = std::exp (current.makeUpDb * ln10Over20);
    if (smoothTowards (current.emphasis, target.emphasis, k, 1e-7))
        designEmphasis();
    smoothTowards (current.mix, target.mix, k, 1e-9);
    if (smoothTowards (current.trimDb, target.trimDb, k, 1e-9))
        trimGain = std::exp (current.trimDb * ln10Over20);
}

double Engine::lookUpReduction (double envelopeValue) const noexcept
{
    const auto& table = tables->tables[settings.limit ? 1 : 0];
    if (envelopeValue < silentEnvelope[settings.limit ? 1 : 0])
        return std::max (0.0, table.values[0]);
    const auto reading = twentyOverLn10 * std::log (envelopeValue + 1e-15);
    const auto h = (reading - table.offset) / table.step;
    constexpr int last = GainTable::size - 1;
    double g;
    // The negated comparison also catches a NaN, which would otherwise reach the cast to int.
    if (! (h > 0.0) || ! std::isfinite (h))
        g = table.values[0];
    else if (h >= (double) last)
        g = table.values[last] + (table.values[last] - table.values[last - 1]) * (h - (double) last);
    else
    {
        const auto i = (int) h;
        const auto t = h - (double) i;
        g = (1.0 - t) * table.values[(size_t) i] + t * table.values[(size_t) i + 1];
    }
    return std::max (0.0, g);
}

// The shares t, 1 - t - o and o add up to 1, so the goals add up to m and the settled divisor is
// 10^(reduction / 20): 6.02 dB gives m = 1, a divisor of 2 and a gain of 0.5. With growing
// reduction o falls from about 0.26 towards its tiny floor.
void Engine::updateGainElement (double reduction) noexcept
{
    // The three cells' targets depend only on the reduction, which often holds still.
    if (reduction == lastReduction)
        return;
    lastReduction = reduction;
    const auto m = std::exp (reduction * ln10Over20) - 1.0;
    const auto o = std::exp (-reduction / slowShareDecayDb) * slowShareScale + slowShareFloor;
    const auto t = (1.0 - o) * fastShare;
    cellGoals[0] = t * m;
    cellGoals[1] = (1.0 - t - o) * m;
    cellGoals[2] = o * m;
}

namespace
{
using Lanes = double __attribute__ ((vector_size (16)));

inline Lanes flushedLanes (Lanes x) noexcept
{
    const Lanes zero {};
    return ((x < 1e-30) & (x > -1e-30)) ? zero : x;
}

inline Lanes absLanes (Lanes x) noexcept
{
    return x < 0.0 ? -x : x;
}

inline Lanes maxLanes (Lanes a, Lanes b) noexcept
{
    return a > b ? a : b;
}
} // namespace

void Engine::process (float* const* channels, int numSamples) noexcept
{
    const int n = numChannels;
    double inPeak = 0.0, outPeak = 0.0, largestDivisor = 1.0;

    // One biquad in transposed direct form II, run on both channels at once. It advances the
    // stage's state, so each stage may run only once per sample.
    const auto step = [this] (int s, Lanes x) noexcept
    {
        const auto& c = stages[s];
        auto& st = stageState[s];
        const Lanes y = c.b0 * x + st.s1;
        st.s1 = flushedLanes (c.b1 * x - c.a1 * y + st.s2);
        st.s2 = flushedLanes (c.b2 * x - c.a2 * y);
        return y;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        smoothControls();

        // Detector: weighting, emphasis, all-pass branches, peak linked over the lanes.
        Lanes x {};
        for (int c = 0; c < n; ++c)
        {
            const auto v = (double) channels[c][i];
            // A NaN or infinity would stay in the recursive filters for good, so it counts as
            // silence.
            x[c] = std::isfinite (v) ? v : 0.0;
            inPeak = std::max (inPeak, std::abs (x[c]));
        }
        Lanes u = x;
        for (int s = 0; s <= emphasisStage; ++s)
            u = step (s, u);
        // Both all-passes need the previous input, so previous is updated after them. Their phase
        // shifts can bring out peaks that u alone does not show.
        p1 = flushedLanes (detector::allPass1 * u + previous - detector::allPass1 * p1);
        p2 = flushedLanes (detector::allPass2 * u + previous - detector::allPass2 * p2);
        previous = u;
        const auto level = maxLanes (absLanes (u), maxLanes (absLanes (p1), absLanes (p2)));
        const auto linked = std::max (level[0], level[1]);

        // The detector hears the output of the previous sample's gain.
        const auto y = linked * gainFactor * drive;
        envelope += (y - envelope) * (y > envelope ? attack : release);
        envelope = flushed (envelope);
        updateGainElement (lookUpReduction (envelope));

        // Gain element: the reduction shared over three cells, the slow one's share falling as it grows.
        for (int k = 0; k < 3; ++k)
        {
            const auto rate = cellGoals[k] > cells[k] ? cellRise[k] : cellFall[k];
            cells[k] = flushed (cells[k] + (cellGoals[k] - cells[k]) * rate);
        }
        const auto divisor = cells[0] + cells[1] + cells[2] + 1.0;
        gainFactor = 1.0 / divisor;
        largestDivisor = std::max (largestDivisor, divisor);

        // Hum and noise fade, one tone for all channels.
        const auto humGoal = settings.hum != 0 ? 1.0 : 0.0;
        if (humFade < humGoal)
            humFade = std::min (humGoal, humFade + humStep);
        else if (humFade > humGoal)
            humFade = std::max (humGoal, humFade - humStep);
        double tone = 0.0;
        if (humFade > 0.0)
        {
            const auto& a = humAmplitudes.a[humFrequency == 50 ? 0 : 1];
            const auto theta = twoPi * humPhase;
            tone = a[1] * std::sin (2.0 * theta) + a[0] * std::sin (theta) + a[2] * std::sin (3.0 * theta);
            humPhase += (double) humFrequency / sampleRate;
            if (humPhase >= 1.0)
                humPhase -= 1.0;
        }

        const auto powerGoal = settings.active ? 1.0 : 0.0;
        if (powerFade < powerGoal)
            powerFade = std::min (powerGoal, powerFade + powerStep);
        else if (powerFade > powerGoal)
            powerFade = std::max (powerGoal, powerFade - powerStep);

        // Output: make-up, the saturation added to the gain-reduced signal, output filters, mix, trim.
        const Lanes j = x * gainFactor * makeUpGain;
        const Lanes filtered = step (7, step (6, j));
        const Lanes saturated { saturation (filtered[0]), n > 1 ? saturation (filtered[1]) : 0.0 };
        const Lanes wet = step (10, step (9, step (8, j + saturated)));
        const Lanes mixed = ((1.0 - current.mix) * x + current.mix * wet) * trimGain;

        for (int c = 0; c < n; ++c)
        {
            auto out = mixed[c];
            if (humFade > 0.0)
            {
                auto& ch = channelState[c];
                const auto u1 = uniform (xorshift (ch.noise));
                const auto u2 = uniform (xorshift (ch.noise));
                // Two low-passes, then the difference from a third, leave a band of low-frequency
                // noise. It is added after mix and trim, so those controls do not change its
                // level.
                ch.q1 += (u2 * rumble - ch.q1) * rumbleK1;
                ch.q2 += (ch.q1 - ch.q2) * rumbleK1;
                ch.q3 += (ch.q2 - ch.q3) * rumbleK2;
                out += (u1 * white + tone + (ch.q2 - ch.q3)) * humFade;
            }
            // At fade 0 this gives the plain input, without hum or noise; at 1 it is skipped. The
            // detector and the cells keep running either way.
            if (powerFade < 1.0)
                out = (out - x[c]) * powerFade + x[c];
            const auto sample = (float) out;
            channels[c][i] = sample;
            outPeak = std::max (outPeak, (double) std::abs (sample));
        }
    }

    inputPeak.exchange ((float) inPeak);
    outputPeak.exchange ((float) outPeak);
    gainReductionPeak.exchange ((float) (twentyOverLn10 * std::log (largestDivisor)));
}
} // namespace hollimar::reference
