// elkmoor_weights: fits the frame score network's weight matrix on a seeded synthetic voice corpus,
// checks it on a held-out corpus and writes it as a C++ source. Same inputs, same bytes.
//
//   elkmoor_weights_gen <output.cpp> [--report]
#include "Checks.h"
#include "Fit.h"
#include "FrameSet.h"
#include "VoiceCorpus.h"
#include "WeightsSource.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>

using namespace elkmoor;

namespace
{
constexpr uint64_t trainingSeed = 1;
constexpr uint64_t heldOutSeed = 2;
constexpr double trainingSeconds = 150.0;
constexpr double heldOutSeconds = 90.0;
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: elkmoor_weights_gen <output.cpp> [--report]\n");
        return 2;
    }
    const bool verbose = argc > 2 && std::string (argv[2]) == "--report";
    const auto started = std::chrono::steady_clock::now();

    const auto training = corpus::makeCorpus (trainingSeed, { trainingSeconds });
    auto frames = weights::measureCorpus (training);
    const auto corpusFrames = frames;
    // Steady tones and silence: never breath.
    for (double hz : { 100.0, 150.0, 200.0, 250.0, 300.0 })
        for (double db : { -40.0, -20.0, -6.0 })
            frames.append (weights::measureFrames (weights::steadyTone (hz, db, 2.0), {}));
    frames.append (weights::measureFrames (std::vector<float> (2 * corpus::Corpus::sampleRate, 0.0f), {}));

    weights::FitOptions options;
    const auto fit = weights::fitWeights (frames, options);

    const auto heldOut = corpus::makeCorpus (heldOutSeed, { heldOutSeconds });
    const auto outcome = weights::checkWeights (fit.weights, corpusFrames, heldOut);
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

    if (verbose || ! outcome.failures.empty())
    {
        std::printf ("%zu frames, final loss %.4f, %.1f s\n%s", frames.features.size(), fit.finalLoss, seconds,
                     outcome.report.c_str());
    }
    for (const auto& f : outcome.failures)
        std::fprintf (stderr, "elkmoor_weights: check failed: %s\n", f.c_str());
    if (! outcome.failures.empty())
        return 1;

    std::ofstream file (argv[1], std::ios::binary | std::ios::trunc);
    file << weights::weightsSource (fit.weights);
    if (! file)
    {
        std::fprintf (stderr, "elkmoor_weights: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf ("elkmoor_weights: checksum %016" PRIx64 " in %.1f s\n", weights::weightsChecksum (fit.weights), seconds);
    return 0;
}
