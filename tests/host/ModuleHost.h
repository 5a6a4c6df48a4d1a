#pragma once

// What the module test host's checks share: loading a module as a DAW does, its parameter ids,
// its state block and its editor window. The checks every module passes (ModuleHostTest.cpp) and
// each product's own cases (tests/<product>/..., joined with qm_add_module_host_cases) use them.
#include "ModuleTable.h"
#include "framework/PresetStore.h"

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
void expectStateLayout (const juce::XmlElement& state, const juce::String& stateTag, const juce::StringArray& attributeOrder,
                        bool loadedChild = true);

/** The entry of the parameter `id` in a state's "PARAMETERS" tree, or null. */
const juce::XmlElement* paramEntry (const juce::XmlElement& state, const juce::String& id);

/** Opens a module's editor the way a host shows it: a window embedding the module's view. */
std::unique_ptr<juce::AudioProcessorEditor> openEditorWindow (juce::AudioPluginInstance& plugin);

/** Opens the module's editor, checks its size and closes it again. */
::testing::AssertionResult editorOpensAt (juce::AudioPluginInstance& plugin, int width, int height);

/** Runs `input` (one channel, copied to every input channel) through in blocks; returns channel 0. */
std::vector<float> render (juce::AudioPluginInstance& plugin, const std::vector<float>& input, int block);

/** Runs one input signal per input channel through in blocks (a module with fewer inputs reads
    the first ones); returns every output channel. */
std::vector<std::vector<float>> renderChannels (juce::AudioPluginInstance& plugin, const std::vector<std::vector<float>>& inputs, int block);

/** A host's transport stop and restart as a VST3 host sends it (processing off, then on again,
    the module staying active, so no prepare in between); false when the module has no audio
    processor interface. */
bool stopAndRestartProcessing (juce::AudioPluginInstance& plugin);

/** The latency the module's processor reports now, asked through its VST3 interface: the hosting
    side's own figure follows a change only once the message thread has passed it on. */
int reportedLatency (juce::AudioPluginInstance& plugin);

/** Largest magnitude of the output channel 0 while `silence` samples of silence are played after
    `phrase` was cut off mid-way by a transport stop and restart: 0 when nothing of the phrase
    comes out again. */
float peakAfterStop (juce::AudioPluginInstance& plugin, const std::vector<float>& phrase, size_t silence, int block);

/** On every module of the product at each rate (after `setUp`, when given): after a second of
    -6 dBFS noise, a transport stop and restart and two seconds of silence, nothing at all comes out. */
void expectStopPlaysNothing (const juce::String& product, std::initializer_list<double> rates,
                             const std::function<void (juce::AudioPluginInstance&)>& setUp = {});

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

/** With "power" off (or the host's bypass on), blocks of seeded noise come out `latency` samples
    late bit for bit from block `settledBlock` on (the fades before it are the product's). */
void expectPowerAndBypassGiveTheDelayedInput (const ModuleInfo& info, double rate, int block, int latency, int settledBlock);

/** Blocks of seeded noise through the module, prepared at 48 kHz in blocks of 512 (`beforeBlock`
    may move parameters first): the first block sets the hosting side's own per-block baseline of
    allocations and locks, and no later block may add to it. */
void expectBlocksAddNoAllocations (juce::AudioPluginInstance& plugin, int blocks, const std::function<void (int block)>& beforeBlock = {});

/** A host's resize of an editor window and the size the editor lands on. */
struct SizeStep
{
    int w, h, expectedW, expectedH;
};

/** Resizes the window to each size in turn and checks where the editor lands (waiting until it
    is there, or for a while). */
void expectResizes (juce::Component& window, const std::vector<SizeStep>& steps);

/** Gives the window a free-form size (1500 x 600) and checks the editor comes back at the design's aspect ratio. */
void expectKeepsAspect (juce::Component& window, int designWidth, int designHeight);

/** On a fresh config home, a new instance of the module whose editor window opens at width x
    height (the width within `widthTolerance`) and lands where each step expects; `scaleSaved`
    (when given) must come true before the window closes. Returns the instance, or null with the
    failure recorded. */
