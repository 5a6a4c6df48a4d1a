/*
 * Builds the neutral channel from the parameter defaults and compares preset records within small
 * tolerances.
 */
#include "effects/harvine/PresetValues.h"

#include "effects/harvine/Parameters.h"

#include <cmath>

namespace harvine
{
ChannelSettings flatChannel()
{
    ChannelSettings c;
    for (int b = 0; b < numBands; ++b)
    {
        const auto d = bandDefaults (b);
        c.bands[(size_t) b] = { d.on, d.typeIndex, d.gain, d.freq, d.q };
    }
    c.output = parameterTable[outputIndex].defaultValue;
    return c;
}

bool channelSettingsEqual (const ChannelSettings& a, const ChannelSettings& b)
{
    if (std::abs (a.output - b.output) > 0.05f)
        return false;
    for (size_t i = 0; i < a.bands.size(); ++i)
    {
        const auto &x = a.bands[i], &y = b.bands[i];
        // Switch and type must match exactly, numbers only nearly: gains of 3.00 and 3.04 dB count
        // as equal, 3.00 and 3.06 do not.
        if (x.on != y.on || x.type != y.type || std::abs (x.gain - y.gain) > 0.05f || std::abs (x.freq - y.freq) > 0.5f
            || std::abs (x.q - y.q) > 0.0005f)
            return false;
    }
    return true;
}

bool presetSettingsEqual (const PresetSettings& a, const PresetSettings& b)
{
    if (! channelSettingsEqual (a.left, b.left) || a.stereo != b.stereo)
        return false;
    // Two mono records are equal whatever their right channels and link switches hold, since
    // writeSettingsXml stores neither for mono.
    return ! a.stereo || (channelSettingsEqual (a.right, b.right) && a.link == b.link);
}
} // namespace harvine
