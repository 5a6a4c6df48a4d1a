#pragma once

#include "framework/ui/ChromeLever.h"

namespace ostrel::ui
{
/** The reverb's toggle lever (press flips it as one gesture) in the crackle remover's chrome:
    arm up when the value is above 0.5, down otherwise. */
class ChromeLever : public qmfx::ui::ChromeLever
{
public:
    using qmfx::ui::ChromeLever::ChromeLever;
    void paint (juce::Graphics&) override;
};
} // namespace ostrel::ui