std::unique_ptr<juce::AudioPluginInstance> resizeFreshEditor (const ModuleInfo& info, int width, int height,
                                                              const std::vector<SizeStep>& steps,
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

//==================================================================================================
// Table-driven cases a product feeds with its own tables: its parameter rows and typed texts, its
// programs' names and what they never touch, its state's layout, what every program does to an
// impulse and to noise, and its editor's sizes.

/** The names of a product's factory presets (any sequence of records with a `name`). */
template <typename Presets>
juce::StringArray presetNames (const Presets& presets)
{
    juce::StringArray names;
    for (const auto& preset : presets)
        names.add (preset.name);
    return names;
}

/** Runs `check` on a new instance of each of the product's modules (it must have `count`),
    traced with the module's name. */
void forEachModule (const juce::String& product, int count, const std::function<void (const ModuleInfo&, juce::AudioPluginInstance&)>& check,
                    double rate = 48000.0, int block = 512);

/** On each module of the product: the parameter rows (then the bypass and the program parameter)
    and the typed texts; `more` checks what else the product's parameters show. */
void expectParameterTable (const juce::String& product, int modules, const ParameterRow* rows, int count,
                           const std::vector<std::array<const char*, 3>>& typed,
                           const std::function<void (juce::AudioPluginInstance&)>& more = {});

/** How many of the product's rows a module shows (a mono build leaves some out). */
using RowCount = std::function<int (const ModuleInfo&, juce::AudioPluginInstance&)>;

/** As above for a product whose builds show different numbers of its rows: on each module the
    name, the rows it shows (then the bypass and the program parameter) and the typed texts, then
    `more` with the module's row. */
void expectParameterTable (const juce::String& product, int modules, const ParameterRow* rows, const RowCount& count,
                           const std::vector<std::array<const char*, 3>>& typed,
                           const std::function<void (const ModuleInfo&, juce::AudioPluginInstance&)>& more = {});

/** Each parameter's entry in a state's "PARAMETERS" tree holds its plain value (within `tolerance`). */
void expectEntries (const juce::XmlElement& state, std::initializer_list<std::pair<const char*, double>> values, double tolerance = 1e-4);

/** A parameter programs never touch: the host sets it to `normalised`, every program's state then
    holds `plain`. */
struct KeptValue
{
    const char* id;
    float normalised;
    double plain;
};

/** Every program, from the last to the first, chosen on a host thread lands in the state under its
    name and index, with the kept values as the host left them and, when `bypassKept`, the bypass
    on; `row` checks the program's own values in that state. A program of -1 is then ignored. */
void expectProgramsFromHostThread (juce::AudioPluginInstance& plugin, const juce::StringArray& names, std::initializer_list<KeptValue> kept,
                                   bool bypassKept, const std::function<void (const juce::XmlElement& state, int program)>& row);

/** A host state made on one instance: `program` chosen, then `editedId` moved by the host to
    `editedTo` (normalised) after whatever else `alsoDo` does to the instance. */
struct StateTrip
{
    int program;
    const char* editedId;
    float editedTo;
    std::function<void (juce::AudioPluginInstance&)> alsoDo = {};
    /** False for a product that keeps its loaded record in attributes: "PARAMETERS" is the only child. */
    bool loadedChild = true;
};

/** What a state round trip leaves for the product's own checks. */
struct StateTripResult
{
    juce::MemoryBlock block;                           // the first instance's state block
    std::unique_ptr<juce::XmlElement> state;           // the same, read
    std::unique_ptr<juce::AudioPluginInstance> first;  // the instance that saved it
    std::unique_ptr<juce::AudioPluginInstance> second; // a new instance that restored it
};

/** Saves the trip's state, checks its layout (`attributeOrder` empty: the tag and the "Loaded" and
    "PARAMETERS" children only), restores it into a new instance and checks the program, the
    edited parameter's text and the whole state come back. Nulls with the failure recorded. */
StateTripResult expectStateRoundTrip (const ModuleInfo& info, const StateTrip& trip, const juce::String& stateTag,
                                      const juce::StringArray& attributeOrder);

/** What every program of a compressor-like effect must do to an impulse and to -12 dBFS noise
    (levels in dBFS from half a second on, peaks linear). */
struct ProgramBounds
{
    double impulsePeakAbove, impulsePeakBelow;
    double noiseRmsAboveDb, noiseRmsBelowDb;
    double noisePeakBelow = 1.0e30; // no check unless given
};

/** The signals a program is read on: an impulse of `impulseHeight` at `impulseAt` in
    `impulseLength` samples, then `noiseLength` samples of -12 dBFS noise (`noiseSeed`), read from
    sample `from` on. */
struct ProgramSignals
{
    size_t impulseLength = 24000, impulseAt = 10;
    float impulseHeight = 1.0f;
    size_t noiseLength = 48000;
    int noiseSeed = 7;
    size_t from = 24000;
};

/** Every program through each module of the product (48 kHz, blocks of 512) on the signals;
    `more` checks what else the product asks of a reading. */
void expectEveryProgramOnImpulseAndNoise (const juce::String& product, const juce::StringArray& names, const ProgramBounds& bounds,
                                          const std::function<void (const ProgramReading&, int program, const ModuleInfo&)>& more = {},
                                          const ProgramSignals& signals = {});

/** The noise's output RMS (dBFS) a program measures, from the row of `rows` (one per build, each
    with `layout` and `rmsDb` in program order) of the module's build, held to `toleranceDb`. */
template <typename Row, size_t n>
void expectNoiseRmsAsMeasured (const Row (&rows)[n], const ProgramReading& r, int program, const ModuleInfo& info,
                               double toleranceDb = 1.0)
{
    const auto* row = rowForLayout (rows, info);
    ASSERT_NE (row, nullptr) << "no measured row for " << info.name;
    EXPECT_NEAR (r.noiseRmsDb, row->rmsDb[program], toleranceDb);
}

/** The same for a product whose builds all measure alike: `rmsDb` in program order. */
template <size_t n>
void expectNoiseRmsAsMeasured (const double (&rmsDb)[n], const ProgramReading& r, int program, double toleranceDb = 1.0)
{
    ASSERT_LT ((size_t) program, n);
    EXPECT_NEAR (r.noiseRmsDb, rmsDb[program], toleranceDb);
}

/** An editor's sizes as a host sees them. */
struct EditorSizes
{
    int width, height;           // where a fresh editor opens (the width within `widthTolerance`)
    std::vector<SizeStep> steps; // the host's resizes; the last lands on the size of `savedScale`
    float savedScale = 1.5f;
    int widthTolerance = 0;
    int aspectWidth = 0, aspectHeight = 0; // when given: a free-form size comes back at this aspect,
                                           // within the steps' smallest and largest sizes
};

/** On a fresh config home: the editor opens at its size, lands where each step says and the last
    step's scale reaches the user's file; the instance reopens its editor at that size and reports
    the scale in its state. Returns the instance, or null with the failure recorded. */
std::unique_ptr<juce::AudioPluginInstance> expectEditorScaleSaved (const ModuleInfo& info, const qmfx::PresetStore& store, const EditorSizes& sizes);

/** After expectEditorScaleSaved: a new instance opens at the saved size (it reads the user's file). */
void expectNewInstanceReadsTheScale (const ModuleInfo& info, const EditorSizes& sizes);

/** On each module of the product (X11 errors of the test display tolerated): expectEditorScaleSaved,
    then, with that instance closed, expectNewInstanceReadsTheScale. */
void expectEditorScaleSavedAndRead (const juce::String& product, const qmfx::PresetStore& store, const EditorSizes& sizes);

/** After expectEditorScaleSaved: with the user's file at `fileScale`, a state saved by `plugin`
    restores its own scale into a new instance, and a new instance without a state opens at
    fileWidth x fileHeight. */
void expectStateScaleBeatsTheFile (const ModuleInfo& info, juce::AudioPluginInstance& plugin, const qmfx::PresetStore& store,
                                   const EditorSizes& sizes, float fileScale, int fileWidth, int fileHeight);
} // namespace qmtest
