#pragma once

#include <juce_core/juce_core.h>

namespace qmtest
{
/** The temporary config home every test process runs under (XDG_CONFIG_HOME points at it), so
    no test touches the real home folder. Emptied by `clearConfigHome`. */
juce::File configHome();
juce::File& configHomeFolder();
void clearConfigHome();

/** Runs the message loop for about `ms` milliseconds, so timers and async updates fire. */
void pumpMessages (int ms);
} // namespace qmtest
