// Generates the Hollimar compressor's gain tables of the six standard rates from the effect's own
// curves and table builder, and refuses to write them unless the checks hold.
// Usage: hollimar_tables_gen <output file>
#include "effects/hollimar/dsp/GainCurves.h"
#include "effects/hollimar/dsp/RateDesign.h"
#include "effects/hollimar/dsp/RateTables.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Gathers the failures rather than stopping at the first, so one run reports them together. The
// tables must come in the order main builds them, with at least one rate present, because entries
// 0 and 1 are read without a size test.
std::vector<std::string> checkTables (const std::vector<hollimar::GainTable>& tables)
{
    std::vector<std::string> failures;
    const auto expect = [&failures] (bool ok, const std::string& what)
    {
        if (! ok)
            failures.push_back (what);
    };
    // The builder's 44.1 kHz offsets and steps against the published ones.
    expect (std::abs (tables[0].offset - -31.07126275923317) < 1e-12, "44.1 kHz Compress offset");
    expect (std::abs (tables[0].step - 0.14294669714456176) < 1e-12, "44.1 kHz Compress step");
    expect (std::abs (tables[1].offset - -31.07126275292830) < 1e-12, "44.1 kHz Limit offset");
    expect (std::abs (tables[1].step - 0.14472956114577684) < 1e-12, "44.1 kHz Limit step");
    for (size_t t = 0; t < tables.size(); ++t)
    {
        // Modes alternate within a rate, so the parity of the index picks the curve: table 5 is
        // the third rate's second mode and is held against curves[1].
        const auto& curve = hollimar::GainCurves::get().curves[t % 2];
        expect (tables[t].step > 0.0, "table " + std::to_string (t) + " step");
        // The comparison is exact on purpose: the end values have to be the curve's own doubles,
        // not results that come close to them.
        expect (tables[t].values.front() == curve.front() && tables[t].values.back() == curve.back(),
                "table " + std::to_string (t) + " ends");
        // Equal neighbours pass, only a fall is reported. A NaN also fails, since its comparison
        // is false.
        for (size_t k = 1; k < tables[t].values.size(); ++k)
            expect (tables[t].values[k] >= tables[t].values[k - 1], "table " + std::to_string (t) + " rises at " + std::to_string (k));
    }
    return failures;
}

uint64_t fnv1a64 (const unsigned char* data, size_t size)
{
    // The unsigned product wraps modulo 2^64, which the FNV-1a hash relies on.
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: hollimar_tables_gen <output file>\n");
        return 2;
    }
    std::vector<hollimar::GainTable> tables;
    // This nesting fixes both the index parity used by checkTables and the order of the tables in
    // the file.
    for (const auto rate : hollimar::standardRates)
        for (int mode = 0; mode < 2; ++mode)
            tables.push_back (hollimar::buildGainTable (rate, mode));

    const auto failures = checkTables (tables);
    for (const auto& f : failures)
        std::fprintf (stderr, "check failed: %s\n", f.c_str());
    // Leaving before fopen keeps an existing output file untouched when a check fails.
    if (! failures.empty())
        return 1;

    // Per rate, Compress then Limit: offset, step and the 321 values, as this platform's doubles.
    std::vector<double> image;
    for (const auto& t : tables)
    {
        image.push_back (t.offset);
        image.push_back (t.step);
        image.insert (image.end(), t.values.begin(), t.values.end());
    }
    FILE* file = std::fopen (argv[1], "wb");
    if (file == nullptr)
        return 1;
    const size_t written = std::fwrite (image.data(), sizeof (double), image.size(), file);
    // fclose comes first in the condition so that the file is closed even after a short write, and
    // so that an error while flushing counts as a failure.
    const bool ok = std::fclose (file) == 0 && written == image.size();
    std::printf ("%zu bytes, fnv1a64 %016llx\n", image.size() * sizeof (double),
                 (unsigned long long) fnv1a64 (reinterpret_cast<const unsigned char*> (image.data()), image.size() * sizeof (double)));
    return ok ? 0 : 1;
}
