// The hum remover's cut link with all three of its threads at once: a host thread moves cuts, the
// audio thread links in its blocks when it can take the link without waiting, and the message
// thread links and pushes the partners' parameters from its timer.
#include "effects/gorvath/GorvathAudioProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

TEST (CutLinkThreads, HostAudioAndMessageThreadsLeaveTheLinkedCutsTogether)
{
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (15); // "Find The Hum": every cut at -40, "Linked"
    p.prepareToPlay (48000.0, 256);
    const auto cut = [&p] (int n) { return p.getParameters().getRawParameterValue (gorvath::cutParameterId (n))->load(); };

    std::atomic<bool> hostDone { false }, stop { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (3);
        while (! stop.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.25f * (random.nextFloat() - 0.5f));
            p.processBlock (buffer, midi);
        }
    });
    std::thread host ([&] {
        std::mt19937 random (5);
        std::uniform_int_distribution<int> which (1, 8);
        std::uniform_real_distribution<float> level (-60.0f, 0.0f);
        for (int move = 0; move < 300; ++move)
        {
            auto* parameter = p.getParameters().getParameter (gorvath::cutParameterId (which (random)));
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (level (random)));
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
        hostDone.store (true);
    });

    while (! hostDone.load())
        qmtest::pumpMessages (5);
    host.join();

    // Once the host is still, the ticks bring every cut to one value, the one the engine uses.
    const auto together = [&] {
        for (int n = 2; n <= 8; ++n)
            if (std::abs (cut (n) - cut (1)) > 1e-3f)
                return false;
        return true;
    };
    EXPECT_TRUE (qmtest::pumpUntil (together, 3000));
    stop.store (true);
    audio.join();
    for (int n = 1; n <= 8; ++n)
    {
        EXPECT_NEAR (cut (n), cut (1), 1e-3f) << n;
        EXPECT_NEAR (p.getEffectiveCut (n - 1), cut (n), 1e-3f) << n;
        EXPECT_TRUE (cut (n) >= -60.0f && cut (n) <= 0.0f) << n;
    }
}
