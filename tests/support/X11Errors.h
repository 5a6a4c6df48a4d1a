#pragma once

#include <dlfcn.h>

namespace qmtest
{
/** Lets tests put windows on a bare X server (Xvfb, no window manager). There, atoms that a
    window manager would have made (such as WM_PROTOCOLS) do not exist, JUCE sets properties with
    them anyway, and outside a standalone app JUCE installs no X error handler, so Xlib's default
    one would end the process. This installs a handler that ignores such errors, as JUCE's own
    does in applications. Safe to call more than once. */
inline void tolerateX11Errors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    // The same libX11 JUCE loads; its error handler is process-wide.
    static void* const library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr)
        return;
    if (auto set = reinterpret_cast<SetHandler> (dlsym (library, "XSetErrorHandler")))
        set ([] (void*, void*) { return 0; });
}
} // namespace qmtest
