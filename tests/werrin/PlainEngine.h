/*
 * Turns a rate and settings into fixed coefficients, then rewrites two channels in place, frame by
 * frame. Both channels' side-chain filters feed one detector, whose smoothed gain reduction sets a
 * single shelf for the pair. Each channel then runs through that shelf, the makeup gain, the
 * saturation, a DC blocker, a gentle treble cut and optional hum and noise. All filter state lasts
 * between calls, so block splits leave the result unchanged, and a new signal needs a new object.
 */
#pragma once

// The compressor's signal path one frame and one channel at a time, written with the library's
// asinh, log10, exp, sqrt and sine: what the engine must keep sounding like. Steady settings only
// (every ramp at rest, power on).

#include "effects/werrin/dsp/Engine.h"
#include "effects/werrin/dsp/RateDesign.h"
#include "effects/werrin/dsp/Saturation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace werrintest
{
class PlainEngine
{
public:
    PlainEngine (double rate, const werrin::dsp::Settings& settings) : fs (rate), s (settings)
    {
        using namespace werrin::dsp;
        const auto& d = designFor (rate);
        design = d;
        aE = highPassCoefficient (d.p3, fs);
        aL = lowPassCoefficient (d.p0, fs);
        aP = highPassCoefficient (d.p1, fs);
        w = 1.499 * d.p2;
        norm = 1.0 / std::abs (detectorBaseResponse (d.p0, d.p1, d.p2, 1000.0, fs));
        R = 1.0 / (1.0 + 37.384952577718536 / fs);
        aO = 1.0 - std::exp (-2.0 * pi * d.fO / fs);
        // A step of 1 - exp(-1/(tau*fs)) closes about 63% of the gap in tau seconds; 0.5 ms at 48
        // kHz gives 1 - exp(-1/24), about 0.041.
        c05 = 1.0 - std::exp (-1.0 / (0.0005 * fs));
        release1 = 1.0 - std::exp (-1.0 / (0.143798 * fs));
        attack2 = 1.0 - std::exp (-1.0 / (0.0650982 * fs));
        release2 = 1.0 - std::exp (-1.0 / (0.56216 * fs));
        aN = 1.0 - std::exp (-50265.48245743669 / fs);
        // Uniform noise in -A..A has variance A*A/3 and the one-pole smoother scales it by aN/(2 -
        // aN); undoing both leaves an RMS of 10^-4.48 after the filter.
        noiseAmplitude = std::sqrt (3.0 * (2.0 - aN) / aN) * std::pow (10.0, -4.48);
        G = std::pow (10.0, s.gainDb / 20.0);
        double weight = 0.0, gainDb = 0.0;
        Engine::emphasisCurve (s.emphasis, weight, gainDb);
        wE = weight * d.p4;
        gE = std::pow (10.0, gainDb / 20.0);
        humHz = s.hum == 2 ? 60.0 : 50.0;
        // The seeds must be nonzero, since the xorshift would stay at 0, and different, so that
        // the channels' noises differ.
        ch[0].word = 2654435769u;
        ch[1].word = 2135587861u;
    }

    void process (float* const* channels, int n)
    {
        for (int i = 0; i < n; ++i)
            frame (channels, i);
    }

private:
    static constexpr double pi = 3.14159265358979323846;

    struct Channel
    {
        double hE = 0, xE = 0, l = 0, hP = 0, xP = 0, x1 = 0, y1 = 0, dc = 0, nPrev = 0, q = 0, nl = 0;
        std::uint32_t word = 0;
    };

    static double residual (double u)
    {
        using namespace werrin::dsp;
        const double m = (std::asinh (500.0 * u) + saturation::a) * saturation::indexScale;
        return saturationResidualAt (saturationTable, u, m);
    }

    // Reduction in dB from a quadratic knee K wide that joins the straight line at over = K/2.
    // Without limit, a level right at T gives 0.7463 * 3.17^2 / 12.68, about 0.59 dB.
    double targetReduction (double levelDb) const
    {
        if (s.peak < 0.05)
            return 0.0;
        const double T = werrin::dsp::Engine::thresholdFor (s.peak) + (s.limit ? 1.25 : 0.0);
        const double over = levelDb - T, K = s.limit ? 13.79 : 6.34, Q = s.limit ? 814.63 : 3.942;
        double r = 0.0;
        if (over >= K / 2.0)
            r = over * (1.0 - 1.0 / Q);
        else if (over > -K / 2.0)
            r = (1.0 - 1.0 / Q) * (over + K / 2.0) * (over + K / 2.0) / (2.0 * K);
        return std::min (r, s.limit ? 30.32 : 34.34);
    }

    void frame (float* const* channels, int index)
    {
        double x[2], m = 0.0;
        for (int c = 0; c < 2; ++c)
        {
            auto& h = ch[c];
            x[c] = channels[c][index];
            h.hE = aE * (h.hE + x[c] - h.xE);
            h.xE = x[c];
            h.l += aL * (x[c] - h.l);
            h.hP = aP * (h.hP + x[c] - h.xP);
            h.xP = x[c];
            const double side = gE * (norm * (x[c] + 0.825 * h.l + w * h.hP) + wE * h.hE);
            // The louder channel drives both, which keeps the stereo image still.
            m = std::max (m, side * side);
        }
        env1 += c05 * (m - env1);
        env2 += c05 * (env1 - env2);
        // Doubling makes a mean square of 0.5, a full-scale sine's, read 0 dB; the 1e-12 holds
        // silence at -120 dB.
        const double v = targetReduction (10.0 * std::log10 (2.0 * env2 + 1e-12));

        const double d = v - gr1;
        if (v > gr1)
        {
            const double tau = std::max (0.0084 / (1.0 + d / 1000000.0), 0.000299);
            gr1 += (1.0 - std::exp (-1.0 / (tau * fs))) * d;
        }
        else
        {
            gr1 += release1 * d;
        }
        const double t = 0.378108 * gr1;
        gr2 += (t > gr2 ? attack2 : release2) * (t - gr2);
        if (gr1 < 1e-9)
            gr1 = 0.0;
        if (gr2 < 1e-9)
            gr2 = 0.0;
        // The slower gr2 settles at 0.378 of gr1, so it takes over only once gr1 has released
        // below it, giving a fast then slow recovery.
        const double GR = gr2 > gr1 ? gr2 : gr1;
        const double D = std::pow (10.0, -GR / 20.0);

        const double C = std::clamp (GR, 0.0, 40.0);
        // Capping i at 39 keeps i + 1 within the table: a GR of 40 reads i = 39 with f = 1.
        const int i = std::min ((int) C, 39);
        const double f = C - i;
        const auto& zf = design.zeroFrequency;
        const auto& pf = design.poleFrequency;
        const double A = zf[(size_t) i] + f * (zf[(size_t) i + 1] - zf[(size_t) i]);
        const double B = pf[(size_t) i] + f * (pf[(size_t) i + 1] - pf[(size_t) i]);
        const double p = std::exp (-2.0 * pi * B / fs);
        // M is the shelf's gain at half the rate relative to DC. Since b0 + b1 = D(1 - p) and b0 -
        // b1 = DM(1 + p), the gain is exactly D at DC and D*M at the top.
        const double M = std::sqrt ((((fs / 2) / A) * ((fs / 2) / A) + 1.0) / (((fs / 2) / B) * ((fs / 2) / B) + 1.0));
        const double b0 = D * ((1.0 - p) + M * (1.0 + p)) / 2.0, b1 = D * ((1.0 - p) - M * (1.0 + p)) / 2.0;

        double hum = 0.0;
        if (s.hum != 0)
        {
            hum = std::pow (10.0, -6.1) * std::sin (2.0 * pi * phi) + std::pow (10.0, -4.9) * std::sin (4.0 * pi * phi)
                  + std::pow (10.0, -6.0) * std::sin (6.0 * pi * phi);
            phi += humHz / fs;
            // One subtraction is enough because the phase advances by far less than a cycle per
            // frame.
            if (phi >= 1.0)
                phi -= 1.0;
        }

        for (int c = 0; c < 2; ++c)
        {
            auto& h = ch[c];
            const double y = b0 * x[c] + b1 * h.x1 + p * h.y1;
            h.x1 = x[c];
            h.y1 = y;
            const double u = y * G;
            const double n = u + residual (u);
            h.dc = R * (h.dc + n - h.nPrev);
            h.nPrev = n;
            h.q += aO * (h.dc - h.q);
            // Lows pass at unity while content well above fO falls towards 0.9112.
            double out = h.q + 0.9112 * (h.dc - h.q);
            if (s.hum != 0)
            {
                h.word ^= h.word << 13;
                h.word ^= h.word >> 17;
                h.word ^= h.word << 5;
                const double white = (2.0 * h.word / 4294967295.0 - 1.0) * noiseAmplitude;
                h.nl += aN * (white - h.nl);
                out += h.nl + hum;
            }
            channels[c][index] = (float) out;
        }
    }

    double fs;
    werrin::dsp::Settings s;
    werrin::dsp::RateDesign design;
    double aE, aL, aP, w, norm, R, aO, c05, release1, attack2, release2, aN, noiseAmplitude, G, wE, gE, humHz;
    double env1 = 0, env2 = 0, gr1 = 0, gr2 = 0, phi = 0;
    Channel ch[2];
};
} // namespace werrintest
