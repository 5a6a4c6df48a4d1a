#pragma once

#include "FrameSet.h"

#include <optional>

namespace elkmoor::weights
{
struct FitOptions
{
    enum class Objective
    {
        /** Least squares of the network's output against a target per class (the committed
            weights' recipe). */
        squares,
        /** What the engine decides on, with a margin either side of each threshold:
            - every frame's 11-frame smoothed score against the breathy threshold 40 (breath frames
              at or above 40 + frameMargin, others at or below 40 - otherFrameMargin); a breath's
              rise and fall more than fadeDb under its loudest frame, and the frames whose smoothed
              score reaches into a breath, are left out;
            - every labelled stretch's linear region score, from the frame scores of its first 130
              sound frames and its fixed band and level terms, against the point where it
              calibrates to 50 (breaths at or above it + regionMargin, pauses and rooms at or below
              it - otherRegionMargin); stretches capped for being voiced are left out.
            Each side is a squared hinge; breath and not-breath weigh equally within the frames and
            within the stretches, whatever their counts. */
        margins
    };
    Objective objective = Objective::squares;

    double breathTarget = 55.0;   // squares: targets either side of the breathy threshold 40
    double otherTarget = 30.0;

    double frameMargin = 12.0;
    double otherFrameMargin = 6.0;
    double regionMargin = 6.0;
    double otherRegionMargin = 3.0;
    double regionShare = 2.0;     // the stretches' weight against the frames'
    double fadeDb = 15.0;
    /** margins: the share of a least-squares pull of every not-breath frame's output to
        otherTarget, as the squares fit does (0: none). The margins alone let room frames sit
        just under the threshold, where small swings cross it; the pull keeps them low. */
    double otherSquaresShare = 0.0;
    /** margins: a further squared hinge holding every steady-floor frame's smoothed score at or
        under floorCeiling, the floors weighing floorShare in all (0: none). The margins alone let
        rooms sit just under the threshold and a least-squares pull trades against the breaths;
        a hinge costs nothing while a room stays well clear. */
    double floorCeiling = 32.0;
    double floorShare = 0.0;
    /** margins: the weight of a nose or dark breath's frames and stretches against a mouth or
        plain one's, so that the quieter kinds are not traded for the rest. */
    double noseAndDarkWeight = 1.0;
    /** squares: the share of the margins' hinges (frames and stretches, both sides, nose and dark
        breaths weighing noseAndDarkWeight, and the steady-floor hinge when floorShare is set) added
        to the least squares (0: none). A hinge costs nothing while its side is clear, so the squares
        can pull speech down where they like while every breath of the fitting frames is held over
        its threshold. */
    double holdShare = 0.0;
    /** squares: the breath frames' share of the least squares (1: as much as the rest). Below 1
        the breaths are held mostly by the hinges, which ask only that each stays over its
        threshold, not that it scores like every other breath. */
    double breathSquaresShare = 1.0;
    /** The weight of a mouth breath's frames and stretches against a plain one's, as
        noseAndDarkWeight is for those kinds (below 1: a kind the fit may give up sooner). */
    double mouthWeight = 1.0;

    double l2 = 0.02;             // penalty on the fitted weights (on their distance from anchor, if given)
    /** Weights to start from and stay near (empty: small seeded starts, pulled to zero): a refit
        that moves known weights only as far as its objective asks keeps what they already do. */
    std::optional<dsp::ScoreWeights> anchor;
    int iterations = 200;         // fixed: the result does not depend on a tolerance
    int starts = 1;               // seeded starts; the one with the lowest objective is kept
    uint64_t seed = 20261118;     // first start: small seeded weights
    int threads = 4;              // does not change the result: sums run over fixed chunks in order
};

struct FitResult
{
    dsp::ScoreWeights weights {};
    double finalLoss = 0.0;
};

/** The objective, the given rows held at their printed values, by full-batch L-BFGS in double
    precision from each seeded start. */
FitResult fitWeights (const FrameSet& frames, const FitOptions& options);
} // namespace elkmoor::weights
