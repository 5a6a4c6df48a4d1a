/*
 * Keeps one editor scale in an XML file beside the preset folder. Reading rejects whatever it
 * can't use with 0, so a caller can fall through to another source, and both directions clamp to
 * the same range.
 */
#include "framework/ui/EditorSettings.h"

#include "framework/ui/EditorScaleState.h"

#include <cmath>

namespace qmfx::ui
{
float clampEditorScale (float scale) noexcept
{
    // Negated because NaN fails every comparison; `scale <= 0` would let it through.
    if (! (scale > 0.0f))
        return 0.0f;
    return juce::jlimit (minEditorScale, maxEditorScale, scale);
}

juce::File editorSettingsFile (const PresetStore& store)
{
    const auto presets = store.userPresetFolder();
    if (presets == juce::File())
        return {};
    return presets.getParentDirectory().getChildFile ("Editor.xml");
}

float readEditorScale (const PresetStore& store)
{
    const auto file = editorSettingsFile (store);
    if (file == juce::File() || ! file.existsAsFile())
        return 0.0f;

    const auto xml = juce::XmlDocument (file).getDocumentElement();
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("QmEditor")
        || ! xml->hasAttribute ("scale"))
        return 0.0f;

    // Text that isn't a number parses as 0, which the next check rejects.
    const double value = xml->getStringAttribute ("scale").getDoubleValue();
    if (! std::isfinite (value) || value <= 0.0)
        return 0.0f;

    return juce::jlimit (minEditorScale, maxEditorScale, (float) value);
}

bool writeEditorScale (const PresetStore& store, float scale)
{
    const auto file = editorSettingsFile (store);
    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement xml ("QmEditor");
    // A scale of 3 is stored as 2, so the file holds only what a reader would accept.
    xml.setAttribute ("scale", (double) juce::jlimit (minEditorScale, maxEditorScale, scale));

    juce::TemporaryFile temp (file);
    if (! xml.writeTo (temp.getFile(), {}))
        return false;
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace qmfx::ui
