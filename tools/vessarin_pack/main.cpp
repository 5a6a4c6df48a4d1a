// vessarin_pack_gen: writes the reverb's data pack "vessarin_tables.bin".
//
// The model, in short (all numbers are this tool's own; the reader and design code define only
// the layout, names and the few values they state):
//
// * Early reflections of the enclosed types (Room, Chamber, Hall1, Hall2, Church) come from a
//   shoebox image-source model. Dimensions at size 100: Room 9x7x3.2 m, Chamber 14x9x5,
//   Hall1 38x24x15, Hall2 30x20x12, Church 60x25x22, scaled by the size factor 0.3 + 0.7 size/100.
//   The wall reflection factor follows from the set's reverberation time by Eyring
//   (beta = exp(-0.0805 V / (S T)), held in 0.3..0.95). Images are traced up to the mixing time
//   (2 sqrt(V) ms, 15..120 ms); after it a stochastic continuation draws Poisson arrivals of density
//   4 pi c^3 t^2 / V with Gaussian amplitudes whose RMS falls as 1/(ct) and at the Eyring rate.
//   Density above a budget of about 1400 arrivals per set (more with diffusion, never above
//   5127 per list) is thinned, with the energy kept.
// * Plate, non-linear, gated, reverse and echo sets come from their own envelopes: a plate's
//   dense exponential decay, a non-linear flat burst cut after 70..300 ms, a gated burst cut after
//   60..260 ms, a reverse swell rising to 60..300 ms, and for the echo type discrete slaps every
//   15..85 ms over a faint diffuse bed. Gated heads hold the gate open 40..280 ms depending on the
//   decay value and decay at the table time inside it; reverse heads swell towards 260 ms at the
//   reverberation time's rate, dense for diffusion 100 and sparse for 0.
// * Diffusion turns every reflection into a cluster of 1 + diffusion/20 arrivals spread over
//   up to 0.4..2.4 ms. Decorrelation is the spacing of a pair of sub-cardioids splayed +-55
//   degrees (0, 0.12, 0.3, 0.6, 1.2, 2, 3 m): the same-side list is the left microphone, the cross
//   list the right one, for a source on the left.
// * Band shapes (26 third-octave bands) add a low lift per type, wall loss per reflection met
//   (0.5..1.1 dB at 8 kHz, at most 12 reflections) and air absorption (0.0025 (f/1 kHz)^1.7 dB/m)
//   at the set's energy-weighted mean time; segmented sets carry the shapes at 40 ms, 115 ms and
//   the late part. The treble-frequency law is a share (0.3..0.45, cross x1.15) of the difference
//   of first-order roll-offs at the treble frequency and at 2008 Hz; the "_hf" sets are the 40%
//   sets with it applied.
// * Tail templates: six delay lines spread 0.62..1.38 around a per-type mean (Room 38 ms .. Church
//   120 ms at size 100), snapped to distinct primes at 48 kHz; three diffusion stages of prime
//   delays around 1.1, 2.7 and 5.9 ms with lattice coefficients 0.4..0.74 and random orthogonal
//   6x6 mixing matrices (Gram-Schmidt of Gaussian rows). Tail gain over time gives back half of the
//   network's energy growth (-5 log10(T / T_ref) dB); relative gain over size follows the line
//   lengths (8 log10 of the size-factor ratio).
// * Decay shaping: slope 60 / (c decay sizeFactor) dB/s and hold h sizeFactor decay^0.6 s per type
//   (Hall1 c = 60/42.26, h = 0.36); gated tables fall linearly to 0 at decay 3.5 from 19.42 dB and
//   13.28 dB/s at 0.04 for the 0.31 s table.
// * Damping laws (k, p, q of the low law, the mild and the strong high law) are least-squares fits
//   over one representative 71.85 ms line at T = 2 s: the decay-time ratio of the damped line
//   should move from 1 to the set ratio through a second-order transition centred on the corner
//   (corners 100..1000 Hz low, 1000..8000 Hz high; ratios 0.1..2 low, 0.6..1 mild, 0.1..0.3
//   strong, blended over 0.3..0.6). fx, the input colour share, is set by hand (0.15, 0.2, 0.35).
// * Echo: the period is a round trip proportional to the size factor, placed so that size 70.4 at
//   decorrelation 4 gives the measured pick of 4569 samples; 1.5% shorter per decorrelation step.
//
// Usage: vessarin_pack_gen <output file> [threads]

#include "Generator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <output file> [threads]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    unsigned threads = argc > 2 ? (unsigned) std::strtoul (argv[2], nullptr, 10) : std::thread::hardware_concurrency();

    const auto start = std::chrono::steady_clock::now();
    const auto bytes = vessarin::pack::buildPack (threads);
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    // Write beside the target and rename, so a failed run never leaves a half-written pack.
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen (temp.c_str(), "wb");
    if (f == nullptr || std::fwrite (bytes.data(), 1, bytes.size(), f) != bytes.size())
    {
        std::fprintf (stderr, "cannot write %s\n", temp.c_str());
        if (f != nullptr)
            std::fclose (f);
        return 1;
    }
    if (std::fclose (f) != 0 || std::rename (temp.c_str(), path.c_str()) != 0)
    {
        std::fprintf (stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf ("vessarin_tables.bin: %zu bytes in %.2f s on %u threads\n", bytes.size(), seconds, threads);
    return 0;
}
