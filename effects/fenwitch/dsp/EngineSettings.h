#pragma once

namespace fenwitch::dsp
{
/** The processor's per-block snapshot; the engine clamps every field before use. */
struct EngineSettings
{
    double threshold = 9.0;  // dial, -15..15
    double makeup = 3.0;     // dB, -5..15
    int ratio = 1;           // 0 "2:1", 1 "4:1", 2 "10:1"
    int attack = 2;          // 0..5 "0.1 ms" .. "30 ms"
    int release = 3;         // 0..3 "0.1 s" .. "1.2 s", 4 Auto
    int scHpf = 0;           // 0 off, 1..4 = 60, 90, 130, 185 Hz
    bool analog = false;
    bool power = true;
    bool autofade = false;   // true fades out, false fades (back) in
    double fadeRate = 1.0;   // seconds for the full 90 dB fade, 1..60
    bool externalSidechain = false;
};
} // namespace fenwitch::dsp
