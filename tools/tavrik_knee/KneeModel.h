#pragma once

#include <array>
#include <string>
#include <vector>

/** The multiband compressor's knee table: 20 knees x 13 ranges x 81 levels of doubles, knee-major.

    An entry is the fraction of the band's range (dB) to add to the smooth static curve's gain
    change. The model: the corrected curve is the static curve read at a warped level
        e' = c e (d^p / (d^p + a^p))^q,   d = e - e0 (e' = 0 for d <= 0)
    so the correction is the identity at c = 1, a = 0, e0 = 0 (knee 0), and with the knee gains an
    onset at e0 below which the band reads silence, a steeper rise above it and the constant
    factor c high up. The warp is increasing in e, so the corrected gain change grows with level
    and stays within 0..range.

    The five warp parameters are fitted to the three reference rows we know, then spread over the
    grid by smooth laws in knee and |range| (the static curve is odd in the range, so the table is
    even in it); the factor follows from the level ratio at the centre column, so every cell
    changes sign there. Everything here is plain double arithmetic with fixed starts: same bytes on every
    run and in any locale. */
namespace tavrik_knee
{
constexpr int numKnees = 20;
constexpr int numRanges = 13;
constexpr int numLevels = 81;
constexpr int tableSize = numKnees * numRanges * numLevels;
/** The deepest entry of the first knee above 0 at range -8, as a fraction of the range. */
constexpr double firstKneeMinimum = -0.0045;
/** Bilinear reads between grid points against the model: the onset moves fastest between the
    top knees, and a read there can miss by a little more than 0.002. */
constexpr double midGridTolerance = 0.003;
/** How far a row's extreme may step back from the previous knee's (only the maximum of the
    steepest cut ranges does, from knee 0.5 to 0.5625). */
constexpr double extremeSlack = 0.001;

extern const std::array<double, numKnees> kneeGrid;
extern const std::array<double, numRanges> rangeGrid;
double levelAt (int column);

/** The warp parameters of one cell; the defaults are the identity. */
struct Warp
{
    double factor = 1;    // c: the level factor high up
    double onset = 0;     // e0 (linear, relative to twice the threshold); at or below 0 no onset
    double scale = 0;     // a: where the rise above the onset levels off
    double sharpness = 1; // p
    double rise = 1;      // q
};

/** Gain change (dB) of the static curve at linear level e (relative to twice the threshold). */
double staticGainDb (double e, double rangeDb);
double warpLevel (const Warp& w, double e);
/** Table entry of a cell at one linear level. */
double entry (const Warp& w, double rangeDb, double e);

/** A printed reference row: knee, range and the values at columns 0, 5, ..., 80. */
struct ReferenceRow
{
    double knee;
    double rangeDb;
    std::array<double, 17> values;
};
extern const std::array<ReferenceRow, 3> referenceRows;

struct FitResult
{
    Warp warp;
    double maxResidual = 0;
};
/** Least-squares fit of one row's warp (deterministic Nelder-Mead from the start given). */
FitResult fitRow (const ReferenceRow& row, const Warp& start);

/** The spread of the fitted warps over knee and range. */
struct Surface
{
    std::array<FitResult, 3> fits;
    double fadePower = 1; // below knee 0.5 onset, scale and centre ratio fade as (knee / 0.5)^power
};
Surface fitSurface();
Warp warpAt (const Surface& s, double knee, double rangeDb);

/** The whole table, knee-major. */
std::vector<double> buildTable (const Surface& s);

/** Every check the build requires; the failures as texts (empty when all hold). */
std::vector<std::string> checkTable (const std::vector<double>& table, const Surface& s);

/** 64-bit FNV-1a of the bytes. */
unsigned long long fnv1a64 (const void* data, std::size_t size);
} // namespace tavrik_knee
