#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The host-state element every product writes: one "<Product>State" element in JUCE's
    XML-in-binary wrapper (magic "VC2!", little-endian text length, the XML on one line, a zero
    byte). Attributes first "version" (1), "program", "presetName", "userPreset", "uiScale" (only
    when set), "bypass" (only when bypassed), then the product's own; children "Loaded" (the
    values of the preset last loaded, as in a preset file) and last the parameter tree
    "PARAMETERS". The bypass parameter lives outside the tree; its state is the "bypass" attribute.

    These run on the message thread or the host's state threads, never on the audio thread. */
namespace qmfx
{
/** The bookkeeping the state carries besides the parameter tree and the product's own attributes. */
struct HostStateRecord
{
    int program = 0;          // factory preset index
    juce::String presetName;  // current preset name
    bool userPreset = false;  // the current preset is a user preset file
    float uiScale = 0.0f;     // editor scale; 0 = not set
    bool bypass = false;      // the framework bypass parameter is on
};

inline constexpr int hostStateVersion = 1;
inline constexpr const char* loadedTag = "Loaded";
inline constexpr const char* parameterTreeTag = "PARAMETERS";

/** Writes "version" and the record's attributes in their order (uiScale only above 0, bypass
    only when on). */
void writeHostStateAttributes (juce::XmlElement& element, const HostStateRecord& record);

/** The record of a state root, with the clamps: program to 0..numPrograms-1 (0 when absent, read
    as leading digits), uiScale to 0.5..2 or 0, flags true for "1", "t", "y" (any case); a missing
    "presetName" takes the restored program's factory name. */
HostStateRecord readHostStateAttributes (const juce::XmlElement& root,
                                         int numPrograms,
                                         const std::function<juce::String (int)>& factoryName);

/** The element in a host block; null when the data is null, the block is 8 bytes or shorter,
    begins with another magic number, carries a length that is not above 0 or text that does not
    parse. */
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes);

/** True when the state root's tag is `stateTag` without regard to case: a host state written
    with another case ("bressikstate") is the product's state all the same. */
bool isStateTag (const juce::XmlElement& root, const juce::String& stateTag);

/** The first child whose tag equals `tag` without regard to case; null when there is none. */
const juce::XmlElement* childIgnoringCase (const juce::XmlElement& parent, const juce::String& tag);

/** The parameter tree to restore: the first "PARAMETERS" child of a root whose tag is `stateTag`
    (compared without regard to case), the root itself when it is "PARAMETERS", else null. */
const juce::XmlElement* findParameterTree (const juce::XmlElement& root, const juce::String& stateTag);

/** What a restored value must be to reach its parameter: a number (an infinity is clamped to the
    range) or a finite number (an infinity is dropped like a NaN). */
enum class RestoredValues
{
    numbers,
    finiteNumbers
};

/** Replaces the parameter tree's state with the restored tree (values that are not numbers, or per
    `accept` not finite, are dropped, so those parameters take their defaults), then sets the parameters of `notifiedIds`
    (where the tree has them) from their restored values with host notification when they differ,
    so hosts see those switches and choices move. */
void restoreParameterTree (juce::AudioProcessorValueTreeState& parameters,
                           const juce::XmlElement& tree,
                           const juce::StringArray& notifiedIds,
                           RestoredValues accept = RestoredValues::numbers);

/** Sets the bypass parameter with host notification when its state differs. */
void restoreBypass (juce::AudioParameterBool& bypass, bool bypassed);
} // namespace qmfx
