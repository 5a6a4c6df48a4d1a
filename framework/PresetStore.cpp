/*
 * Maps preset names to XML files and reads, writes, lists and deletes them. Paths are derived
 * afresh through userPresetFolder, whose empty File means there is no folder and has to be tested
 * before a child path is built on it. Reading and deleting go through fileForName, which prefers
 * an existing file of exactly the given name, while writing uses the sanitised name alone.
 */
#include "framework/PresetStore.h"

#include "framework/Platform.h"

namespace qmfx
{
namespace
{
constexpr int maxNameLength = 64;

bool isAllowedNameCharacter (juce::juce_wchar c) noexcept
{
    // Accented letters fall outside this range: "é" is 233, so "Café Hall" sanitises to "Caf
    // Hall".
    if (c < 32 || c > 126)
        return false;
    return juce::String ("\\/:*?\"<>|").indexOfChar (c) < 0;
}

// A listed name is the file's own name; it only maps back to that file when it names an
// existing plain file directly in the folder (no separators, no parent references).
bool isListedFileName (const juce::String& name) noexcept
{
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\") && name != "." && name != "..";
}
} // namespace

PresetStore::PresetStore (juce::String productNameIn, juce::String rootTagIn)
    : productName (std::move (productNameIn)), rootTag (std::move (rootTagIn))
{
}

juce::String PresetStore::sanitiseName (const juce::String& name)
{
    juce::String kept;
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (isAllowedNameCharacter (*p))
            kept += *p;

    // The second trim is needed because the cut can end on a blank: 63 letters, a space and more
    // text are cut to 64 characters, then trimmed to 63.
    return kept.trim().substring (0, maxNameLength).trim();
}

juce::File PresetStore::userPresetFolder() const
{
    const auto base = platform::applicationDataFolder();
    if (base == juce::File())
        return {};

    return base.getChildFile ("Quillmoor").getChildFile (productName).getChildFile ("Presets");
}

juce::File PresetStore::fileForName (const juce::String& name) const
{
    const auto folder = userPresetFolder();
    if (folder == juce::File())
        return {};

    // The exact name is tried before the sanitised one; otherwise a listed "Café Hall" would be
    // looked up as "Caf Hall.xml" and not be found.
    if (isListedFileName (name))
    {
        const auto listed = folder.getChildFile (name + ".xml");
        if (listed.existsAsFile())
            return listed;
    }

    return folder.getChildFile (sanitiseName (name) + ".xml");
}

juce::String PresetStore::presetNameFor (const juce::String& name) const
{
    const auto folder = userPresetFolder();
    // This test has to stay in step with the one in fileForName, or the name shown and the file
    // opened could differ.
    if (folder != juce::File() && isListedFileName (name) && folder.getChildFile (name + ".xml").existsAsFile())
        return name;
    return sanitiseName (name);
}

std::unique_ptr<juce::XmlElement> PresetStore::readUserPreset (const juce::String& name) const
{
    const auto file = fileForName (name);
    if (file == juce::File() || ! file.existsAsFile())
        return nullptr;

    auto element = juce::XmlDocument (file).getDocumentElement();
    if (element == nullptr || ! element->getTagName().equalsIgnoreCase (rootTag))
        return nullptr;

    return element;
}

bool PresetStore::writeUserPreset (const juce::String& name, const juce::XmlElement& element) const
{
    const auto clean = sanitiseName (name);
    const auto folder = userPresetFolder();
    if (clean.isEmpty() || folder == juce::File())
        return false;

    // An already existing folder counts as success, so repeated saves pass here.
    if (! folder.createDirectory())
        return false;

    // Names that sanitise alike share one file: "A/B" and "AB" both write AB.xml, the later save
    // replacing the earlier.
    return element.writeTo (folder.getChildFile (clean + ".xml"), {});
}

std::unique_ptr<juce::XmlElement> PresetStore::makePresetRoot (int version) const
{
    auto element = std::make_unique<juce::XmlElement> (rootTag);
    element->setAttribute ("version", version);
    return element;
}

juce::StringArray PresetStore::listUserPresets() const
{
    juce::StringArray names;
    const auto folder = userPresetFolder();
    if (folder == juce::File() || ! folder.isDirectory())
        return names;

    // Subfolders are not searched, which matches isListedFileName: a name with a separator never
    // maps back to a file.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        names.add (file.getFileNameWithoutExtension());

    names.sortNatural();
    return names;
}

bool PresetStore::deleteUserPreset (const juce::String& name) const
{
    const auto file = fileForName (name);
    if (file == juce::File() || ! file.existsAsFile())
        return false;

    return file.deleteFile();
}

void PresetStore::revealUserFolder() const
{
    const auto folder = userPresetFolder();
    if (folder == juce::File())
        return;

    // A folder that could not be made is not handed to the file browser.
    folder.createDirectory();
    if (folder.isDirectory())
        platform::revealFolder (folder);
}
} // namespace qmfx
