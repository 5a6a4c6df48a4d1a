#pragma once

#include <juce_graphics/juce_graphics.h>

namespace harvine::ui
{
/** A fine, repeatable grain of translucent white and black pixels (premultiplied ARGB), each side
    at least 1 px; `strength` 1 gives alphas up to 255. The same size and strength always give the
    same image: the generator starts from one fixed seed on every call. */
juce::Image makeGrainImage (int width, int height, float strength);
} // namespace harvine::ui
