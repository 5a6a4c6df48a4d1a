#pragma once

#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/Design.h"
#include "effects/vessarin/dsp/ReverbSettings.h"

#include <juce_core/juce_core.h>

namespace vessarin::dsp
{
/** The one road from a settings snapshot to a design. Settings that reproduce a reference preset
    take its stored measurements with the free settings (levels, wet/dry, predelay, EQ, decay)
    laid over them; any others are designed from the model's laws. A pure function of the settings
    and the pack: it allocates and reads the pack, so it runs on the build thread, the display's
    analysis thread or the message thread, never on the audio thread. */
Design makeDesign (const ReverbSettings& settings, const DataPack& pack = DataPack::instance());

/** The design condensed into text: equal keys share an engine. Holds the structure (type, size,
    time, decay shaping, tap set, tail, echo, head) and the tail level, not the live values
    (early level, output, wet/dry, predelay, EQ) nor the detector. Doubles in "%g" form, so values
    that agree in six significant digits give the same key, whatever the process locale. */
juce::String designKey (const Design& design);
} // namespace vessarin::dsp
