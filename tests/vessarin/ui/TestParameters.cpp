/*
 * Builds a processor whose parameter tree comes from the reverb's parameter table, and counts the
 * notifications one parameter sends. The layout function turns each table row into a choice, bool
 * or float parameter and adds one extra float, "probe"; TestProcessor passes the result to its
 * base class. GestureCounter listens from construction to destruction, so the parameter must
 * outlive it.
 */
#include "tests/vessarin/ui/TestParameters.h"

#include "effects/vessarin/ParameterTable.h"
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

bool isLogarithmic (vessarin::ParameterIndex index)
{
    using namespace vessarin;
    // These indices get a logarithmic range; a float parameter not listed here falls through to a
    // linear one.
    return index == timeIndex || index == bassFreqIndex || index == trebleFreqIndex || index == lowEqFreqIndex
           || index == highEqFreqIndex;
}

// The reverb's ids, ranges and defaults from its parameter table, on JUCE's plain parameter kinds.
juce::AudioProcessorValueTreeState::ParameterLayout layout (int channelMode)
{
    using namespace vessarin;
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    for (size_t i = 0; i < numParameters; ++i)
    {
        const auto index = (ParameterIndex) i;
        const auto& info = parameterTable[i];
        const auto start = info.minimum, end = info.maximum, def = info.defaultValue;
        if (index == typeIndex)
            l.add (std::make_unique<juce::AudioParameterChoice> (
                juce::ParameterID { info.id, 1 }, info.name,
                juce::StringArray { "Hall 1", "Hall 2", "Room", "Chamber", "Church", "Plate 1", "Plate 2", "Reverse",
                                    "Gated", "Non-Linear", "Echo", "Resonant" },
                (int) def));
        else if (index == decorrelationIndex)
        {
            // In mono the parameter is left out altogether. The braces around this inner test
            // matter: without them the following else would belong to it, and stereo or mono would
            // decide what happens to the later kinds.
            if (channelMode == 2)
                l.add (std::make_unique<juce::AudioParameterChoice> (
                    juce::ParameterID { info.id, 1 }, info.name, juce::StringArray { "0", "1", "2", "3", "4", "5", "6" },
                    (int) def));
        }
        else if (index == powerIndex)
            l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { info.id, 1 }, info.name, def >= 0.5f));
        else if (isLogarithmic (index))
            l.add (logarithmic (info.id, start, end, def));
        else
            l.add (linear (info.id, start, end, def));
    }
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
    // Call this between gestures. It also zeroes open, so an end that arrives afterwards takes the
    // count to -1, and changes in the next gesture would then count as outside one.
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
        // Raised before the comparison, so a single gesture gives 1 and a second begin without an
        // end gives 2.
        maxOpen = juce::jmax (maxOpen, ++open);
    }
    else
    {
        ++ends;
        --open;
    }
}
} // namespace vessarin_ui_test
