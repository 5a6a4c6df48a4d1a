// elkmoor_weights: the frame score network's fitted weights.
//
//   elkmoor_weights_gen --fit <weights.txt>           fit on the seeded corpus, check, write the data
//   elkmoor_weights_gen --fit-margins <weights.txt>   the same by the decision margins on the wider
//                                                     corpus (open-mouth breaths, 1200 s)
//   elkmoor_weights_gen --fit-hybrid <weights.txt> [share]
//                                                     the margins, with every not-breath frame still
//                                                     pulled to 30 by least squares (share, default 1)
//   elkmoor_weights_gen --emit <weights.txt> <out.cpp> check the committed data, write the C++ source
//
// The fit's last bits depend on the platform's libm, so its result is committed as data
// (score_weights.txt, with its checksum and the scores it gave); the build only emits the source,
// after checking that the data is intact and that the engine still gives the recorded scores.
// Refit (after a change to the front end, the corpus or the fit) with --fit, then commit the file
// and its checksum in score_weights.fnv64. --fit-margins' weights pass the checks here but not the
// held-out tests (fewer nose and tilted breaths come down), so they are not the committed ones.
// Nor are --fit-hybrid's: at shares 0.4 to 2 they pass the checks here (at 0.2 they do not), but
// bring 13-17 of 23 held-out nose breaths down where the committed weights bring 20. (Before the
// engine kept regions that do not rise above the room's floor, both also cut held-out steady
// rooms alone; at share 2 one held-out brown room still is.)
#include "Checks.h"
#include "Fit.h"
#include "FrameSet.h"
#include "VoiceCorpus.h"
#include "WeightsData.h"
#include "WeightsSource.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace elkmoor;

