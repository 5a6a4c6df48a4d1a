#pragma once

// The check a product's table of parameter rows is held to: the processor's parameters, in layout
// order, carry each row's id (version hint 1), name, label, range, grid and default, and its kind.

#include "framework/ParameterRow.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace qmtest
{
/** The parameters of `processor` (its own, outside the bypass) are the first `present` rows of
    `rows` (a build may lack the last ones), in order.
    A row with a grid step is checked on the parameter's own snap, so a mapped range (a taper or
    a two-segment level range) is held to the row's grid too. */
template <size_t Rows>
void expectParametersFollowTable (juce::AudioProcessor& processor, const qmfx::ParameterRow (&rows)[Rows], size_t present = Rows)
{
    const auto& parameters = processor.getParameters();
    ASSERT_EQ ((size_t) parameters.size(), present);
    for (size_t i = 0; i < present; ++i)
    {
        const auto& row = rows[i];
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        ASSERT_NE (ranged, nullptr) << row.id;
        EXPECT_EQ (ranged->getParameterID(), juce::String (row.id));
        EXPECT_EQ (ranged->getVersionHint(), 1) << row.id;
        EXPECT_EQ (ranged->getName (64), juce::String (row.name)) << row.id;
        EXPECT_EQ (ranged->getLabel(), juce::String (row.label)) << row.id;
        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.minimum) << row.id;
        EXPECT_FLOAT_EQ (range.end, row.maximum) << row.id;
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue, 1e-5f * (row.maximum - row.minimum)) << row.id;

        switch (row.kind)
        {
            case qmfx::ParameterKind::value:
                EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (ranged) != nullptr, true) << row.id;
                if (row.step > 0.0f)
                {
                    const auto cells = (int) std::lround ((row.maximum - row.minimum) / row.step);
                    for (const int k : { 0, 1, cells / 3, cells / 2, cells - 1, cells })
                    {
                        const auto legal = row.minimum + (float) k * row.step;
                        const auto nudged = juce::jmin (row.maximum, legal + 0.4f * row.step);
                        EXPECT_NEAR (range.snapToLegalValue (nudged), legal, 1e-3f * row.step) << row.id << " at " << legal;
                    }
                }
                break;
            case qmfx::ParameterKind::choice:
                ASSERT_NE (dynamic_cast<juce::AudioParameterChoice*> (ranged), nullptr) << row.id;
                EXPECT_EQ (ranged->getNumSteps(), (int) std::lround ((row.maximum - row.minimum) / row.step) + 1) << row.id;
                break;
            case qmfx::ParameterKind::toggle:
                EXPECT_TRUE (ranged->isBoolean()) << row.id;
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr) << row.id;
                break;
        }
    }
}
} // namespace qmtest
