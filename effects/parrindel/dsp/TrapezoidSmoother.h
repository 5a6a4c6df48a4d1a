#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace parrindel::dsp
{
/** The limiter's gain smoothing: the convolution of a boxcar of `a` samples with one of `b`,
    normalised to unit sum, a trapezoid of a + b - 1 taps.

    It runs as two cascaded running sums in integer arithmetic on depths held to 2^-48: the sums are
    exact, so they never drift over a stream of any length, and each tap costs nothing. The depth is
    rounded up to the grid, so the smoothed depth is never less than the direct sum would give
    (which keeps the limiter's guarantee) and never more than 2^-48 above it. */
class TrapezoidSmoother
{
public:
    static constexpr double unit = 281474976710656.0; // 2^48; a x b x 2^48 < 2^63 for every rate's boxcars

    /** Sizes and clears the two stages. Not on the audio thread. */
    void prepare (int boxA, int boxB)
    {
        a = boxA;
        b = boxB;
        first.assign ((size_t) a, 0);
        second.assign ((size_t) b, 0);
        scale = 1.0 / ((double) a * (double) b * unit);
        reset();
    }

    void reset() noexcept
    {
        std::fill (first.begin(), first.end(), 0);
        std::fill (second.begin(), second.end(), 0);
        sumA = sumB = 0;
        posA = posB = 0;
    }

    /** Takes the newest depth (0..1) and returns the smoothed depth. */
    double push (double depth) noexcept
    {
        // Rounded up (depths are 0..1, so the truncation is exact and needs no library call).
        const double scaled = depth * unit;
        auto q = (std::int64_t) scaled;
        if ((double) q < scaled)
            ++q;
        sumA += q - first[(size_t) posA];
        first[(size_t) posA] = q;
        if (++posA == a)
            posA = 0;

        sumB += sumA - second[(size_t) posB];
        second[(size_t) posB] = sumA;
        if (++posB == b)
            posB = 0;
        return (double) sumB * scale;
    }

    /** push for each of `count` depths in turn, the smoothed depths written to `out`; the sums
        stay in registers for the run instead of in the object (which the rings could alias). */
    void pushBlock (const double* depths, double* out, int count) noexcept
    {
        std::int64_t* const ringA = first.data();
        std::int64_t* const ringB = second.data();
        std::int64_t sa = sumA, sb = sumB;
        int pa = posA, pb = posB;
        // First every depth rounded up to the grid, four at a time, into out: adding and taking
        // away 1.5 x 2^52 rounds to the nearest whole number, and one step up where that fell
        // below gives the ceiling (depths are far below 2^51 x 2^-48), the same whole number the
        // truncation and the step give. The running sums then only convert it.
        typedef double Four __attribute__ ((vector_size (32)));
        const Four magic { 6755399441055744.0, 6755399441055744.0, 6755399441055744.0, 6755399441055744.0 };
        const Four one { 1.0, 1.0, 1.0, 1.0 };
        const Four grid { unit, unit, unit, unit };
        int j = 0;
        for (; j + 4 <= count; j += 4)
        {
            Four scaled;
            std::memcpy (&scaled, depths + j, sizeof (scaled));
            scaled = scaled * grid;
            Four up = (scaled + magic) - magic;
            up = up < scaled ? up + one : up;
            std::memcpy (out + j, &up, sizeof (up));
        }
        for (; j < count; ++j)
            out[j] = std::ceil (depths[j] * unit);
        for (int i = 0; i < count; ++i)
        {
            const auto q = (std::int64_t) out[i];
            sa += q - ringA[pa];
            ringA[pa] = q;
            if (++pa == a)
                pa = 0;

            sb += sa - ringB[pb];
            ringB[pb] = sa;
            if (++pb == b)
                pb = 0;
            out[i] = (double) sb * scale;
        }
        sumA = sa;
        sumB = sb;
        posA = pa;
        posB = pb;
    }

    /** True when every depth in both stages is 0 (the sums are of depths of 0 or more, so a zero
        sum means an empty stage): a run of zero depths then leaves the smoothed depth at 0. */
    bool idle() const noexcept { return sumA == 0 && sumB == 0; }

    /** pushBlock of `count` zero depths on an idle smoother: the rings already hold zeros, so only
        their positions move. */
    void pushIdle (int count) noexcept
    {
        posA = (int) (((std::int64_t) posA + count) % a);
        posB = (int) (((std::int64_t) posB + count) % b);
    }

    int length() const noexcept { return a + b - 1; }

    /** The trapezoid's taps, newest first (for reference sums and tests). */
    std::vector<double> kernel() const
    {
        std::vector<double> k ((size_t) length(), 0.0);
        for (int i = 0; i < b; ++i)
            for (int j = 0; j < a; ++j)
                k[(size_t) (i + j)] += 1.0 / ((double) a * (double) b);
        return k;
    }

private:
    int a = 1, b = 1;
    std::vector<std::int64_t> first, second;
    std::int64_t sumA = 0, sumB = 0;
    int posA = 0, posB = 0;
    double scale = 1.0;
};
} // namespace parrindel::dsp
