#include "effects/vessarin/dsp/EmbeddedPack.h"

// Emitted by qm_embed_binary: the pack, 8-byte aligned, followed by a zero byte the size omits.
extern "C"
{
    extern const char vessarin_tables_bin[];
    extern const unsigned vessarin_tables_binSize;
}

namespace vessarin::dsp
{
EmbeddedBytes embeddedPackBytes() noexcept
{
    return { vessarin_tables_bin, vessarin_tables_binSize };
}
} // namespace vessarin::dsp
