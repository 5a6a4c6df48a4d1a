// elkmoor_weights: the frame score network's fitted weights.
//
//   elkmoor_weights_gen --fit <weights.txt>           fit on the seeded corpus, check, write the data
//   elkmoor_weights_gen --fit-margins <weights.txt>   the same by the decision margins on the wider
//                                                     corpus (open-mouth breaths, 1200 s)
//   elkmoor_weights_gen --fit-hybrid <weights.txt> [share]
//                                                     the margins, with every not-breath frame still
//                                                     pulled to 30 by least squares (share, default 1)
//   elkmoor_weights_gen --fit-floors <weights.txt> [name=value ...]
//                                                     the margins, every steady floor alone held under a
//                                                     smoothed 32, nose and dark breaths weighing more
//   elkmoor_weights_gen --fit-sources <weights.txt> [name=value ...]
//                                                     as --fit-floors (or, with squares=1, as --fit), on the
//                                                     seeded corpus plus takes of the tube-voice generator
//                                                     (TractCorpus: tract=<seconds>, default 600) and, when
//                                                     asked, of the independent synthesiser (tools/
//                                                     elkmoor_takes: takes=<seconds>, default 0) and of
//                                                     its words ending in unvoiced consonants, no
//                                                     breaths (endings=<seconds>, default 0), and the
//                                                     same words with half of their phrases whispered
//                                                     (whispers=<seconds>, default 0); with squares=1
//                                                     it takes the trial settings too (hold=, from= ...)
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
// rooms alone; at share 2 one held-out brown room still is.) Nor are --fit-floors': they leave
// every room alone that the checks here hear (its rooms now run into digital silence, whose fall
// the fit never saw before), and cut held-out speech far less (0.05-0.1 s per minute), but they
// bring fewer held-out nose breaths down (9-16 of 23), and most either fail the region checks
// here or still cut a held-out brown room for a few hundredths of a second. Trial settings
// (name=value): floor (the hinge's share), ceiling, noseanddark, pull (the least-squares share),
// l2, starts, iterations, roomseconds, blends (1: rooms between the colours too), threads, hold
// (with squares=1: the margins' hinges added to the least squares at that share), breathpull (the
// breath frames' share of the least squares), mouth (a mouth breath's weight), othertarget (what
// the squares pull not-breath frames to), breathmargin, othermargin, regionmargin,
// otherregionmargin, endregions (1: each word's last consonant and the pause after it a
// not-breath stretch), and from=<weights.txt> to start from given weights and stay near them.
// Nor are --fit-sources': a
// second source written apart from the corpus (a glottal flow through an area-function tube,
// its own consonants, breaths and rooms) widens what the fit sees, and its fits cut held-out
// speech less (0-0.10 s per minute against 0.13), but every one of them brings fewer held-out
// nose breaths down (11-19 of 23 against 20; mouth 0-8 of 18 against 4), and most also fewer
// breaths between espeak-ng's phrases (8-13 of 18 against 11), with least squares, margins, the
// pull, the floors hinge and anchored starts alike. With tract=0 (and squares=1) it gives the committed weights.
// With takes=<seconds> (and tract=0) the independent synthesiser's takes are the second source
// instead, and the tube voice's takes are held out: on those (ten minutes) the committed weights
// bring dark 12 of 30, mouth 15 of 62, nose 21 of 44 breaths down and cut speech 0.78 s per minute.
// Fits on 600 s of takes with least squares, margins, the pull, the floors hinge and anchored
// starts learn the synthesiser's own breaths (its mouth breaths 11-13 of 18 against 4) but not the
// tube voice's: none brings every kind down more often without cutting more speech (dark 10-13 of
// 30 in all but one, which cuts 1.6 s per minute), and the one that passes the checks here brings
// 3 of 62 mouth breaths down. (The independent synthesiser's figures above were taken while its
// vowels lay 20-40 dB under its consonants, since mended: on its voiced takes the committed weights
// bring mouth 1 of 18, nose 18 of 23, tilted 15 of 20 down and cut speech 0.05 s per minute.)
// With endings=<seconds> (squares=1, tract=0) the independent synthesiser's words whose last
// consonant (/t/, /k/, /p/, /s/, /f/, /ft/, /st/) follows the vowel, over silence and floors of
// every colour (seeds 9001 on), join the fitting frames as not-breath, with or without its takes.
// On the sources held out (espeak-ng, the tube voice) they cut far less speech: endings=300 alone
// takes the tube voice from 0.41 to 0.11 s per minute (dark 18, mouth 23, nose 21 breaths against
// 12, 15, 21) and espeak-ng's words with gaps from 0.56 to 0.44; with takes=300, espeak-ng's
// words 0.15 s per minute and 0.05 s of their last consonants cut against 0.38 s. But none of
// endings=90, 180, 300, 600, alone or with takes=300 or 600, passes the checks here (breath
// regions at or above 50: 0.82-0.93 of 27 against 0.96; or other regions under 50: 0.93 against
// 0.99; or a steady 200 Hz tone scoring 40 or more), and each brings fewer breaths of some
// held-out kind down than the committed weights (the independent synthesiser's nose 13-16 of 23
// against 18 or tilted 6-14 of 20 against 15), so they are not the committed ones either.
// endings=60 with takes=600 passes the checks, but cuts the tube voice's speech 0.71 s per minute
// and brings 14 of the 23 nose breaths down.
// With hold=<share> (squares=1) the margins' hinges join the least squares, so that the fit may
// pull speech down only as far as every breath of the fitting frames stays over its thresholds;
// every trial below starts from the committed weights (from=) with endings=300 and hold=4 unless
// said. On the committed weights the cut windows of tube takes 331-336 (not held out) are mostly
// aperiodic with no voiced frame within 0.3 s, in regions scoring 50-60 as the breaths lowered
// there do: the network alone hardly tells them apart. Without the synthesiser's takes the fits
// cut the tube voice 0.29-0.44 s per minute and espeak-ng's words 0.40-0.57, but fail the checks
// here (breath regions 0.85-0.89, or a 200 Hz tone 40.2-40.7) and bring 4-5 of the 20 tilted
// breaths down (hold=1, 4, and 4 with l2=1). With takes=300 the synthesiser's kinds and espeak-ng's
// breaths come down as often or more (its mouth 9-12 of 18; espeak-ng's 13-16 of 18) and
// espeak-ng's words are cut 0.20-0.30 s per minute, but the brown -58 floor's breaths 1-2 of 8
// against 3 and the tube voice 0.73-0.87 (endings=300 or 600, or with endregions=1); with
// takes=150 the tone scores 48. Whispered phrases (whispers=300, 900) bring the tube voice back to
// 0.67-0.71. With the breaths' own pull and the mouth breaths a quarter (breathpull=0.25,
// mouth=0.25, whispers=300, endregions=1) at L2 0.02, 0.1 (and floor=1), 0.1, 0.15 (and floor=1):
// every breath figure held out holds (bar the brown -58 floor's at 0.02, 2 of 8); the synthesiser
// is cut 0.005 s per minute, espeak-ng with its breaths 0.023, 0.023, 0.040, 0.051, the tube voice
// 0.34, 0.32, 0.37, 0.41, espeak-ng's words 0.18-0.19 with 0.06-0.08 s of their last consonants,
// but espeak-ng with the tube voice's breaths 0.028, 0.034, 0.067, 0.056 against 0.062 and the
// coloured floors 0.19-0.51 against 0.17-0.42 (their cuts are a few consonants inside the same
// four lines, 0.11 s each); a weight grows past 4 at the first two (4.8, 4.004), the last two pass
// the checks here. At L2 0.5 nose breaths 16-17 of 23 and the tube voice 0.48-0.50; without
// whispers the tone scores 47; with endings=600 at 0.1 (whispers=300, 600) they pass the checks
// here but bring fewer breaths of some kind down (espeak-ng's with the tube voice's breaths 8 of
// 18; or the tube voice's mouth 13 of 62 and the brown -70 floor's 4 of 8) and cut the tube voice
// 0.43-0.47; with hold=8 (or othertarget=25) a weight grows past 4 (and the tone scores 43; or
// the tube voice's nose breaths 19 of 44). So none of them is the committed one. Judged again once
// the engine kept a word's tail and onset against the room, its last sound into the room and
// whispered or breathy syllables: the last of those four (l2=0.15, floor=1, noseanddark=2, the
// command reproduces its bytes) cuts every held-out source less (the synthesiser 0.024 -> 0.005 s
// per minute, espeak-ng with its breaths 0.017 -> 0.006 and with the tube voice's 0.017 -> 0.006,
// the tube voice 0.244 -> 0.208, espeak-ng's words 0.133 -> 0.063, the word endings 0.003 ->
// 0.001) but for two coloured floors (white -60 0 -> 0.015, brown -58 0.015 -> 0.031), and brings
// every held-out kind down as often or more (the synthesiser's mouth 9 of 18, tilted 16 of 20;
// espeak-ng's 14 and 11 of 18; the tube voice's dark 17, mouth 23, nose 23; white floors 8 and 3 of
// 8, brown -70 7), but on the seeded corpus of seed 4 through the engine one nose and one dark
// breath fewer (18 of 27 and 12 of 15 against 19 and 13), under that test's 70 %; so it is not
// committed either.
#include "Checks.h"
#include "Fit.h"
#include "FrameSet.h"
#include "TractCorpus.h"
#include "VoiceCorpus.h"
#include "WeightsData.h"
#include "WeightsSource.h"

