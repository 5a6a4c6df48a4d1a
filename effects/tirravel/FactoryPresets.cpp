#include "effects/tirravel/FactoryPresets.h"

namespace tirravel
{
// Name, gate, comp, gain (dB).
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    { "Default", { -80.0f, 0.0f, 0.0f } },
    { "Lead Vocal - Even", { -80.0f, -5.9f, 0.0f } },
    { "Lead Vocal - Up Front", { -80.0f, -18.8f, -9.3f } },
    { "Lead Vocal - Intimate", { -80.0f, -22.0f, -9.8f } },
    { "Lead Vocal - Rock Push", { -80.0f, -22.6f, -9.9f } },
    { "Backing Vocals - Blend", { -80.0f, -5.9f, 0.0f } },
    { "Backing Vocals - Tight Stack", { -80.0f, -20.7f, -9.6f } },
    { "Choir - Gentle", { -80.0f, -9.7f, -5.9f } },
    { "Rap Vocal - Steady", { -50.0f, -18.1f, -9.2f } },
    { "Voice Over - Broadcast", { -80.0f, -16.6f, -8.9f } },
    { "Podcast - Clean Gate", { -42.0f, -14.0f, -7.9f } },
    { "Acoustic Guitar - Level", { -80.0f, -11.9f, -6.9f } },
    { "Bass - Hold", { -80.0f, -17.4f, -9.1f } },
    { "Snare - Thick", { -80.0f, -31.6f, -13.4f } },
    { "Room Mic - Crush", { -80.0f, -36.0f, -18.7f } },
    { "Drum Bus - Dense", { -80.0f, -19.4f, -12.3f } },
} };
} // namespace tirravel
