#include "PackFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numeric>

using packtest::embedded;

namespace
{
struct Response
{
    double densityEarly;   // arrivals per ms, 0..50 ms
    double densityLate;    // arrivals per ms, 200..250 ms
    double decayDbPerS;    // slope of the 50 ms window energies from 100 to 450 ms
    double energyCentreMs; // energy-weighted mean time
};

/** An impulse through a set's same-side taps at 48 kHz: the tap train, measured. */
Response measure (const std::string& set)
{
    const auto times = embedded().times ("er/" + set + "/tS_t");
    const auto amps = embedded().floats ("er/" + set + "/tS_a");
    constexpr double fs = 48000.0;
    std::vector<double> y ((size_t) (0.5 * fs), 0.0);
    for (size_t i = 0; i < times.size(); ++i)
    {
        const auto n = (size_t) std::nearbyint (times[i] * fs / 1000.0);
        if (n < y.size())
            y[n] += amps[i];
    }
    auto nonzeroPerMs = [&] (double from, double to)
    {
        int count = 0;
        for (size_t n = (size_t) (from * 48); n < (size_t) (to * 48); ++n)
            count += y[n] != 0.0 ? 1 : 0;
        return count / (to - from);
    };
    std::vector<double> xs, dbs;
    double e = 0, et = 0;
    for (size_t n = 0; n < y.size(); ++n)
    {
        e += y[n] * y[n];
        et += y[n] * y[n] * (double) n / 48.0;
    }
    for (double t = 100; t < 450; t += 50)
    {
        double w = 0;
        for (size_t n = (size_t) (t * 48); n < (size_t) ((t + 50) * 48); ++n)
            w += y[n] * y[n];
        xs.push_back ((t + 25) / 1000.0);
        dbs.push_back (10.0 * std::log10 (w + 1e-30));
    }
    const double mx = std::accumulate (xs.begin(), xs.end(), 0.0) / (double) xs.size();
    const double my = std::accumulate (dbs.begin(), dbs.end(), 0.0) / (double) dbs.size();
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < xs.size(); ++i)
    {
        sxy += (xs[i] - mx) * (dbs[i] - my);
        sxx += (xs[i] - mx) * (xs[i] - mx);
    }
    return { nonzeroPerMs (0, 50), nonzeroPerMs (200, 250), -sxy / sxx, et / e };
}
} // namespace

TEST (PackRoomResponse, SmallRoomIsDenserEarlierAndDecaysFasterThanLargeChurch)
{
    const auto room = measure ("erg_Room_S10_Dc0_T2.4_D0");
    const auto church = measure ("erg_Church_S100_Dc0_T2.4_D0");
    for (const auto& [name, r] : { std::pair { "Room S10", room }, std::pair { "Church S100", church } })
        std::printf ("%-12s density 0-50 ms %.2f /ms, 200-250 ms %.2f /ms, decay %.1f dB/s, centre %.1f ms\n", name,
                     r.densityEarly, r.densityLate, r.decayDbPerS, r.energyCentreMs);

    EXPECT_GT (room.densityEarly, 5.0 * church.densityEarly) << "a small room is dense from the start";
    EXPECT_GT (church.densityLate, 2.0 * church.densityEarly) << "a large church grows denser with time";
    EXPECT_GT (room.decayDbPerS, 3.0 * church.decayDbPerS) << "a small room dies away faster";
    EXPECT_GT (church.decayDbPerS, 0.0);
    EXPECT_LT (room.energyCentreMs, church.energyCentreMs);
}

TEST (PackRoomResponse, ShorterTimeDecaysFaster)
{
    const auto shortRoom = measure ("erg_Room_S40_Dc0_T0.4_D0");
    const auto longRoom = measure ("erg_Room_S40_Dc0_T4_D0");
    EXPECT_GT (shortRoom.decayDbPerS, 2.0 * longRoom.decayDbPerS);
    // The decay of a room follows its reverberation time within the model's wall limits: 0.4 s is
    // 150 dB/s.
    EXPECT_NEAR (shortRoom.decayDbPerS, 150.0, 40.0);
}

TEST (PackRoomResponse, DiffusionSpreadsReflectionsIntoClusters)
{
    const auto plain = measure ("erg_Chamber_S70_Dc0_T1.2_D0");
    const auto diffuse = measure ("erg_Chamber_S70_Dc0_T1.2_D100");
    EXPECT_GT (diffuse.densityEarly, 1.5 * plain.densityEarly);
}