#include <chrono>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    std::vector<double> roomLevelsDb { -90.0, -80.0, -70.0, -62.0, -55.0 };
    double roomSeconds = 0.0; // each room alone (0: aloneCopies x 3 s)
    bool floorsAreSteady = false; // silence and rooms alone marked as steady floors for the fit
    bool tonesAreSteady = false;  // and the steady tones too
    /** The rooms' seeds step by this. The corpus's generator steps its state by a fixed odd
        constant per draw, so seeds n and n + 1 give the same noise one draw apart: with a step of
        1 every room is one noise. A step of 2^32 puts each room on a stretch of its own. */
    uint64_t roomSeedStep = 1;
    /** Each room alone starts out of and stops into digital silence (0.5 s before, 1.5 s after),
        as a recording edited between takes does: the room's end, where its level falls away,
        is otherwise never seen by the fit, and scores like a breath's fall. */
    bool roomEdges = false;
    /** Rooms between the colours too: pink with brown and white with brown, each half the power. */
    bool roomBlends = false;
    /** Seconds of takes of the tube-voice generator added to the fitting frames (0: none), in
        takes of a minute (seeds 1001, 1002, ...); the checks still judge the seeded corpus. */
    double tractSeconds = 0.0;
    /** Seconds of takes of the independent synthesiser (tools/elkmoor_takes) added the same way, in
        takes of a minute (seeds 5001, 5002, ..., far from the seeds its held-out tests use). */
    double takesSeconds = 0.0;
    /** Seconds of the independent synthesiser's words that end in an unvoiced consonant after
        their vowel (no breaths: every frame is not-breath), in takes of 30 s (seeds 9001, 9002,
        ..., far from those its held-out tests use), over floors of every colour and silence. */
    double endingsSeconds = 0.0;
    /** Each word's last consonant, with the pause or gap after it, is also a not-breath stretch,
        as the region classifier reads it when the consonant runs on into the room (so that the
        hinges, where the fit has them, hold its region under 50 as they hold the pauses). */
    bool endingRegions = false;
    /** Seconds of the same words with half of their phrases whispered (no breaths: every frame is
        not-breath), in takes of 30 s (seeds 9501, 9502, ...), over the same floors: speech that is
        aperiodic throughout, as some voices are. */
    double whispersSeconds = 0.0;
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

