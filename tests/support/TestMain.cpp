#include "tests/support/TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace qmtest
{
juce::File& configHomeFolder()
{
    static juce::File folder;
    return folder;
}

juce::File configHome()
{
    return configHomeFolder();
}

void clearConfigHome()
{
    configHomeFolder().deleteRecursively();
    configHomeFolder().createDirectory();
}

void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

bool pumpUntil (const std::function<bool()>& done, int limitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

void drainMessages()
{
    // The queue is first in, first out: once a marker posted now arrives, so has all before it.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    pumpUntil ([&delivered] { return delivered->load(); });
}
} // namespace qmtest

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Every test process gets its own config home before anything reads it.
    // mkdtemp: test processes run in parallel and must never share a folder.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("qm-config-XXXXXX").getFullPathName().toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        return 2;
    auto& home = qmtest::configHomeFolder();
    home = juce::File (pattern);
    setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
