#pragma once

// What the build-time generators that write C++ sources share: their checks, the FNV-1a 64
// checksum of the text, the comparison with the committed checksum and the write (only when
// every check passed, so a failed check fails the build and leaves no file behind).

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace qmtools
{
struct GeneratorChecks
{
    const char* tool;
    int failures = 0;

    void check (bool ok, const std::string& what)
    {
        if (ok)
            return;
        ++failures;
        std::cerr << tool << ": check failed: " << what << "\n";
    }
};

inline std::uint64_t fnv1a64 (const std::string& text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : text)
        h = (h ^ ch) * 1099511628211ull;
    return h;
}

/** Prints the text's checksum, checks it against the first line of `checksumFile` and writes the
    text to `outputPath` when no check failed. The generator's exit code. */
inline int finishGeneratedSource (GeneratorChecks& checks, const std::string& text, const char* checksumFile, const char* outputPath)
{
    char sum[32];
    std::snprintf (sum, sizeof (sum), "%016llx", (unsigned long long) fnv1a64 (text));
    std::printf ("%s: checksum %s\n", checks.tool, sum);
    {
        std::ifstream expected (checksumFile);
        std::string line;
        std::getline (expected, line);
        checks.check (line == sum, "checksum equals the committed one (" + line + ")");
    }
    if (checks.failures > 0)
        return 1;
    std::ofstream out (outputPath, std::ios::binary);
    out << text;
    return out.good() ? 0 : 1;
}
} // namespace qmtools