/** One trial setting (name=value) on a recipe; a bad one sets error. */
void applySetting (Recipe& r, const std::string& setting, std::string& error)
{
    const auto eq = setting.find ('=');
    const std::string name = setting.substr (0, eq);
    if (name == "from" && eq != std::string::npos)
    {
        const auto data = weights::readWeightsFile (setting.substr (eq + 1));
        if (! data.error.empty())
            error = "cannot read the weights to start from: " + setting.substr (eq + 1) + " " + data.error;
        else
            r.fit.anchor = data.weights;
        return;
    }
    char* end = nullptr;
    const double value = eq == std::string::npos ? 0.0 : std::strtod (setting.c_str() + eq + 1, &end);
    if (eq == std::string::npos || end == nullptr || *end != '\0' || ! std::isfinite (value) || value < 0.0 || value > 1.0e6)
        error = "bad setting " + setting;
    else if (name == "floor")
        r.fit.floorShare = value;
    else if (name == "ceiling")
        r.fit.floorCeiling = value;
    else if (name == "noseanddark")
        r.fit.noseAndDarkWeight = value;
    else if (name == "pull")
        r.fit.otherSquaresShare = value;
    else if (name == "hold")
        r.fit.holdShare = value;
    else if (name == "starts" && value >= 1.0 && value <= 64.0)
        r.fit.starts = (int) value;
    else if (name == "iterations" && value >= 1.0 && value <= 100000.0)
        r.fit.iterations = (int) value;
    else if (name == "l2")
        r.fit.l2 = value;
    else if (name == "threads" && value >= 1.0 && value <= 64.0)
        r.fit.threads = (int) value; // the result does not depend on it
    else if (name == "blends")
        r.roomBlends = value != 0.0;
    else if (name == "roomseconds" && value >= 1.0 && value <= 120.0)
        r.roomSeconds = value;
    else if (name == "breathpull")
        r.fit.breathSquaresShare = value;
    else if (name == "mouth")
        r.fit.mouthWeight = value;
    else if (name == "othertarget" && value <= 40.0)
        r.fit.otherTarget = value;
    else if (name == "breathmargin")
        r.fit.frameMargin = value;
    else if (name == "othermargin")
        r.fit.otherFrameMargin = value;
    else if (name == "regionmargin")
        r.fit.regionMargin = value;
    else if (name == "otherregionmargin")
        r.fit.otherRegionMargin = value;
    else if (name == "endregions")
        r.endingRegions = value != 0.0;
    else
        error = "bad setting " + setting;
}

