#pragma once

#include "tests/support/BareProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vessarin_ui_test
{
/** A tiny processor whose parameter tree has the reverb's parameter ids with their ranges and
    defaults, so the widgets can be hosted on real parameters. "probe" (0..1, default 0.5) is a
    plain float for cases the reverb's own parameters cannot show. */
class TestProcessor : public qmtest::ParameterTreeProcessor
{
public:
    explicit TestProcessor (int channelMode = 2);
};

/** Counts the host gestures and value changes of one parameter. */
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& parameter);
    ~GestureCounter() override;

    void clear();

    int begins = 0;
    int ends = 0;
    int changes = 0;
    int changesOutsideGesture = 0; ///< value changes sent while no gesture was open
    int maxOpen = 0;               ///< most gestures open at once

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool starting) override;

    juce::AudioProcessorParameter& param;
    int open = 0;
};
} // namespace vessarin_ui_test
