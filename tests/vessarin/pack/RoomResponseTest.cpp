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
    double firstMs;        // first arrival
    double lastMs;         // last arrival
    double densityEarly;   // arrivals per ms over the first 50 ms from the first arrival
    double decayDbPerS;    // slope of the 10 ms window energies over 10..150 ms from the first arrival
    double sum;            // tap sum: the field's gain at 0 Hz before its filter
    double positiveShare;  // share of the taps with a positive sign
};

/** One tap list of a set at 48 kHz: the tap train, measured. */
Response measure (const std::string& set, const char* list = "tS")
{
    const auto times = embedded().times ("er/" + set + "/" + list + "_t");
    const auto amps = embedded().floats ("er/" + set + "/" + list + "_a");
    constexpr double fs = 48000.0;
    std::vector<double> y ((size_t) (0.6 * fs), 0.0);
    Response r {};
    r.firstMs = times.front();
    r.lastMs = times.back();
    int positive = 0;
    for (size_t i = 0; i < times.size(); ++i)
    {
        const auto n = (size_t) std::nearbyint (times[i] * fs / 1000.0);
        if (n < y.size())
            y[n] += amps[i];
        r.sum += amps[i];
        positive += amps[i] > 0.0f ? 1 : 0;
    }
    r.positiveShare = (double) positive / (double) times.size();

    const auto start = (size_t) std::nearbyint (r.firstMs * 48.0);
    int count = 0;
    for (size_t n = start; n < start + 50 * 48 && n < y.size(); ++n)
        count += y[n] != 0.0 ? 1 : 0;
    r.densityEarly = count / 50.0;

    std::vector<double> xs, dbs;
    for (double t = 10; t < 150; t += 10)
    {
        double w = 0;
        for (size_t n = start + (size_t) (t * 48); n < start + (size_t) ((t + 10) * 48) && n < y.size(); ++n)
            w += y[n] * y[n];
        xs.push_back ((t + 5) / 1000.0);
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
    r.decayDbPerS = -sxy / sxx;
    return r;
}
} // namespace

// The rooms keep their geometry: a small room's first reflection comes sooner and its field is
// dense at once; the early field then has one envelope of its own, whatever the room.
TEST (PackRoomResponse, SmallRoomAnswersSoonerThanALargeChurch)
{
    const auto room = measure ("erg_Room_S10_Dc0_T2.4_D0");
    const auto church = measure ("erg_Church_S100_Dc0_T2.4_D0");
    for (const auto& [name, r] : { std::pair { "Room S10", room }, std::pair { "Church S100", church } })
        std::printf ("%-12s first %.1f ms, last %.1f ms, density %.2f /ms, decay %.1f dB/s\n", name, r.firstMs, r.lastMs,
                     r.densityEarly, r.decayDbPerS);

    EXPECT_LT (room.firstMs, church.firstMs);
    EXPECT_GT (room.densityEarly, 1.0) << "dense from the start: no 10 ms stretch empty";
    EXPECT_GT (church.densityEarly, 1.0);
}

// The early field does not carry the decay of the time a set was made for: the tail network
// alone sets the decay time, and every set has faded out before the engine's cut (0.5 s, 0.2 s
// for the reference presets' own sets).
TEST (PackRoomResponse, EarlyFieldHasOneEnvelopeAndEndsInTime)
{
    const auto shortRoom = measure ("erg_Room_S40_Dc0_T0.4_D0");
    const auto longRoom = measure ("erg_Room_S40_Dc0_T4_D0");
    EXPECT_NEAR (shortRoom.decayDbPerS, 300.0, 60.0);
    EXPECT_NEAR (longRoom.decayDbPerS, 300.0, 60.0);
    for (const char* set : { "erg_Hall1_S100_Dc3_T2.4_D0", "erg_Plate1_S70_Dc0_T2.4_D0", "erg_EchoVerb_S100_Dc6_T2.4_D0" })
        EXPECT_LT (measure (set).lastMs, 260.0) << set;
    EXPECT_LT (measure ("Hall1_er_S100_Dc0_D0_T2.4_p0").lastMs, 200.0);
}

// A real microphone's pressure response mixes signs; the sets sum to zero so the early field
// passes no DC, however it is filtered.
TEST (PackRoomResponse, TapsMixSignsAndSumToZero)
{
    for (const char* set : { "erg_Room_S10_Dc0_T2.4_D0", "erg_Church_S100_Dc0_T2.4_D0", "erg_Chamber_S70_Dc0_T1.2_D100",
                             "erg_NonLinear_S40_Dc4_T2.4_D0", "Hall1_er_S100_Dc0_D0_T2.4_p0", "rvh_S40_T1_D100_h260" })
        for (const char* list : { "tS", "tX" })
        {
            const auto r = measure (set, list);
            EXPECT_NEAR (r.sum, 0.0, 1e-4) << set << " " << list;
            EXPECT_GT (r.positiveShare, 0.3) << set << " " << list;
            EXPECT_LT (r.positiveShare, 0.7) << set << " " << list;
        }
}

TEST (PackRoomResponse, DiffusionSpreadsReflectionsIntoClusters)
{
    const auto plain = measure ("erg_Chamber_S70_Dc0_T1.2_D0");
    const auto diffuse = measure ("erg_Chamber_S70_Dc0_T1.2_D100");
    EXPECT_GT (diffuse.densityEarly, 1.5 * plain.densityEarly);
}
