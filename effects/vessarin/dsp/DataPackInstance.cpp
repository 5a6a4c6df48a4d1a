// Kept apart from the reader so that code which only parses packs from memory (tests, the fuzzer)
// links without the embedded resource.
#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/EmbeddedPack.h"

namespace vessarin::dsp
{
const DataPack& DataPack::instance()
{
    // A function-local static: concurrent first callers wait until the one that parses is done.
    static const DataPack pack = []
    {
        const auto blob = embeddedPackBytes();
        return DataPack (blob.data, blob.size);
    }();
    return pack;
}
} // namespace vessarin::dsp
