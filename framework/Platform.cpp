#include "framework/Platform.h"

#include <cstdlib>

namespace qmfx::platform
{
juce::File applicationDataFolder()
{
    // Tests point XDG_CONFIG_HOME at a temporary folder; relative values are ignored as the
    // XDG base-directory rules require.
    if (const char* config = std::getenv ("XDG_CONFIG_HOME"))
    {
        const juce::String path = juce::CharPointer_UTF8 (config);
        if (juce::File::isAbsolutePath (path))
            return juce::File (path);
    }

    if (const char* home = std::getenv ("HOME"))
    {
        const juce::String path = juce::CharPointer_UTF8 (home);
        if (juce::File::isAbsolutePath (path) && path != "/")
            return juce::File (path).getChildFile (".config");
    }

    return {};
}

bool revealFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    juce::ChildProcess process;
    if (! process.start (juce::StringArray { "xdg-open", folder.getFullPathName() }, 0))
        return false;

    // xdg-open hands the folder to the desktop and exits; the child is not waited for.
    return true;
}
} // namespace qmfx::platform
