#pragma once

#include <juce_core/juce_core.h>

/** The few platform services the framework needs, in their Linux form. */
namespace qmfx::platform
{
/** The per-user application-data folder: $XDG_CONFIG_HOME when it is an absolute path, else
    ~/.config. Returns an invalid (empty) File when neither can be found, so callers fail
    rather than fall back to the file system's root. */
juce::File applicationDataFolder();

/** Opens a folder in the desktop's file browser. The path goes to xdg-open as one argument of
    an argument list, never through a shell. Returns false when it could not be started. */
bool revealFolder (const juce::File& folder);
} // namespace qmfx::platform
