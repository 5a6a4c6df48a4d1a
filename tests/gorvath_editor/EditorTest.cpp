/*
 * Opens a stereo processor's editor and checks its width; declared last, the editor is destroyed
 * before its processor.
 */
#include "effects/gorvath/GorvathAudioProcessor.h"
#include "effects/gorvath/ui/GorvathEditor.h"

#include <gtest/gtest.h>

TEST (GorvathEditor, OpensAtTheDefaultScale)
{
    GorvathAudioProcessor processor (qmfx::ChannelLayout::stereo);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_EQ (editor->getWidth(), 974);
}