/** The margins, with every steady floor heard alone (rooms of every colour at every 5 dB from -90 to
    -55 dBFS, with and without hum, and silence) held well under the breathy threshold by a hinge
    of its own, and nose and dark breaths weighing more. Settings as name=value override the
    recipe's for trials; the description records them. */
Recipe floorsRecipe (const std::vector<std::string>& settings, std::string& error)
{
    static std::string description;
    Recipe r = marginsRecipe();
    r.roomLevelsDb = { -90.0, -85.0, -80.0, -75.0, -70.0, -65.0, -60.0, -55.0 };
    r.roomSeconds = 12.0;
    r.floorsAreSteady = true;
    r.roomSeedStep = uint64_t { 1 } << 32;
    r.roomEdges = true;
    r.fit.floorShare = 1.0;
    r.fit.floorCeiling = 32.0;
    r.fit.noseAndDarkWeight = 2.0;
    r.fit.starts = 3;
    r.fit.iterations = 800;
    for (const auto& setting : settings)
        applySetting (r, setting, error);
    char text[1024];
    std::snprintf (text, sizeof (text),
                   "# Breath score weights fitted by tools/elkmoor_weights (elkmoor_weights_gen --fit-floors):\n"
                   "# L-BFGS, %d iterations from %d %s starts, squared-hinge margins on the smoothed frame score\n"
                   "# and the region score, nose and dark breaths weighing %g, every steady floor heard alone held\n"
                   "# at or under a smoothed %g (share %g), %g x least squares of not-breath frames to 30, L2 %g; on 1200 s\n"
                   "# of the varied synthetic corpus with open-mouth breaths (seed 1), steady tones, silence, and\n"
                   "# %g s rooms white, pink and brown%s, with and without hum, every 5 dB from -90 to -55 dBFS,\n"
                   "# as not-breath; rows 10 and 12 are given, not fitted.\n",
                   r.fit.iterations, r.fit.starts, r.fit.anchor ? "anchored (the weights before)" : "seeded", r.fit.noseAndDarkWeight, r.fit.floorCeiling, r.fit.floorShare,
                   r.fit.otherSquaresShare, r.fit.l2, r.roomSeconds, r.roomBlends ? " and blends of them" : "");
    description = text;
    r.description = description.c_str();
    return r;
}