namespace
{
constexpr uint64_t trainingSeed = 1;
constexpr double defaultHybridShare = 1.0;

/** What a fit runs on and how. */
struct Recipe
{
    double seconds = 360.0;
    bool openMouthBreaths = false;
    int aloneCopies = 1; // silence and rooms: copies of the 2 s of silence, rooms aloneCopies x 3 s long
    weights::FitOptions fit;
    const char* description = weights::committedRecipe;
};

Recipe marginsRecipe()
{
    Recipe r;
    r.seconds = 1200.0;
    r.openMouthBreaths = true;
    r.aloneCopies = 12;
    r.fit.objective = weights::FitOptions::Objective::margins;
    r.fit.iterations = 500;
    r.description = "# Breath score weights fitted by tools/elkmoor_weights (elkmoor_weights_gen --fit-margins):\n"
                    "# L-BFGS, 500 iterations, squared-hinge margins on the smoothed frame score and the region\n"
                    "# score, on 1200 s of the varied synthetic corpus with open-mouth breaths (seed 1) with steady\n"
                    "# tones, silence and rooms of every colour as not-breath; rows 10 and 12 are given, not fitted.\n";
    return r;
}

/** The margins with every not-breath frame still pulled to 30 by least squares. */
Recipe hybridRecipe (double share)
{
    static std::string description;
    Recipe r = marginsRecipe();
    r.fit.otherSquaresShare = share;
    char text[512];
    std::snprintf (text, sizeof (text),
                   "# Breath score weights fitted by tools/elkmoor_weights (elkmoor_weights_gen --fit-hybrid %g):\n"
                   "# L-BFGS, 500 iterations, squared-hinge margins on the smoothed frame score and the region\n"
                   "# score plus %g x least squares of every not-breath frame to 30, on 1200 s of the varied\n"
                   "# synthetic corpus with open-mouth breaths (seed 1) with steady tones, silence and rooms of every\n"
                   "# colour as not-breath; rows 10 and 12 are given, not fitted.\n",
                   share, share);
    description = text;
    r.description = description.c_str();
    return r;
}

int fit (const char* dataPath, const Recipe& recipe)
{
    const auto started = std::chrono::steady_clock::now();
    corpus::CorpusOptions options;
    options.seconds = recipe.seconds;
    options.variety = true;
    options.openMouthBreaths = recipe.openMouthBreaths;
    const auto training = corpus::makeCorpus (trainingSeed, options);
    auto frames = weights::measureCorpus (training);
    const auto corpusFrames = frames;
    // Steady tones, silence and rooms of every colour, with and without hum: never breath.
    // A steady tone is what no voice does; its frames count three times.
    weights::FrameSet tones;
    for (double hz : { 80.0, 100.0, 150.0, 200.0, 250.0, 300.0, 400.0 })
        for (double db : { -40.0, -20.0, -6.0 })
            tones.append (weights::measureFrames (weights::steadyTone (hz, db, 6.0), {}));
    for (int copy = 0; copy < 3; ++copy)
        frames.append (tones);
    for (int copy = 0; copy < recipe.aloneCopies; ++copy)
        frames.append (weights::measureFrames (std::vector<float> (2 * corpus::Corpus::sampleRate, 0.0f), {}));
    uint64_t roomSeed = 40;
    for (auto colour : { corpus::Floor::white, corpus::Floor::pink, corpus::Floor::brown })
        for (double db : { -90.0, -80.0, -70.0, -62.0, -55.0 })
            for (bool hum : { false, true })
                frames.append (weights::measureFrames (corpus::makeRoom (roomSeed++, 3.0 * recipe.aloneCopies, colour, db, hum), {}));

    const auto result = weights::fitWeights (frames, recipe.fit);
    const auto outcome = weights::checkWeights (result.weights, corpusFrames);
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::printf ("%zu frames, final loss %.4f, %.1f s\n%s", frames.features.size(), result.finalLoss, seconds, outcome.report.c_str());
    for (const auto& f : outcome.failures)
        std::fprintf (stderr, "elkmoor_weights: check failed: %s\n", f.c_str());
    if (! outcome.failures.empty())
        return 1;

    std::ofstream file (dataPath, std::ios::binary | std::ios::trunc);
    file << weights::writeWeightsData (result.weights, weights::recordScores (result.weights), recipe.description);
    if (! file)
    {
        std::fprintf (stderr, "elkmoor_weights: cannot write %s\n", dataPath);
        return 1;
    }
    std::printf ("elkmoor_weights: checksum %016" PRIx64 "\n", weights::weightsChecksum (result.weights));
    return 0;
}

int emit (const char* dataPath, const char* sourcePath)
{
    std::ifstream in (dataPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto data = weights::readWeightsData (text.str());
    if (! data.error.empty())
    {
        std::fprintf (stderr, "elkmoor_weights: %s: %s\n", dataPath, data.error.c_str());
        return 1;
    }
    const auto now = weights::recordScores (data.weights);
    const auto mismatch = weights::compareScores (data.scores, now);
    if (! mismatch.empty())
    {
        std::fprintf (stderr, "elkmoor_weights: the committed weights no longer give the recorded scores: %s\n", mismatch.c_str());
        return 1;
    }
    std::ofstream file (sourcePath, std::ios::binary | std::ios::trunc);
    file << weights::weightsSource (data.weights);
    if (! file)
    {
        std::fprintf (stderr, "elkmoor_weights: cannot write %s\n", sourcePath);
        return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--fit" && argc == 3)
        return fit (argv[2], {});
    if (mode == "--fit-margins" && argc == 3)
        return fit (argv[2], marginsRecipe());
    if (mode == "--fit-hybrid" && (argc == 3 || argc == 4))
    {
        const double share = argc == 4 ? std::strtod (argv[3], nullptr) : defaultHybridShare;
        if (! (share > 0.0 && share < 1.0e6))
        {
            std::fprintf (stderr, "elkmoor_weights: the share must be a positive number\n");
            return 2;
        }
        return fit (argv[2], hybridRecipe (share));
    }
    if (mode == "--emit" && argc == 4)
        return emit (argv[2], argv[3]);
    std::fprintf (stderr, "usage: elkmoor_weights_gen --fit <weights.txt> | --fit-margins <weights.txt> | --fit-hybrid <weights.txt> [share] | --emit <weights.txt> <out.cpp>\n");
    return 2;
}
