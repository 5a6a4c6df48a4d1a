#pragma once

#include "effects/vessarin/PresetValues.h"
#include "framework/HostStateXml.h"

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
/** Everything the state carries besides the parameter tree: the framework's record, the view and
    the values of the preset last loaded. */
struct HostState : qmfx::HostStateRecord
{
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
inline constexpr int maxView = 3;

/** The "VessarinState" element for the record and a copy of the parameter tree's state. */
std::unique_ptr<juce::XmlElement> createStateElement (const HostState& state, const juce::ValueTree& parameterState);

/** Fills the host's block: the element with the tree copied under its own lock (current parameter
    values flushed into it first), wrapped as the library does. */
void writeStateBlock (const HostState& state, juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& block);

using qmfx::readStateBlock;
using qmfx::restoreBypass;

/** The parameter tree to restore: the first "PARAMETERS" child of a "VessarinState" root (tag
    compared without regard to case), the root itself when it is "PARAMETERS", else null. */
const juce::XmlElement* findParameterTree (const juce::XmlElement& root);

/** The parameters a restore sets again with host notification: "type", "power" and
    "decorrelation", so hosts see the switches and choices move. */
const juce::StringArray& notifiedOnRestore();

/** Replaces the parameter tree's state with the restored tree, then sets the parameters of
    notifiedOnRestore (where the tree has them) from their restored values with host notification
    when they differ. A value that is not a number is dropped: that parameter takes its default. */
void restoreParameterTree (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& tree);

/** The bookkeeping of a "VessarinState" root (tag compared without regard to case), with the
    clamps: program to 0..numPrograms-1 (0 when absent), uiScale to 0.5..2 or 0, view to 0..3 (3
    when absent); a missing "presetName" takes the restored program's factory name. Nothing for
    other roots. */
std::optional<RestoredHostState> readHostState (const juce::XmlElement& root);

/** True for "VessarinState" and its case variants. */
bool isStateElement (const juce::XmlElement& root);
} // namespace vessarin
