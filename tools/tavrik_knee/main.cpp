// Generates the multiband compressor's knee table and refuses to write it unless every check holds.
// Usage: tavrik_knee_gen <output file>
#include "KneeModel.h"

#include <chrono>
#include <cstdio>
#include <cstring>

// Returns 2 for a wrong argument count, 1 when a check fails or the file can't be opened, written
// in full or closed, and 0 only after the whole table has gone out.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tavrik_knee_gen <output file>\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto surface = tavrik_knee::fitSurface();
    const auto table = tavrik_knee::buildTable (surface);
    // The checks run before the output file is opened, because opening it with "wb" would empty a
    // table already there.
    const auto failures = tavrik_knee::checkTable (table, surface);
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    // The fits are printed before the check results, so a failed run still shows the parameters
    // that led to it.
    for (size_t i = 0; i < surface.fits.size(); ++i)
    {
        const auto& w = surface.fits[i].warp;
        std::printf ("row knee %.2f range %+.0f: max residual %.2e (c %.4f e0 %.4f a %.4f p %.4f q %.4f)\n",
                     tavrik_knee::referenceRows[i].knee, tavrik_knee::referenceRows[i].rangeDb,
                     surface.fits[i].maxResidual, w.factor, w.onset, w.scale, w.sharpness, w.rise);
    }
    std::printf ("fade power %.4f; fit and build %.3f s\n", surface.fadePower, seconds);
    // Prints the first 40 failures at most; the line after gives the full count.
    for (size_t i = 0; i < failures.size() && i < 40; ++i)
        std::fprintf (stderr, "check failed: %s\n", failures[i].c_str());
    if (! failures.empty())
    {
        std::fprintf (stderr, "%zu checks failed; no table written\n", failures.size());
        return 1;
    }

    // Little-endian doubles, knee-major: the byte image of the table on this platform.
    FILE* file = std::fopen (argv[1], "wb");
    if (file == nullptr)
        return 1;
    const size_t written = std::fwrite (table.data(), sizeof (double), table.size(), file);
    // fclose comes first in the condition so that the file is closed even after a short write, and
    // an error while flushing buffered data counts as a failure too.
    const bool ok = std::fclose (file) == 0 && written == table.size();
    std::printf ("%zu bytes, fnv1a64 %016llx\n", table.size() * sizeof (double),
                 tavrik_knee::fnv1a64 (table.data(), table.size() * sizeof (double)));
    return ok ? 0 : 1;
}
