#pragma once

#include "effects/gorvath/ui/ChromeLever.h"

namespace elkmoor::ui
{
/** A nickel toggle lever: the hum remover's lever (points up while the value is within 0.5 of
    onValue; a click flips it as one complete gesture) in the breath remover's nickel. */
class NickelLever : public gorvath::ui::ChromeLever
{
public:
    using gorvath::ui::ChromeLever::ChromeLever;

    bool pointsUp() const noexcept { return isBatUp(); }

    /** The hum remover's flip, with the bubble shown even for a click that came without a hover. */
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};
} // namespace elkmoor::ui
