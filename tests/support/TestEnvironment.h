#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qmtest
{
/** The temporary config home every test process runs under (XDG_CONFIG_HOME points at it), so
    no test touches the real home folder. Emptied by `clearConfigHome`. */
juce::File configHome();
juce::File& configHomeFolder();
void clearConfigHome();

/** Runs the message loop for about `ms` milliseconds, so timers and async updates fire. */
void pumpMessages (int ms);

/** Runs the message loop until `done` holds; true when it does. The limit is a bound for a hung
    machine, never a timing the test relies on. */
bool pumpUntil (const std::function<bool()>& done, int limitMs = 20000);

/** Runs the message loop until every message posted before the call has been delivered. */
void drainMessages();
} // namespace qmtest
