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
//   (2 sqrt(V) ms, 15..120 ms); first-order images keep their sign, later ones take either (walls
//   of every impedance). A stochastic continuation runs from the first arrival: Poisson arrivals
//   of density 4 pi c^3 t^2 / V (spread over at least 2500 weaker ones per second where that is
//   sparse, energy kept) with Gaussian amplitudes whose RMS falls as 1/(ct) and at the Eyring rate.
// * Plate, non-linear, gated, reverse and echo sets draw their arrivals from their own density
//   models (echo: discrete slaps every 15..85 ms over a faint bed). Gated heads hold the gate open
//   40..280 ms depending on the decay value (the heads of one table share their arrivals, so the
//   engine's blend of two keeps the level); reverse heads swell towards 260 ms at the reverberation
//   time's rate. A head's right microphone hears the arrivals with signs of its own.
// * The early field has one envelope of its own, whatever time a set was made for: every 2 ms of a
//   list is scaled to an exponential decay of 300 dB/s from the first arrival (faster where a set
//   is short), down to -60 dB and tapered to silence by 250 ms (150 ms for the reverse and gated
//   types, whose heads follow) or 20 ms before the engine's cut. The tail network alone carries
//   the set decay time; the field neither steps nor gaps.
// * Levels: every early set carries unit energy through its band-shape filters over both lists
//   (the power gain of a stereo input; the filters' power taken as the geometric mean of 44.1 and
//   192 kHz), heads too (gated heads 0.8 of it, a head preset's own early set 0.3), and each list
//   sums to exactly zero, so the field passes no DC. The treble-frequency law keeps the power.
// * Diffusion turns every reflection into a cluster of 1 + diffusion/20 arrivals spread over
//   up to 0.4..2.4 ms. Decorrelation is the spacing of a pair of sub-cardioids splayed +-55
//   degrees (0, 0.12, 0.3, 0.6, 1.2, 2, 3 m): the same-side list is the left microphone, the cross
//   list the right one, for a source on the left.
// * Band shapes (26 third-octave bands) add a low lift per type, a little wall loss per
//   reflection met and air absorption at the set's energy-weighted mean time, kept nearly flat so
//   the field is as bright as the tail it hands over to; segmented sets carry the shapes at 40 ms,
//   115 ms and the late part.
// * Tail templates: six delay lines spread 0.62..1.38 around a per-type mean (Room 38 ms .. Church
//   75 ms at size 100), snapped to distinct primes at 48 kHz; three diffusion stages of prime
//   delays around 1.6, 3.9 and 8.5 ms with lattice coefficients 0.4..0.74 and random orthogonal
//   6x6 mixing matrices (Gram-Schmidt of Gaussian rows), drawn until the loop keeps its modes away
//   from 0 Hz. The engine's own tail network, run here at flat damping, measures each template's
//   energy: the gain curve over time and the relative gain over size give it back, for unit
//   energy at the type's early-reflection feed k^1.5 (the tail hears (1 - f) + f k^2 of it).
//   Reference presets get the difference to their own diffusion and feed, and part of what their
//   treble EQ takes from white noise.
// * Decay shaping: slope 60 / (c decay sizeFactor) dB/s and hold h sizeFactor decay^0.6 s per type
//   (Hall1 c = 60/42.26, h = 0.36); gated tables fall linearly to 0 at decay 3.5 from 19.42 dB and
//   13.28 dB/s at 0.04 for the 0.31 s table. The tail behind a reverse head carries 0.3 of the
//   head's energy, behind a gated head 0.1 at the table's time.
// * Damping laws (k, p, q of the low law, the mild and the strong high law) are least-squares fits
//   over one representative 71.85 ms line at T = 2 s: the decay-time ratio of the damped line
//   should move from 1 to the set ratio through a second-order transition centred on the corner
//   (corners 100..1000 Hz low, 1000..8000 Hz high; ratios 0.1..2 low, 0.6..1 mild, 0.1..0.3
//   strong, blended over 0.3..0.6). fx, the input colour share, is set by hand (0.15, 0.2, 0.35).
// * Echo: the period is a round trip proportional to the size factor, placed so that size 70.4 at
//   decorrelation 4 gives the measured pick of 4569 samples; 1.5% shorter per decorrelation step.
//   Its level over size and time gives back the loop's energy (a third of g^2 / (1 - g^2) per
//   loop gain g); its matrices are drawn to keep the loop away from 0 Hz.
// * Resonant taps: every echo train dies away within its 40 echoes, the taps fall by 3.3 dB each,
//   the late taps (copied every 21.3 ms) are faint, the echoes turn by 2.7 rad (no comb peak at
//   DC) and the colour filters thin the lows; "ref" gives the field unit energy.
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
