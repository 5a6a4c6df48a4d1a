/*
 * Keeps the built-in equalizer presets as a compact table and expands each row into a full
 * channel. A row lists just the bands it uses; buildFactoryChannel fills in the rest from the flat
 * channel. The finished table is built once and then handed out by reference.
 */
#include "effects/harvine/FactoryPresets.h"

#include "effects/harvine/dsp/BandTypes.h"

#include <cstring>

namespace harvine
{
// Rows are placed by band number, so their order is free, and a band listed twice keeps the later
// values. "Vocal - Air" lists bands 1, 2 and 6: these are switched on and bands 3, 4 and 5 stay
// off.
ChannelSettings buildFactoryChannel (std::initializer_list<FactoryBand> bands, float output)
{
    auto c = flatChannel();
    // Switching off changes nothing else, so an unlisted band keeps the flat type, frequency, gain
    // and q.
    for (auto& b : c.bands)
        b.on = false;
    for (const auto& listed : bands)
    {
        // The text is compared, not the pointers, and case matters. Whatever matches none of the
        // four codes, "B" included, becomes a bell.
        const int code = std::strcmp (listed.code, "LC") == 0   ? lowCut
                         : std::strcmp (listed.code, "HC") == 0 ? highCut
                         : std::strcmp (listed.code, "LS") == 0 ? lowShelf
                         : std::strcmp (listed.code, "HS") == 0 ? highShelf
                                                                : bell;
        // Bands count from 1 in the table and from 0 in the array: band 6 goes to index 5. The
        // number has to be in range, as operator[] does not check it.
        auto& b = c.bands[(size_t) (listed.band - 1)];
        b.on = true;
        // The channel stores the type as the band's own choice number, not as the filter code,
        // hence the conversion with the band index.
        b.type = choiceForBandType (listed.band - 1, code);
        b.freq = listed.freq;
        b.gain = listed.gain;
        b.q = listed.q;
    }
    c.output = output;
    return c;
}

const std::array<FactoryPreset, numFactoryPresets>& factoryPresets()
{
    // A preset is addressed by its position, so inserting or moving a row changes which preset an
    // index selects. The row count has to match numFactoryPresets: a surplus row does not compile,
    // while a missing one leaves an entry with a null name at the end.
    static const std::array<FactoryPreset, numFactoryPresets> table {
        FactoryPreset { "Default", flatChannel() },
        { "Vocal - Clean and Present", buildFactoryChannel ({ { 1, "LC", 90, 0, 1.0f }, { 2, "B", 250, -3, 1.2f }, { 4, "B", 3500, 2.5f, 0.8f }, { 6, "HS", 10000, 2, 0.71f } }, -1.0f) },
        { "Vocal - Air", buildFactoryChannel ({ { 1, "LC", 80, 0, 0.71f }, { 2, "B", 300, -2, 1.0f }, { 6, "HS", 12000, 4, 1.0f } }, -0.5f) },
        { "Vocal - Clean Up Mud", buildFactoryChannel ({ { 1, "LC", 100, 0, 1.0f }, { 2, "B", 350, -4, 1.4f }, { 4, "B", 4000, 1.5f, 0.8f } }, 0.0f) },
        { "Vocal - Telephone", buildFactoryChannel ({ { 1, "LC", 400, 0, 1.41f }, { 4, "B", 1800, 5, 0.9f }, { 6, "HC", 3500, 0, 1.41f } }, 1.5f) },
        { "Kick - Punch", buildFactoryChannel ({ { 1, "LC", 30, 0, 1.41f }, { 2, "B", 60, 4, 1.0f }, { 3, "B", 400, -5, 1.5f }, { 4, "B", 3500, 4, 1.2f } }, -1.5f) },
        { "Kick - Sub and Click", buildFactoryChannel ({ { 1, "LS", 50, 5, 1.2f }, { 3, "B", 300, -6, 1.2f }, { 5, "B", 5000, 5, 1.5f } }, -1.5f) },
        { "Snare - Crack", buildFactoryChannel ({ { 1, "LC", 90, 0, 1.0f }, { 2, "B", 200, 3, 1.0f }, { 4, "B", 5000, 4, 1.0f }, { 6, "HS", 10000, 3, 0.71f } }, -2.5f) },
        { "Toms - Full", buildFactoryChannel ({ { 1, "LC", 50, 0, 1.0f }, { 2, "B", 100, 3, 1.0f }, { 3, "B", 450, -5, 1.3f }, { 4, "B", 4000, 4, 1.0f } }, -1.5f) },
        { "Overheads - Sheen", buildFactoryChannel ({ { 1, "LC", 200, 0, 0.71f }, { 3, "B", 400, -2, 0.8f }, { 6, "HS", 12000, 4, 1.0f } }, -0.5f) },
        { "Bass - Definition", buildFactoryChannel ({ { 1, "LC", 35, 0, 1.0f }, { 2, "B", 80, 2, 1.0f }, { 3, "B", 250, -3, 1.2f }, { 4, "B", 900, 3, 1.0f } }, -0.5f) },
        { "Bass - Round", buildFactoryChannel ({ { 1, "LS", 70, 4, 1.0f }, { 3, "B", 120, 2, 0.9f }, { 5, "B", 2500, -3, 0.7f }, { 6, "HC", 6000, 0, 0.71f } }, 2.0f) },
        { "Acoustic Guitar - Sparkle", buildFactoryChannel ({ { 1, "LC", 100, 0, 1.0f }, { 2, "B", 150, -2, 1.0f }, { 3, "B", 250, -3, 1.2f }, { 5, "B", 5000, 2, 0.8f }, { 6, "HS", 12000, 4, 1.0f } }, -1.5f) },
        { "Electric Guitar - Bite", buildFactoryChannel ({ { 1, "LC", 90, 0, 1.0f }, { 3, "B", 400, -2, 1.0f }, { 4, "B", 2800, 4, 1.2f }, { 6, "HC", 9000, 0, 0.71f } }, 0.0f) },
        { "Piano - Clear", buildFactoryChannel ({ { 1, "LC", 60, 0, 1.0f }, { 2, "B", 300, -3, 1.0f }, { 4, "B", 3000, 2, 0.7f }, { 6, "HS", 10000, 2.5f, 0.71f } }, -1.0f) },
        { "Mix Bus - Gentle Smile", buildFactoryChannel ({ { 1, "LS", 60, 1.5f, 0.71f }, { 3, "B", 500, -1, 0.5f }, { 6, "HS", 12000, 2, 0.71f } }, -0.5f) },
    };
    return table;
}
} // namespace harvine
