#pragma once

#include "framework/ui/LitButton.h"

namespace elkmoor::ui
{
/** The breath remover's lit push button: the framework's lit button (lights while its switch is on
    and its look is enabled; a click toggles) with a nickel face. */
class LitButton : public qmfx::ui::LitButton
{
public:
    using qmfx::ui::LitButton::LitButton;
    void paint (juce::Graphics&) override;
};
} // namespace elkmoor::ui