/** A recipe on two sources: the seeded corpus and the tube-voice generator's takes. squares=1
    starts from the committed recipe (least squares), otherwise from --fit-floors with the given
    settings; tract=<seconds> sets how much of the second source. */
Recipe sourcesRecipe (const std::vector<std::string>& settings, std::string& error)
{
    static std::string description;
    std::vector<std::string> rest;
    bool squares = false;
    double tractSeconds = 600.0;
    double takesSeconds = 0.0;
    double endingsSeconds = 0.0;
    double whispersSeconds = 0.0;
    int threads = 0;
    for (const auto& setting : settings)
    {
        if (setting == "squares=1")
            squares = true;
        else if (setting.rfind ("tract=", 0) == 0 || setting.rfind ("takes=", 0) == 0 || setting.rfind ("endings=", 0) == 0
                 || setting.rfind ("whispers=", 0) == 0 || setting.rfind ("threads=", 0) == 0)
        {
            char* end = nullptr;
            const double value = std::strtod (setting.c_str() + setting.find ('=') + 1, &end);
            const bool seconds = setting.rfind ("threads=", 0) != 0;
            if (end == nullptr || *end != '\0' || ! (value >= (seconds ? 0.0 : 1.0) && value <= 36000.0))
                error = "bad setting " + setting;
            else if (setting[1] == 'r')
                tractSeconds = value; // 0: the first source alone
            else if (setting[1] == 'a')
                takesSeconds = value;
            else if (setting[0] == 'e')
                endingsSeconds = value;
            else if (setting[0] == 'w')
                whispersSeconds = value;
            else
                threads = (int) std::min (value, 64.0);
        }
        else
            rest.push_back (setting);
    }
    Recipe r;
    if (! squares)
        r = floorsRecipe (rest, error);
    else
    {
        for (const auto& setting : rest)
            applySetting (r, setting, error);
        // The floors' hinge needs them marked; a steady tone is held under its ceiling as well.
        r.floorsAreSteady = r.tonesAreSteady = r.fit.floorShare > 0.0;
    }
    r.tractSeconds = tractSeconds;
    r.takesSeconds = takesSeconds;
    r.endingsSeconds = endingsSeconds;
    r.whispersSeconds = whispersSeconds;
    if (threads > 0)
        r.fit.threads = threads; // the result does not depend on it
    char text[1024];
    std::snprintf (text, sizeof (text),
                   "# ... plus %g s of takes of the tube-voice generator (tools/elkmoor_weights/TractCorpus, seeds 1001 on,\n"
                   "# a minute each) in the fitting frames (elkmoor_weights_gen --fit-sources%s).\n",
                   tractSeconds, squares ? " squares=1" : "");
    if (takesSeconds > 0.0)
    {
        const auto used = std::strlen (text);
        std::snprintf (text + used, sizeof (text) - used,
                       "# ... plus %g s of takes of the independent synthesiser (tools/elkmoor_takes, seeds 5001 on, a minute each).\n",
                       takesSeconds);
    }
    if (endingsSeconds > 0.0)
    {
        const auto used = std::strlen (text);
        std::snprintf (text + used, sizeof (text) - used,
                       "# ... plus %g s of the independent synthesiser's words ending in unvoiced consonants (seeds 9001 on).\n",
                       endingsSeconds);
    }
    if (whispersSeconds > 0.0)
    {
        const auto used = std::strlen (text);
        std::snprintf (text + used, sizeof (text) - used,
                       "# ... plus %g s of the same words, half of the phrases whispered (seeds 9501 on).\n", whispersSeconds);
    }
    const weights::FitOptions plain;
    if (squares && (r.fit.holdShare > 0.0 || r.fit.anchor || r.fit.floorShare > 0.0 || r.endingRegions || r.fit.breathSquaresShare != plain.breathSquaresShare
                    || r.fit.mouthWeight != plain.mouthWeight || r.fit.otherTarget != plain.otherTarget || r.fit.l2 != plain.l2
                    || r.fit.iterations != plain.iterations))
    {
        const auto used = std::strlen (text);
        std::snprintf (text + used, sizeof (text) - used,
                       "# ... plus %g x the margins' hinges (frames %g over and %g under 40, regions %g over and %g under 50;\n"
                       "# nose and dark breaths weighing %g, mouth %g), every steady floor and tone heard alone held at or under a smoothed %g (share %g)%s;\n"
                       "# breath frames %g x their share of the least squares, the rest pulled to %g; %d iterations from %s, L2 %g.\n",
                       r.fit.holdShare, r.fit.frameMargin, r.fit.otherFrameMargin, r.fit.regionMargin, r.fit.otherRegionMargin,
                       r.fit.noseAndDarkWeight, r.fit.mouthWeight, r.fit.floorCeiling, r.fit.floorShare,
                       r.endingRegions ? ", each word's last consonant and the pause after it a stretch" : "", r.fit.breathSquaresShare, r.fit.otherTarget, r.fit.iterations,
                       r.fit.anchor ? "the weights before (anchored)" : "small seeded weights", r.fit.l2);
    }
    description = std::string (r.description) + text;
    r.description = description.c_str();
    return r;
}

