#pragma once

#include "tests/support/X11Errors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dirent.h>

/** Helpers for tests that open windows on the shared display and watch what their closing leaves
    behind: threads of the process and what JUCE logs. */
namespace qmtest
{
/** Puts a component on the (virtual) desktop as a visible top-level window. */
inline void showOnDesktop (juce::Component& window)
{
    tolerateX11Errors();
    window.addToDesktop (0);
    window.setVisible (true);
}

/** Threads of this process. (Thread names cannot tell one thread from another: Linux refuses
    names longer than 15 characters.) */
inline int threadCount()
{
    int n = 0;
    if (auto* dir = opendir ("/proc/self/task"))
    {
        while (auto* entry = readdir (dir))
            n += entry->d_name[0] != '.' ? 1 : 0;
        closedir (dir);
    }
    return n;
}

/** Waits, 10 ms a try, until at most `count` threads run; true when they do. A joined thread may
    take a moment to leave the process's task list. */
inline bool threadsSettleAt (int count, int tries = 500)
{
    for (int i = 0; i < tries && threadCount() > count; ++i)
        juce::Thread::sleep (10);
    return threadCount() <= count;
}

/** Collects what JUCE logs while it lives; a thread killed by force is logged. */
struct LogCatcher : juce::Logger
{
    LogCatcher() { juce::Logger::setCurrentLogger (this); }
    ~LogCatcher() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        messages.add (message);
    }
    juce::CriticalSection lock;
    juce::StringArray messages;
};
} // namespace qmtest
