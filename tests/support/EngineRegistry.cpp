#include "tests/support/EngineRegistry.h"

#include <cctype>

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

std::string engineCaseName (size_t index)
{
    const auto& c = cases()[index];
    auto name = c.engine + "_" + c.settings + "_" + std::to_string (c.channels) + "ch";
    for (auto& ch : name)
        if (! std::isalnum ((unsigned char) ch))
            ch = '_';
    return name;
}

void registerEngineCases (std::vector<EngineCase> added)
{
    for (auto& c : added)
        cases().push_back (std::move (c));
}
} // namespace qmtest
