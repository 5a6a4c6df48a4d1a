#include "tests/vessarin/ui/TestParameters.h"

#include "framework/ParameterText.h"

#include <cmath>
#include <memory>

namespace vessarin_ui_test
{
namespace
{
std::unique_ptr<juce::AudioParameterFloat> linear (const char* id, float start, float end, float def)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                        juce::NormalisableRange<float> (start, end), def);
}

std::unique_ptr<juce::AudioParameterFloat> logarithmic (const char* id, float start, float end, float def)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, qmfx::logRange (start, end), def);
}

juce::AudioProcessorValueTreeState::ParameterLayout layout (int channelMode)
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "type", 1 }, "Type",
        juce::StringArray { "Hall 1", "Hall 2", "Room", "Chamber", "Church", "Plate 1", "Plate 2", "Reverse",
                            "Gated", "Non-Linear", "Echo", "Resonant" },
        0));
    l.add (linear ("predelay", -160.0f, 160.0f, 0.0f));
    l.add (logarithmic ("time", 0.1f, 20.0f, 2.4f));
    l.add (linear ("size", 1.0f, 100.0f, 100.0f));
    l.add (linear ("diffusion", 0.0f, 100.0f, 0.0f));
    l.add (linear ("early", -40.0f, 0.0f, -2.0f));
    l.add (linear ("tail", -40.0f, 0.0f, 0.0f));
    l.add (linear ("wetdry", 0.0f, 100.0f, 100.0f));
    l.add (logarithmic ("bass_freq", 16.0f, 1600.0f, 492.0f));
    l.add (linear ("bass_decay", 0.1f, 2.0f, 1.0f));
    l.add (logarithmic ("treble_freq", 1000.0f, 21000.0f, 2008.0f));
    l.add (linear ("treble_decay", 0.1f, 2.0f, 0.6f));
    l.add (logarithmic ("low_eq_freq", 16.0f, 1600.0f, 156.0f));
    l.add (linear ("low_eq_gain", -24.0f, 12.0f, 0.0f));
    l.add (logarithmic ("high_eq_freq", 1000.0f, 21000.0f, 5723.1f));
    l.add (linear ("high_eq_gain", -24.0f, 12.0f, -10.7f));
    l.add (linear ("output", -24.0f, 0.0f, 0.0f));
    l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "power", 1 }, "Power", true));
    l.add (linear ("decay", 0.04f, 3.5f, 3.5f));
    if (channelMode == 2)
        l.add (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { "decorrelation", 1 }, "Decorrelation",
            juce::StringArray { "0", "1", "2", "3", "4", "5", "6" }, 0));
    l.add (linear ("probe", 0.0f, 1.0f, 0.5f));
    return l;
}
} // namespace

TestProcessor::TestProcessor (int channelMode)
    : qmtest::ParameterTreeProcessor ("WidgetTest", layout (channelMode))
{
}

GestureCounter::GestureCounter (juce::AudioProcessorParameter& parameter)
    : param (parameter)
{
    param.addListener (this);
}

GestureCounter::~GestureCounter()
{
    param.removeListener (this);
}

void GestureCounter::clear()
{
    begins = ends = changes = changesOutsideGesture = maxOpen = open = 0;
}

void GestureCounter::parameterValueChanged (int, float)
{
    ++changes;
    if (open == 0)
        ++changesOutsideGesture;
}

void GestureCounter::parameterGestureChanged (int, bool starting)
{
    if (starting)
    {
        ++begins;
        maxOpen = juce::jmax (maxOpen, ++open);
    }
    else
    {
        ++ends;
        --open;
    }
}
} // namespace vessarin_ui_test
