#include "effects/tavrik/dsp/GainTable.h"

// Emitted by qm_embed_binary: the table, 8-byte aligned, followed by a zero byte the size omits.
extern "C"
{
    extern const char tavrik_knee_bin[];
    extern const unsigned tavrik_knee_binSize;
}

namespace tavrik::dsp
{
EmbeddedTable embeddedGainTable() noexcept
{
    return { tavrik_knee_bin, tavrik_knee_binSize };
}
} // namespace tavrik::dsp
