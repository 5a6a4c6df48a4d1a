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

inline const juce::var& meta() { return embedded().meta; }

/** The member names of a JSON object, in the order they stand in the text. */
inline std::vector<std::string> memberNames (const juce::var& object)
{
    std::vector<std::string> names;
    if (auto* o = object.getDynamicObject())
        for (const auto& p : o->getProperties())
            names.push_back (p.name.toString().toStdString());
    return names;
}
} // namespace packtest
