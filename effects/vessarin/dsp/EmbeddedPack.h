#pragma once

#include <cstddef>

namespace vessarin::dsp
{
/** Read-only bytes compiled into the module. */
struct EmbeddedBytes
{
    const void* data;
    size_t size;
};

/** The reverb's data pack "vessarin_tables.bin" as embedded by the build: 8-byte aligned, valid for
    the life of the process. Library `vessarin_pack`. */
EmbeddedBytes embeddedPackBytes() noexcept;
} // namespace vessarin::dsp
