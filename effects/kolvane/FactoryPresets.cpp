/*
 * Turns compact literal rows into the full settings records behind the factory programs. The first
 * call to factoryPresets() runs the rows through makePreset, which overlays the listed bands and
 * filters on a default record; later calls return the same table. The first row skips makePreset
 * and holds a plain default record, so its bands keep whatever on state the defaults give them.
 * Nothing here touches a parameter: the processor's forEachPresetValue is what maps such a record
 * to parameter ids.
 */
#include "effects/kolvane/FactoryPresets.h"

namespace kolvane
{
namespace
{
// Band types as the type parameter's choice index. The processor clamps that index to 0..2, so a
// further type needs that limit raised too.
constexpr int LS = 0, Bell = 1, HS = 2;
// Channel modes; 0, the default in BandSpec and FilterSpec, is neither. A mono build switches off
// whatever is set to 2.
constexpr int Mid = 1, Side = 2;
constexpr bool Ext = true, Wide = true, Split = false;

// Picks the first step that is not below the given slope: 12 gives index 1, 13 gives 2, and
// anything above 18 gives 3.
int slopeIndex (float db)
{
    return db <= 6.0f ? 0 : (db <= 12.0f ? 1 : (db <= 18.0f ? 2 : 3));
}

void applyFilter (FilterRecord& f, const FilterSpec& spec)
{
    // An empty {} in a row has frequency 0 and leaves the default filter record as it was, its own
    // frequency included.
    if (spec.freq <= 0.0f)
        return;
    f.on = true;
    f.freq = spec.freq;
    f.mode = spec.mode;
    f.slope = slopeIndex (spec.slopeDb);
}
} // namespace

// Fields without an argument here, such as mix and the solo switches, keep the default record's
// values.
PresetSettings makePreset (bool releaseManual, float outputDb, std::initializer_list<BandSpec> bands, FilterSpec hpf, FilterSpec lpf)
{
    PresetSettings p;
    p.output = outputDb;
    p.releaseManual = releaseManual;
    // Done before the rows are applied, so a band missing from the list ends up off whatever the
    // default record says, its other defaults intact.
    for (auto& b : p.bands)
        b.on = false;
    for (const auto& spec : bands)
    {
        // Rows count bands from 1, so band 6 lands in element 5 and the number must stay within
        // 1..6. If a preset lists a band twice, the later entry wins.
        auto& b = p.bands[(size_t) spec.band - 1];
        b.on = true;
        b.type = spec.type;
        b.freq = spec.freq;
        b.q = spec.q;
        b.gain = spec.gain;
        b.range = spec.range;
        b.threshold = spec.threshold;
        b.attack = spec.attack;
        b.release = spec.release;
        b.scSource = spec.external;
        b.scMode = spec.wide;
        b.mode = spec.mode;
    }
    // A row's { 90, 12 } becomes slope index 1 here, and { 150, 24, Side } becomes index 3 with
    // mode 2.
    applyFilter (p.hpf, hpf);
    applyFilter (p.lpf, lpf);
    return p;
}

// A row's position is its preset index, so inserting or moving rows changes which preset an index
// means. Adding one also needs numFactoryPresets raised: surplus rows do not compile, while too
// few leave unnamed default entries at the end.
const std::array<FactoryPreset, numFactoryPresets>& factoryPresets()
{
    constexpr bool Auto = false, Manual = true;
    // Columns are positional. { 5, Bell, 3400, 1.2f, 0, -18, -38, 3, 90 } is band 5 with gain 0,
    // range -18, threshold -38, attack 3 and release 90, while a row ending at the gain takes
    // range 0, threshold 0, attack 16 and release 160. Rows that need a channel mode must spell
    // out everything before it, hence the repeated 0, 0, 16, 160, false.
    static const std::array<FactoryPreset, numFactoryPresets> table { {
        { "Default", PresetSettings {} },
        { "Vocal - Tame Harshness",
          makePreset (Auto, 1.1f,
                      { { 1, LS, 320, 0.7f, 5.2f },
                        { 4, Bell, 2000, 1.4f, -5.2f },
                        { 5, Bell, 3400, 1.2f, 0, -18, -38, 3, 90 },
                        { 6, HS, 9000, 0.7f, 9.1f } },
                      { 90, 12 }, {}) },
        { "Vocal - De-Ess Gentle",
          makePreset (Auto, -1.9f,
                      { { 1, LS, 200, 0.7f, 6.5f },
                        { 3, Bell, 3000, 0.9f, 6.5f },
                        { 5, Bell, 8000, 3, 0, -15.6f, -40.1f, 0.5f, 40 },
                        { 6, HS, 6500, 1, 0, -18, -35.2f, 0.5f, 50 } },
                      {}, {}) },
        { "Vocal - Mud Control",
          makePreset (Auto, -0.7f,
                      { { 2, Bell, 300, 1, 0, -18, -28.2f, 12, 180 },
                        { 3, Bell, 650, 1.5f, -6.4f },
                        { 5, Bell, 2500, 0.8f, 6.4f },
                        { 6, HS, 10000, 0.7f, 6.4f } },
                      { 100, 18 }, {}) },
        { "Acoustic Guitar - Boom Control",
          makePreset (Auto, 5.2f,
                      { { 2, Bell, 180, 1, 0, -13.8f, -28.7f, 5, 150 },
                        { 3, Bell, 420, 1.2f, -3.4f },
                        { 5, Bell, 3000, 1.2f, 0, -6.9f, -42.5f, 1, 60 },
                        { 6, HS, 9000, 0.7f, 5.8f } },
                      { 70, 12 }, {}) },
        { "Electric Guitar - Fizz Control",
          makePreset (Auto, -3.5f,
                      { { 2, Bell, 200, 1, 0, 8.7f, -28, 10, 150 },
                        { 3, Bell, 900, 1, 4.4f },
                        { 5, Bell, 8000, 1.5f, -8.7f },
                        { 6, Bell, 5500, 1, 0, -17.4f, -43, 2, 80 } },
                      {}, { 13000, 12 }) },
        { "Kick - Tighten Sub",
          makePreset (Auto, 0.3f,
                      { { 1, Bell, 55, 1, 0, -18, -41.5f, 5, 60 },
                        { 2, Bell, 100, 1.4f, 5.4f },
                        { 3, Bell, 400, 1, -9 },
                        { 5, Bell, 3500, 1, 9 } },
                      { 28, 24 }, {}) },
        { "Piano - Clear Low Mids",
          makePreset (Auto, 4.7f,
                      { { 2, Bell, 180, 1, -3.9f },
                        { 3, Bell, 350, 1, 0, -15.6f, -28.6f, 10, 150 },
                        { 5, Bell, 3000, 0.8f, 3.9f },
                        { 6, HS, 8000, 0.7f, 6.5f } },
                      { 50, 12 }, {}) },
        { "Snare - Ring Control",
          makePreset (Auto, 5.8f,
                      { { 1, Bell, 180, 0.8f, 0, -8.7f, -29.4f, 0.5f, 30 },
                        { 3, Bell, 220, 4, 0, -18, -27.2f, 12, 120 },
                        { 4, Bell, 900, 2, 0, -13, -37.2f, 12, 100 },
                        { 5, Bell, 4500, 0.8f, 7.2f },
                        { 6, HS, 9000, 0.7f, 8.7f } },
                      {}, {}) },
        { "Overheads - Soften Cymbals",
          makePreset (Auto, -1.8f,
                      { { 1, Bell, 300, 0.8f, 7.2f },
                        { 2, Bell, 100, 1, 0, -8.7f, -32.4f, 0.5f, 60 },
                        { 5, Bell, 3000, 0.8f, -7.2f },
                        { 6, HS, 5000, 0.7f, 0, -18, -31, 3, 150 } },
                      {}, { 16000, 12 }) },
        { "Drums Group - Punch",
          makePreset (Manual, -2.8f,
                      { { 1, LS, 120, 0.7f, 0, 9.6f, -32.2f, 1, 80 },
                        { 2, Bell, 400, 1, -8 },
                        { 3, Bell, 2500, 0.8f, 8 },
                        { 6, HS, 7000, 0.7f, 0, -12.8f, -40.5f, 10, 200 } },
                      { 30, 6 }, {}) },
        { "Bass - Even Notes",
          makePreset (Auto, 4.3f,
                      { { 1, Bell, 80, 0.8f, 0, -17.2f, -22.6f, 2, 150 },
                        { 3, Bell, 250, 1, 0, -6.9f, -27.9f, 5, 150 },
                        { 4, Bell, 750, 1, 6.9f },
                        { 5, Bell, 2000, 1, 4.6f } },
                      { 30, 12 }, {}) },
        { "Bass - Duck Under Kick (Ext SC)",
          makePreset (Manual, 4.1f,
                      { { 1, Bell, 60, 0.8f, 0, -18, -30, 1, 150, Ext, Wide },
                        { 2, Bell, 120, 1, 0, -18, -30, 1, 150, Ext, Wide },
                        { 3, Bell, 300, 1, -6 },
                        { 4, Bell, 800, 1, 8 } },
                      { 30, 6 }, {}) },
        { "Mix Bus - Make Room For Vocal (Ext SC)",
          makePreset (Auto, -3.0f,
                      { { 1, LS, 90, 0.7f, 6.5f },
                        { 3, Bell, 400, 1, 0, -11.7f, -30, 5, 150, Ext, Split, Mid },
                        { 4, Bell, 2000, 0.7f, 0, -18, -29.5f, 5, 150, Ext, Split, Mid },
                        { 5, Bell, 3500, 1, -5.2f, 0, 0, 16, 160, false, Split, Mid },
                        { 6, HS, 8000, 0.7f, 6.5f } },
                      {}, {}) },
        { "Mix Bus - Wide Sides Air",
          makePreset (Auto, 0.0f,
                      { { 1, HS, 10000, 0.7f, 4 },
                        { 2, LS, 100, 0.7f, -7.2f, 0, 0, 16, 160, false, Split, Mid },
                        { 4, Bell, 2500, 0.7f, 10.8f, 0, 0, 16, 160, false, Split, Side },
                        { 5, Bell, 4500, 1, 0, -10.8f, -36.7f, 1, 100, false, Split, Side },
                        { 6, HS, 9000, 0.7f, 14.4f, 0, 0, 16, 160, false, Split, Side } },
                      { 150, 24, Side }, {}) },
        { "Master - Gentle Balance",
          makePreset (Manual, -2.8f,
                      { { 1, LS, 70, 0.7f, -6.4f },
                        { 2, Bell, 250, 0.8f, 0, -14.4f, -14, 10, 200 },
                        { 3, Bell, 2500, 0.8f, 4.8f },
                        { 5, Bell, 4500, 1.5f, 0, -9.6f, -18.7f, 2, 80 },
                        { 6, HS, 8000, 0.7f, 9.6f } },
                      {}, { 18000, 12 }) },
    } };
    return table;
}
} // namespace kolvane
