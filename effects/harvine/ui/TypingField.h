#pragma once

#include "framework/ui/ValueEntry.h"

#include <functional>

namespace harvine::ui
{
/** The equalizer's typed-value field: the framework's value entry (opened over given bounds, its
    click-away listener and its focus-loss guard) in the equalizer's colours, handing Return to
    onCommit and Escape, a click away or the loss of focus to onDismiss. */
class TypingField : public qmfx::ui::ValueEntry
{
public:
    TypingField();

    std::function<void()> onCommit;
    std::function<void()> onDismiss;

    void returnPressed() override;
    void escapePressed() override;
    void dismiss() override;

    /** Hides the field and forgets its target without calling anything. */
    void close();
};
} // namespace harvine::ui
