#pragma once

#include <atomic>

namespace qmfx::ui
{
/** The editor scale a processor keeps for its editors. `scale` is atomic because hosts may ask
    for the processor's state on a thread other than the message thread. 0 means "not set". */
struct EditorScaleState
{
    explicit EditorScaleState (float defaultScaleIn) noexcept : defaultScale (defaultScaleIn) {}

    const float defaultScale;
    std::atomic<float> scale { 0.0f };
};

constexpr float minEditorScale = 0.5f;
constexpr float maxEditorScale = 2.0f;

/** Clamps into 0.5..2; a value that is not positive (or NaN) gives 0 ("not set"). */
float clampEditorScale (float scale) noexcept;
} // namespace qmfx::ui
