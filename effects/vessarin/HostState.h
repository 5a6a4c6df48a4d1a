#pragma once

#include "effects/vessarin/PresetValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The reverb's host state: one "VessarinState" element in JUCE's XML-in-binary wrapper
    (magic "VC2!", little-endian text length, the XML on one line, a zero byte).

    Attributes in order: "version" (1), "program", "presetName", "userPreset", "uiScale" (only when
    set), "bypass" (only when bypassed), "view". Children: "Loaded" with the values of the preset
    last loaded (the preset-file attributes without "version"), then the parameter tree
    "PARAMETERS". The bypass parameter lives outside the tree; its state is the "bypass" attribute.

    The processor calls these on the message thread or the host's state threads. */
namespace vessarin
{
/** Everything the state carries besides the parameter tree. */
struct HostState
{
    int program = 0;          // factory preset index
    juce::String presetName;  // current preset name
    bool userPreset = false;  // the current preset is a user preset file
    float uiScale = 0.0f;     // editor scale; 0 = not set
    bool bypass = false;      // the framework bypass parameter is on
    int view = 3;             // the editor's view, 0..3
    PresetValues loaded;      // values of the preset last loaded
};

/** The restored bookkeeping of a "VessarinState" element. */
struct RestoredHostState
{
    HostState state;
    /** False when the element had no "Loaded" child; the processor then takes the values its
        parameters hold. */
    bool hasLoaded = false;
};

inline constexpr const char* stateTag = "VessarinState";
inline constexpr const char* loadedTag = "Loaded";
inline constexpr int maxView = 3;

/** The "VessarinState" element for the record and a copy of the parameter tree's state. */
std::unique_ptr<juce::XmlElement> createStateElement (const HostState& state, const juce::ValueTree& parameterState);

/** Fills the host's block: the element with the tree copied under its own lock (current parameter
    values flushed into it first), wrapped as the library does. */
void writeStateBlock (const HostState& state, juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& block);

/** The element in a host block; null when the block is 8 bytes or shorter, begins with another
    magic number, carries a length that is not above 0 or text that does not parse. */
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes);

/** The parameter tree to restore: the first "PARAMETERS" child of a "VessarinState" root (tag
    compared without regard to case), the root itself when it is "PARAMETERS", else null. */
const juce::XmlElement* findParameterTree (const juce::XmlElement& root);

/** Replaces the parameter tree's state with the restored tree, then sets "type", "power" and
    "decorrelation" (where the tree has them) from their restored values with host notification
    when they differ, so hosts see the switches and choices move. A value that is not a number is
    dropped: that parameter takes its default. */
void restoreParameterTree (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& tree);

/** The bookkeeping of a "VessarinState" root (tag compared without regard to case), with the
    clamps: program to 0..numPrograms-1 (0 when absent), uiScale to 0.5..2 or 0, view to 0..3 (3
    when absent); a missing "presetName" takes the restored program's factory name. Nothing for
    other roots. */
std::optional<RestoredHostState> readHostState (const juce::XmlElement& root);

/** True for "VessarinState" and its case variants. */
bool isStateElement (const juce::XmlElement& root);

/** Sets the bypass parameter with host notification when its state differs. */
void restoreBypass (juce::AudioParameterBool& bypass, bool bypassed);
} // namespace vessarin
