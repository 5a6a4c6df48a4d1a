#pragma once

#include "PackFile.h"

#include "effects/vessarin/dsp/EmbeddedPack.h"

namespace packtest
{
/** The pack embedded by the build, parsed once per test process. */
inline const PackFile& embedded()
{
    static const PackFile file = []
    {
        const auto blob = vessarin::dsp::embeddedPackBytes();
        const auto* p = static_cast<const uint8_t*> (blob.data);
        return PackFile (std::vector<uint8_t> (p, p + blob.size));
    }();
    return file;
}
} // namespace packtest
