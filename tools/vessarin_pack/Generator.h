#pragma once

#include <cstdint>
#include <vector>

namespace vessarin::pack
{
/** Builds the whole pack in memory. The tap sets are generated on `threads` workers, each set from
    its own random stream, and written in catalogue order, so the bytes never depend on the
    number of threads, the scheduling or the locale. */
std::vector<uint8_t> buildPack (unsigned threads);
} // namespace vessarin::pack
