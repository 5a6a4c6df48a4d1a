#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vessarin::pack
{
/** Writes the container: a 16-byte header ("VSDT", version 1, entry count, 0), then named, typed
    entries whose payloads start and end on 8-byte boundaries counted from the start, so a
    reader holding the resource in aligned memory can use every array in place. */
class PackWriter
{
public:
    enum Type : int32_t { float32 = 0, float64 = 1, text = 3 };

    void addFloat32 (const std::string& name, const std::vector<float>& values);
    void addFloat64 (const std::string& name, const std::vector<double>& values);
    void addText (const std::string& name, const std::string& utf8);

    uint32_t entryCount() const noexcept { return count; }

    /** The whole resource; little-endian on every host. */
    std::vector<uint8_t> finish() const;

private:
    void addEntry (const std::string& name, Type type, uint32_t elements, const void* payload, size_t bytes);
    void putU32 (uint32_t value);
    void pad();

    std::vector<uint8_t> body;
    uint32_t count = 0;
};
} // namespace vessarin::pack
