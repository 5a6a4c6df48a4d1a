#include "effects/werrin/dsp/RateDesign.h"

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace werrin::dsp
{
namespace
{
std::atomic<int> fitCount { 0 };

RateDesign fitted (double rate)
{
    fitCount.fetch_add (1);
    return makeRateDesign (rate);
}

// One cache per process: a fit per rate key (a thousandth of a hertz), kept until the process
// ends, so a returned reference stays valid.
struct Cache
{
    std::mutex lock;
    std::map<long long, std::unique_ptr<RateDesign>> designs;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}
} // namespace

int fitsRun() noexcept { return fitCount.load(); }

const RateDesign& designFor (double rate)
{
    if (std::abs (rate - 48000.0) < 0.5)
    {
        static const RateDesign base = makeRateDesign (48000.0);
        return base;
    }
    for (const auto& stored : storedDesigns)
        if (std::abs (rate - stored.rate) < 0.5)
            return stored.design;

    try
    {
        auto& c = cache();
        const std::lock_guard<std::mutex> hold (c.lock);
        auto& slot = c.designs[std::llrint (rate * 1000.0)];
        if (slot == nullptr)
            slot = std::make_unique<RateDesign> (fitted (rate));
        return *slot;
    }
    catch (...)
    {
        // The lock or memory failed: a design of this thread's own, valid until its next fallback.
        thread_local RateDesign own;
        own = fitted (rate);
        return own;
    }
}
} // namespace werrin::dsp
