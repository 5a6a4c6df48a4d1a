#pragma once

#include "framework/PresetStore.h"

/** The per-user editor settings file "Editor.xml" (<QmEditor scale="..."/>), kept in the
    product's folder beside "Presets". Message thread only. */
namespace qmfx::ui
{
juce::File editorSettingsFile (const PresetStore& store);

/** The stored scale clamped into 0.5..2, or 0 when the file is missing, foreign or holds no
    finite positive scale. */
float readEditorScale (const PresetStore& store);

/** Writes the scale (clamped) through a temporary file, so a failed write leaves the old file. */
bool writeEditorScale (const PresetStore& store, float scale);
} // namespace qmfx::ui
