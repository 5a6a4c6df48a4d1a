#pragma once

#include "effects/vessarin/Parameters.h"
#include "tests/support/BareProcessor.h"

namespace decaytest
{
/** A bare processor carrying the reverb's real parameter tree, so the display can be hosted on the
    parameters the editor will give it. */
class ReverbTree : public qmtest::ParameterTreeProcessor
{
public:
    explicit ReverbTree (qmfx::ChannelLayout layout = qmfx::ChannelLayout::stereo)
        : qmtest::ParameterTreeProcessor ("ReverbTree", vessarin::createParameterLayout (layout))
    {
    }

    /** Sets a plain value the way a host would (snapped, as one normalised value). */
    void setPlain (const juce::String& id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (p.getNormalisableRange().snapToLegalValue (plainValue)));
    }
};
} // namespace decaytest
