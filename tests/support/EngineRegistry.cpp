#include "tests/support/EngineRegistry.h"

namespace qmtest
{
namespace
{
// Filled during static initialisation by the registration objects, read once tests run.
std::vector<EngineCase>& cases()
{
    static std::vector<EngineCase> all;
    return all;
}
} // namespace

const std::vector<EngineCase>& registeredEngineCases()
{
    return cases();
}

void registerEngineCases (std::vector<EngineCase> added)
{
    for (auto& c : added)
        cases().push_back (std::move (c));
}
} // namespace qmtest