/** The frames of a labelled recording; with endingRegions, each word's last consonant and the
    pause or gap right after it as one more not-breath stretch. */
weights::FrameSet framesOf (const std::vector<float>& audio, const std::vector<weights::LabelledSpan>& spans, bool endingRegions)
{
    auto set = weights::measureSpans (audio, spans);
    if (! endingRegions)
        return set;
    using What = weights::LabelledSpan::What;
    for (size_t i = 0; i < spans.size(); ++i)
    {
        if (spans[i].what != What::speech || spans[i].kind != weights::wordEndingKind)
            continue;
        const int64_t end = i + 1 < spans.size() && spans[i + 1].what == What::other ? spans[i + 1].end : spans[i].end;
        const auto first = (size_t) weights::firstFrameFrom (spans[i].start);
        const auto last = std::min ((size_t) weights::firstFrameFrom (end), set.features.size());
        if (last > first)
            set.stretches.push_back ({ first, last, false });
    }
    return set;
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
    for (int take = 0; take * 60.0 < recipe.tractSeconds; ++take)
        frames.append (weights::measureCorpus (tract::makeTake (1001 + (uint64_t) take, { std::min (60.0, recipe.tractSeconds - take * 60.0) }).corpus));
    for (int take = 0; take * 60.0 < recipe.takesSeconds; ++take)
    {
        const auto t = takes::synthesiseTake (5001 + (uint32_t) take, std::min (60.0, recipe.takesSeconds - take * 60.0));
        frames.append (framesOf (t.audio, weights::spansOf (t), recipe.endingRegions));
    }
    const auto wordTakes = [&] (uint32_t firstSeed, double seconds, double whisperedShare) {
        for (int take = 0; take * 30.0 < seconds; ++take)
        {
            const double peaks[] = { -20.0, -12.0, -5.0 };
            const takes::Floor floors[] = { takes::Floor::pink, takes::Floor::white, takes::Floor::brown };
            const double floorLevels[] = { -200.0, -75.0, -60.0 };
            const auto t = takes::synthesiseWordEndings (firstSeed + (uint32_t) take, std::min (30.0, seconds - take * 30.0), peaks[take % 3],
                                                         floorLevels[(take / 3) % 3], floors[(take / 9) % 3], whisperedShare);
            frames.append (framesOf (t.audio, weights::spansOf (t), recipe.endingRegions));
        }
    };
    wordTakes (9001, recipe.endingsSeconds, 0.0);
    wordTakes (9501, recipe.whispersSeconds, 0.5);
    // Steady tones, silence and rooms of every colour, with and without hum: never breath.
    // A steady tone is what no voice does; its frames count three times.
    weights::FrameSet tones;
    for (double hz : { 80.0, 100.0, 150.0, 200.0, 250.0, 300.0, 400.0 })
        for (double db : { -40.0, -20.0, -6.0 })
            tones.append (weights::measureFrames (weights::steadyTone (hz, db, 6.0), {}));
    if (recipe.tonesAreSteady)
        tones.asSteadyFloor();
    for (int copy = 0; copy < 3; ++copy)
        frames.append (tones);
    const auto alone = [&recipe] (weights::FrameSet set) { return recipe.floorsAreSteady ? set.asSteadyFloor() : set; };
    for (int copy = 0; copy < recipe.aloneCopies; ++copy)
        frames.append (alone (weights::measureFrames (std::vector<float> (2 * corpus::Corpus::sampleRate, 0.0f), {})));
    uint64_t roomSeed = 40;
    const double roomSeconds = recipe.roomSeconds > 0.0 ? recipe.roomSeconds : 3.0 * recipe.aloneCopies;
    using corpus::Floor;
    std::vector<std::pair<Floor, Floor>> colours { { Floor::white, Floor::white }, { Floor::pink, Floor::pink }, { Floor::brown, Floor::brown } };
    if (recipe.roomBlends)
        colours.insert (colours.end(), { { Floor::pink, Floor::brown }, { Floor::white, Floor::brown } });
    for (const auto& [colour, blend] : colours)
        for (double db : recipe.roomLevelsDb)
            for (bool hum : { false, true })
            {
                auto room = corpus::makeRoom (roomSeed, roomSeconds, colour, colour == blend ? db : db - 3.0, hum);
                if (colour != blend)
                {
                    const auto other = corpus::makeRoom (roomSeed + recipe.roomSeedStep / 2, roomSeconds, blend, db - 3.0, false);
                    for (size_t i = 0; i < room.size(); ++i)
                        room[i] += other[i];
                }
                if (recipe.roomEdges)
                {
                    room.insert (room.begin(), corpus::Corpus::sampleRate / 2, 0.0f);
                    room.resize (room.size() + 3 * corpus::Corpus::sampleRate / 2, 0.0f);
                }
                frames.append (alone (weights::measureFrames (room, {})));
                roomSeed += recipe.roomSeedStep;
            }

    const auto result = weights::fitWeights (frames, recipe.fit);
    const auto outcome = weights::checkWeights (result.weights, corpusFrames);
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::printf ("%zu frames, final loss %.4f, %.1f s\n%s", frames.features.size(), result.finalLoss, seconds, outcome.report.c_str());
    for (const auto& f : outcome.failures)
        std::fprintf (stderr, "elkmoor_weights: check failed: %s\n", f.c_str());
    if (! outcome.failures.empty())
    {
        // Kept beside, never in place of the data, so that a rejected fit can be studied.
        std::ofstream rejected (std::string (dataPath) + ".rejected", std::ios::binary | std::ios::trunc);
        rejected << weights::writeWeightsData (result.weights, weights::recordScores (result.weights), recipe.description);
        return 1;
    }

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
    const auto data = weights::readWeightsFile (dataPath);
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
    if ((mode == "--fit-floors" || mode == "--fit-sources") && argc >= 3)
    {
        std::string error;
        const std::vector<std::string> settings (argv + 3, argv + argc);
        const auto recipe = mode == "--fit-floors" ? floorsRecipe (settings, error) : sourcesRecipe (settings, error);
        if (! error.empty())
        {
            std::fprintf (stderr, "elkmoor_weights: %s\n", error.c_str());
            return 2;
        }
        return fit (argv[2], recipe);
    }
    if (mode == "--emit" && argc == 4)
        return emit (argv[2], argv[3]);
    std::fprintf (stderr, "usage: elkmoor_weights_gen --fit <weights.txt> | --fit-margins <weights.txt> | --fit-hybrid <weights.txt> [share] | --fit-floors <weights.txt> [name=value ...] | --fit-sources <weights.txt> [name=value ...] | --emit <weights.txt> <out.cpp>\n");
    return 2;
}
