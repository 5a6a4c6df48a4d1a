/*
 * Generates the tap sets in parallel, then writes the pack on the calling thread alone. Each
 * result lands at the index of its set, so the writing order follows the catalogue and not the
 * order in which workers finish.
 */
#include "Generator.h"

#include "Catalogue.h"
#include "Meta.h"
#include "PackWriter.h"
#include "TapModels.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace vessarin::pack
{
std::vector<uint8_t> buildPack (unsigned threads)
{
    const auto sets = catalogue();
    std::vector<TapSet> generated (sets.size());

    std::atomic<size_t> next { 0 };
    auto work = [&]
    {
        // The atomic increment gives each index to one worker, and the vector already has its full
        // size, so the workers write to separate elements without a lock.
        for (size_t i = next++; i < sets.size(); i = next++)
            generated[i] = generateSet (sets[i]);
    };
    std::vector<std::thread> workers;
    // Counting starts at 1 because the calling thread works too; 0 and 1 both start no extra
    // thread.
    for (unsigned t = 1; t < std::max (1u, threads); ++t)
        workers.emplace_back (work);
    work();
    for (auto& w : workers)
        w.join();

    PackWriter writer;
    writer.addText ("meta", buildMeta (sets).dump());
    for (size_t i = 0; i < sets.size(); ++i)
    {
        const std::string prefix = "er/" + sets[i].name + "/";
        const auto& s = generated[i];
        writer.addFloat64 (prefix + "tS_t", s.sameTimesMs);
        writer.addFloat32 (prefix + "tS_a", s.sameAmps);
        writer.addFloat64 (prefix + "tX_t", s.crossTimesMs);
        writer.addFloat32 (prefix + "tX_a", s.crossAmps);
        writer.addFloat32 (prefix + "kS", s.sameShape);
        writer.addFloat32 (prefix + "kX", s.crossShape);
        // The same flag decides in buildMeta whether the set gets an "er_seg" entry, so data and
        // metadata agree.
        if (sets[i].segmented)
        {
            writer.addFloat32 (prefix + "segS", s.sameSegments);
            writer.addFloat32 (prefix + "segX", s.crossSegments);
        }
    }
    return writer.finish();
}
} // namespace vessarin::pack
