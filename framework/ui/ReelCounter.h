#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qmfx::ui
{
/** A drum-digit counter showing a held value with one decimal: signed with five drums (levels) or
    unsigned with four (attenuation); "--.-" until a value is registered, right-aligned on the
    drums. The owner writes the value through setValue and `lit` (powered) directly. A click calls
    `onClick`. The look options set a product's frame and digit colours. Message thread only. */
class ReelCounter : public juce::Component
{
public:
    struct Look
    {
        juce::Colour frame { 0xff6b6964 };
        juce::Colour digits { 0xfff1e9d8 };
        juce::uint8 litAlpha = 242, unlitAlpha = 76;
        float fontHeight = 0.0f; // 0: 0.78 of the window height
    };

    explicit ReelCounter (bool showSign);
    ReelCounter (bool showSign, Look look);

    std::function<void()> onClick;
    const bool showSign;
    const Look look;
    bool lit = true;

    /** Rounds to one decimal (halves away from zero); repaints only on a visible change (shown
        state, or a shown value moving by more than 1e-4). */
    void setValue (float v, bool active);
    /** "--.-" while not active; else the value clamped to +-99.9 with one decimal, signed when
        the counter shows a sign. */
    juce::String text() const;
    float getValue() const noexcept { return value; }
    bool isActive() const noexcept { return active; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    bool active = false;
    float value = 0.0f;
};
} // namespace qmfx::ui
