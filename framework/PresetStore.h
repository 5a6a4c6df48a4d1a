#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace qmfx
{
/** A product's user presets, one XML file per preset in
    <application data>/Quillmoor/<product>/Presets. Knows nothing of what a preset holds.

    Nothing is cached: the folder is computed and the list read from disk on every call. When the
    application-data folder cannot be found every operation fails (nothing lands at the file
    system's root). Message thread only. */
class PresetStore
{
public:
    PresetStore (juce::String productName, juce::String rootTag);

    const juce::String& getProductName() const noexcept { return productName; }
    const juce::String& getRootTag() const noexcept { return rootTag; }

    /** A new preset file root: the root tag with "version" first, the attribute every product's
        preset file starts with. */
    std::unique_ptr<juce::XmlElement> makePresetRoot (int version) const;

    /** Keeps printable ASCII except \ / : * ? " < > |, trims, cuts to 64 characters, trims again. */
    static juce::String sanitiseName (const juce::String& name);

    /** The user-preset folder (not created); an invalid File when there is no application-data folder. */
    juce::File userPresetFolder() const;

    /** The preset file for a name. A name listed by listUserPresets maps to that very file, even
        where sanitising would change it; other names are sanitised. Invalid without a folder. */
    juce::File fileForName (const juce::String& name) const;

    /** The name a preset goes by after it was loaded by `name`: a name that maps to a listed file
        as it stands (so the shown name, the tick, Delete and stepping all refer to that very file,
        even a hand-copied "Café Hall.xml"), else the sanitised name. */
    juce::String presetNameFor (const juce::String& name) const;

    /** The parsed preset, or null when the file is missing, unreadable or has another root tag
        (compared without regard to case). */
    std::unique_ptr<juce::XmlElement> readUserPreset (const juce::String& name) const;

    /** Writes the element as the preset file of the sanitised name, creating the folder. */
    bool writeUserPreset (const juce::String& name, const juce::XmlElement& element) const;

    /** Names of the *.xml files directly in the folder, in natural order, as found on disk. */
    juce::StringArray listUserPresets() const;

    /** Deletes the preset file of the name; false when there was none or deletion failed. */
    bool deleteUserPreset (const juce::String& name) const;

    /** Creates the folder when needed and opens it in the desktop's file browser when it exists
        (the preset bar's "Open Folder"). */
    void revealUserFolder() const;

private:
    juce::String productName;
    juce::String rootTag;
};
} // namespace qmfx
