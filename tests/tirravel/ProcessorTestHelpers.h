#pragma once
// Shared helpers of the vocal compressor's processor, preset and editor tests.
#include "effects/tirravel/TirravelAudioProcessor.h"
#include "tests/support/ProcessorChecks.h"

#include <gtest/gtest.h>

namespace tirravel::test
{
using Layout = qmfx::ChannelLayout;
using qmtest::param;
using qmtest::plain;
using qmtest::setPlain;
using qmtest::stateXml;

inline void restoreXml (TirravelAudioProcessor& p, const juce::XmlElement& element) { qmtest::restoreState (p, element); }
} // namespace tirravel::test
