/*
 * Holds the built-in programs as a constant table, each row a name and a set of plain parameter
 * values. A row's position is its program number, so moving a row changes which program a number
 * selects.
 */
#include "effects/fenwitch/FactoryPresets.h"

namespace fenwitch
{
namespace
{
// Choice indexes by their texts.
enum Ratio
{
    // These enums count from 0 in the order of the choice lists in Parameters.cpp, so r4 is 1, the
    // index of "4:1". Reordering one side alone makes the presets select other settings.
    r2,
    r4,
    r10
};
enum Attack
{
    a01ms,
    a03ms,
    a1ms,
    a3ms,
    a10ms,
    a30ms
};
enum Release
{
    r01s,
    r03s,
    r06s,
    r12s,
    rAuto
};
enum Filter
{
    hpfOff,
    hpf60,
    hpf90,
    hpf130,
    hpf185
};

// The separate enum types make swapping two choice arguments a compile error.
constexpr FactoryPreset preset (const char* name, float threshold, Ratio ratio, Attack attack, Release release, float makeup, Filter filter)
{
    return { name, PresetValues { threshold, ratio, attack, release, makeup, filter } };
}
} // namespace

// A row too many fails to compile, but a missing one would leave a null name.
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    preset ("Default", 9.0f, r4, a1ms, r12s, 3.0f, hpfOff),
    preset ("Mix Bus - Gentle Glue", 8.1f, r2, a30ms, rAuto, 1.5f, hpfOff),
    preset ("Mix Bus - Classic Glue", 4.5f, r4, a10ms, rAuto, 3.1f, hpfOff),
    preset ("Mix Bus - Snappy", -0.1f, r4, a30ms, r01s, 3.3f, hpf60),
    preset ("Mix Bus - Dense", 0.7f, r4, a3ms, r03s, 5.3f, hpf90),
    preset ("Master - Safety Touch", 9.7f, r2, a30ms, rAuto, 0.5f, hpf130),
    preset ("Drum Bus - Glue", -0.4f, r4, a10ms, rAuto, 6.9f, hpf90),
    preset ("Drum Bus - Smack", -11.5f, r4, a30ms, r01s, 7.8f, hpfOff),
    preset ("Drum Bus - Crush", -10.9f, r10, a1ms, r01s, 15.0f, hpfOff),
    preset ("Drum Room - Pump", -14.3f, r10, a3ms, r03s, 15.0f, hpfOff),
    preset ("Parallel - Smash", -15.0f, r10, a01ms, r01s, 15.0f, hpfOff),
    preset ("Bass - Tight", -1.1f, r4, a10ms, r03s, 5.1f, hpfOff),
    preset ("Vocal Bus - Smooth", 7.6f, r2, a10ms, rAuto, 2.9f, hpf90),
    preset ("Backing Vocals - Together", 4.0f, r4, a3ms, rAuto, 4.6f, hpf90),
    preset ("Guitar Bus - Even", 9.3f, r2, a10ms, r06s, 2.2f, hpfOff),
    preset ("Keys - Hold", -2.0f, r2, a30ms, r06s, 2.1f, hpfOff),
} };
} // namespace fenwitch
