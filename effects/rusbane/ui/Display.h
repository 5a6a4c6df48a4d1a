#pragma once

#include "effects/rusbane/dsp/Engine.h"
#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace rusbane::ui
{
/** The click history: the last 10 seconds of the input's peak envelope mirrored about a centre
    line, and a bright bar for every 1/60 s slot in which the repair removed something, its length
    following the loudest removed sample. Newest at the right. The editor's frame calls pull,
    which copies the engine's rings when its slot count moved; a click calls onClick. Message
    thread only; the engine's rings are read through its atomics. */
class Display : public juce::Component
{
public:
    explicit Display (const rusbane::dsp::Engine& engine);
    ~Display() override;

    static constexpr int slots = rusbane::dsp::Engine::historySlots;

    std::function<void()> onClick;
    std::array<float, slots> levels {}; // index 0 oldest
    std::array<float, slots> clicks {};
    int64_t lastCount = -1;
    bool powered = true;

    /** Copies the engine's history when its count changed; true when it did. */
    bool pull();
    /** Stores the power state and repaints when it changed. */
    void setPowered (bool on);

    /** Amplitude to display height 0..1: -60 dBFS at the centre line, 0 dBFS at full height;
        0 at or below 1e-6. */
    static float heightOf (float amplitude) noexcept;
    /** A click mark of a slot's removed peak: half-length in units of `half`, at least 4 units. */
    static float markHalfLength (float removedPeak, float half) noexcept;
    /** The mark's strength: 0.35 + 0.65 u squared. */
    static float markStrength (float removedPeak) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void paintUnderlay (juce::Graphics& g) const;
    void paintOverlay (juce::Graphics& g) const;

    const rusbane::dsp::Engine& engine;
    // What does not move with the history is cached: the window under it (background, glow,
    // grid, texts) for each power state, and the sheen and vignette over it.
    qmfx::ui::ArtworkCache underlay, overlay;
    bool underlayPowered = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Display)
};
} // namespace rusbane::ui
