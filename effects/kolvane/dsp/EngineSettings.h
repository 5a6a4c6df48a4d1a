#pragma once

#include <array>

namespace kolvane::dsp
{
/** Channel modes of a filter or band: both channels (as mid and side), the mid only, the side only. */
enum ChannelMode
{
    stereoMode = 0,
    midMode = 1,
    sideMode = 2
};

/** Band shapes. */
enum BandType
{
    lowShelf = 0,
    bell = 1,
    highShelf = 2
};

/** One of the two filter sections (high-pass, low-pass). */
struct FilterSettings
{
    bool on = false;
    int slope = 1;          // 0..3: 6, 12, 18, 24 dB/Oct; the order is slope + 1
    double freq = 1000.0;   // Hz
    bool solo = false;
    int mode = stereoMode;

    bool operator== (const FilterSettings& o) const noexcept
    {
        return on == o.on && slope == o.slope && freq == o.freq && solo == o.solo && mode == o.mode;
    }
    bool operator!= (const FilterSettings& o) const noexcept { return ! (*this == o); }
};

/** One dynamic band. */
struct BandSettings
{
    bool on = true;
    int type = bell;
    double freq = 1000.0;     // Hz
    double q = 1.0;
    double gain = 0.0;        // dB, static
    double range = 0.0;       // dB the detector may add to the static gain
    double threshold = 0.0;   // dB
    double attack = 16.0;     // ms
    double release = 160.0;   // ms
    bool externalKey = false; // sidechain source "External"
    bool wideKey = false;     // sidechain mode "Wide" (false: "Split", the band's own region)
    bool solo = false;
    int mode = stereoMode;

    bool operator== (const BandSettings& o) const noexcept
    {
        return on == o.on && type == o.type && freq == o.freq && q == o.q && gain == o.gain && range == o.range
               && threshold == o.threshold && attack == o.attack && release == o.release && externalKey == o.externalKey
               && wideKey == o.wideKey && solo == o.solo && mode == o.mode;
    }
    bool operator!= (const BandSettings& o) const noexcept { return ! (*this == o); }
};

inline constexpr int numBands = 6;

/** The processor's per-block snapshot, compared field by field (a NaN never compares equal). The
    engine does not clamp: the parameter ranges hold. */
struct EngineSettings
{
    FilterSettings hpf { false, 1, 19.0, false, stereoMode };
    FilterSettings lpf { false, 1, 17500.0, false, stereoMode };
    std::array<BandSettings, numBands> bands {};
    bool releaseManual = false;
    double outputGainDb = 0.0;
    double mixPercent = 100.0;
    bool active = true;

    bool operator== (const EngineSettings& o) const noexcept
    {
        return hpf == o.hpf && lpf == o.lpf && bands == o.bands && releaseManual == o.releaseManual
               && outputGainDb == o.outputGainDb && mixPercent == o.mixPercent && active == o.active;
    }
    bool operator!= (const EngineSettings& o) const noexcept { return ! (*this == o); }
};
} // namespace kolvane::dsp
