#pragma once

// What the module test host's checks share: loading a module as a DAW does, its parameter ids,
// its state block and its editor window. The checks every module passes (ModuleHostTest.cpp) and
// each product's own cases (tests/<product>/..., joined with qm_add_module_host_cases) use them.
#include "ModuleTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace qmtest
{
/** The id a hosted parameter reports (the VST3 parameter id as text). */
juce::String paramId (juce::AudioProcessorParameter* p);

/** A VST3 host sees numeric parameter ids: JUCE's client derives them from the string ids. */
juce::String vst3Id (const juce::String& stringId);

/** JUCE's client adds a program-change parameter ('prst') to modules with several programs. */
extern const juce::String programParameterId;

/** A new instance of the module through JUCE's VST3 hosting; null when the bundle has no class. */
std::unique_ptr<juce::AudioPluginInstance> instantiate (const ModuleInfo& info, double rate = 48000.0, int block = 512);

/** The suffix of the module's name for its layout ("Stereo", "Mono", "Mono-Stereo"). */
juce::String layoutSuffix (const ModuleInfo& info);

/** The row of a table kept per build (rows with a `layout` member) for this module's layout
    suffix; null when the table has none. */
template <typename Row, std::size_t n>
const Row* rowForLayout (const Row (&rows)[n], const ModuleInfo& info)
{
    for (const auto& row : rows)
        if (layoutSuffix (info) == row.layout)
            return &row;
    return nullptr;
}

/** The rows of the module table of one product. */
std::vector<const ModuleInfo*> modulesOf (const juce::String& product);

/** The hosted parameter with this string id, or null. */
juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& id);

bool allFinite (const juce::AudioBuffer<float>& buffer);

/** Uniform noise in -0.5 .. 0.5 on every channel. */
void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random);

/** The module's own state block, as its processor wrote it (the host's wrapping removed). */
juce::MemoryBlock moduleBlock (juce::AudioPluginInstance& plugin);

/** The module's state block read as XML; null when it is none. */
std::unique_ptr<juce::XmlElement> moduleState (juce::AudioPluginInstance& plugin);

/** Hands the module a state block as a host restoring a project would. */
void restoreModuleBlock (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block);

/** A saved state's root: the tag, its attributes in this order, then "Loaded" and "PARAMETERS". */
void expectStateLayout (const juce::XmlElement& state, const juce::String& stateTag, const juce::StringArray& attributeOrder);

/** The entry of the parameter `id` in a state's "PARAMETERS" tree, or null. */
const juce::XmlElement* paramEntry (const juce::XmlElement& state, const juce::String& id);

/** Opens a module's editor the way a host shows it: a window embedding the module's view. */
std::unique_ptr<juce::AudioProcessorEditor> openEditorWindow (juce::AudioPluginInstance& plugin);

/** Opens the module's editor, checks its size and closes it again. */
::testing::AssertionResult editorOpensAt (juce::AudioPluginInstance& plugin, int width, int height);

/** Runs `input` (one channel, copied to every input channel) through in blocks; returns channel 0. */
std::vector<float> render (juce::AudioPluginInstance& plugin, const std::vector<float>& input, int block);

/** Sum of squares of x[from, to). */
double energy (const std::vector<float>& x, size_t from, size_t to);

/** Uniform noise of the given RMS in dBFS, seeded. */
std::vector<float> noiseAt (double rmsDb, size_t samples, int seed);

/** What a program does to an impulse and to noise through the module: the impulse response's
    peak, the noise output's peak and RMS (dBFS) from sample `from` on. The program is set, waited
    for until the module's state names it, and the module reset before anything is rendered. */
struct ProgramReading
{
    double impulsePeak = 0.0, noisePeak = 0.0, noiseRmsDb = -300.0;
};
ProgramReading readProgram (juce::AudioPluginInstance& plugin, int program, const std::vector<float>& impulse,
                            const std::vector<float>& noise, size_t from, int block);

/** Chooses program `index` from a host thread, as a host's automation does, after checking the
    module names it `name`; waits until the module's state names it (the change lands at the
    module's next tick) and returns that state, or null with the failure recorded. */
std::unique_ptr<juce::XmlElement> chooseProgramFromHostThread (juce::AudioPluginInstance& plugin, int index, const juce::String& name);
/** One row of a product's parameter table as a host sees it. */
struct ParameterRow
{
    const char* id;
    const char* name;
    const char* defaultText;
    const char* lowText;
    const char* highText;
    int steps;                   // 0 for continuous
    const char* label = nullptr; // not checked when null
};

/** The module's parameters in order (then the bypass and the program parameter) with their rows. */
void expectParameterRows (juce::AudioPluginInstance& plugin, const ParameterRow* rows, int count);

/** Typed texts {id, typed (UTF-8), shown}: each lands as shown; ids the build lacks are skipped. */
void expectTypedTexts (juce::AudioPluginInstance& plugin, const std::vector<std::array<const char*, 3>>& typed);

/** A host's resize of an editor window and the size the editor lands on. */
struct SizeStep
{
    int w, h, expectedW, expectedH;
};

/** Resizes the window to each size in turn and checks where the editor lands (waiting until it
    is there, or for a while). */
void expectResizes (juce::Component& window, std::initializer_list<SizeStep> steps);

/** Gives the window a free-form size (1500 x 600) and checks the editor comes back at the design's aspect ratio. */
void expectKeepsAspect (juce::Component& window, int designWidth, int designHeight);

/** On a fresh config home, a new instance of the module whose editor window opens at width x
    height (the width within `widthTolerance`) and lands where each step expects; `scaleSaved`
    (when given) must come true before the window closes. Returns the instance, or null with the
    failure recorded. */
std::unique_ptr<juce::AudioPluginInstance> resizeFreshEditor (const ModuleInfo& info, int width, int height,
                                                              std::initializer_list<SizeStep> steps,
                                                              const std::function<bool()>& scaleSaved = {}, int widthTolerance = 0);

/** A crafted host state: the root's attributes and the "program" and "uiScale" the module then
    reports ("" when it leaves uiScale out). */
struct RestoreRow
{
    const char* attributes;
    const char* program;
    const char* scale;
};

/** Restores "<stateTag version="1" attributes/>" for each row and checks what the state reports.
    With `loadedId`, also that the "Loaded" record (absent from the crafted state) holds that
    parameter's restored value: a restore without it is not edited. */
void expectRestoreTable (juce::AudioPluginInstance& plugin, const juce::String& stateTag, std::initializer_list<RestoreRow> rows,
                         const char* loadedId = nullptr);

/** A cut-short copy of `goodBlock`, one with a broken magic number and the state of another product
    (`foreignTag`) leave the module's state as it was. */
void expectDamagedBlocksIgnored (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& goodBlock, const juce::String& foreignTag);
} // namespace qmtest
