#pragma once

// Every effect's signal engine registers here once, and the engine conformance suite
// (tests/framework/EngineConformanceTest.cpp) runs each registered case at 44.1 to 192 kHz:
// silence in gives silence out; one block of 512 equals the same input in blocks of 37 and of 1;
// a reset makes a run repeat exactly; NaN or infinity in gives finite output; no output sample is
// denormal; process neither allocates, frees nor locks; an engine that reports latency shows that
// latency on an impulse.
//
// Registering an engine: one file in the effect's own tests folder, say
// tests/<product>/EngineRegistration.cpp, holding an adapter and one registration object,
//
//     class MyAdapter : public qmtest::EngineAdapter { ... };   // wraps the engine
//     const qmtest::EngineRegistration registration {
//         "my_engine", std::vector<std::pair<std::string, MySettings>> { { "default", {} }, { "high", highSettings() } },
//         [] (const MySettings& s, int channels) { return std::make_unique<MyAdapter> (s, channels); },
//         { 1, 2 } };
//
// and one line in that folder's CMakeLists.txt:
//
//     qm_add_engine_registration(EngineRegistration.cpp LIBS <product>_dsp)
//
// The adapter holds the engine and the settings of its case; the cases are the product's own
// named settings (defaults and parameter extremes), in whatever record the engine takes.
//
// The threads check (tests/threads, run under ThreadSanitizer in CI) runs every registered case on
// an audio thread while another thread reads what the effect's editor reads of the engine: an
// adapter whose editor reads meters, held peaks, chart rings or published rates overrides
// readAsEditor, reading them as the editor does.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qmtest
{
/** A neutral view of one effect engine, set up for one case. */
class EngineAdapter
{
public:
    virtual ~EngineAdapter() = default;

    /** Allocates for the worst case; may wait for work the engine does on other threads. */
    virtual void prepare (double sampleRate, int channels, int maxBlock) = 0;
    /** Clears every bit of audio state, so that the same input gives the same output again. */
    virtual void reset() = 0;
    /** One block in place, n <= maxBlock. The audio thread's rules hold. */
    virtual void process (float* const* channels, int numChannels, int n) noexcept = 0;
    /** The delay the engine reports to the host, in samples. */
    virtual int latencySamples() const { return 0; }
    /** True for engines whose output is the input through all-passes after the delay (a band
        split with phase compensation): the impulse then starts, rather than peaks, at the
        latency, and nothing comes out before it. */
    virtual bool latencyIsOnset() const { return false; }
    /** True for a stateless engine that hands a non-finite input sample on as it is (a matrix, an
        identity): the conformance suite then wants finite output only where the input was finite,
        and after the poisoned samples. */
    virtual bool passesNonFiniteSamples() const { return false; }
    /** Reads, on the editor's thread while process runs on another, what the effect's editor reads
        of the engine, the way the editor reads it (load, or exchange for values it takes); answers
        the values summed, or nothing for an engine its editor does not read. */
    virtual std::optional<double> readAsEditor() { return std::nullopt; }
};

/** For PreparingAdapter: an engine its editor does not read. */
struct NoEditorReads
{
    template <typename Engine>
    std::optional<double> operator() (Engine&) const
    {
        return std::nullopt;
    }
};

/** One registered case: an engine with one named set of settings, at one channel count. */
struct EngineCase
{
    std::string engine;
    std::string settings;
    int channels = 2;
    std::function<std::unique_ptr<EngineAdapter>()> make;
};

/** All cases registered in this process, in registration order. */
const std::vector<EngineCase>& registeredEngineCases();

/** A test name for registered case `index`: engine, settings and channels, letters and digits only. */
std::string engineCaseName (size_t index);

/** Adds an engine's cases: every named setting at every channel count. */
void registerEngineCases (std::vector<EngineCase> cases);

/** The adapter of an engine driven through `Calls`, a type of static functions that say how this
    engine takes its case: prepare (engine, settings, rate, channels), reset (engine, settings, rate,
    channels), process (engine, settings, channels, n) noexcept and read (engine) for readAsEditor.
    Products whose engines differ only in those calls share the rest here. */
template <typename Engine, typename Settings, typename Calls>
class EngineCallsAdapter : public EngineAdapter
{
public:
    EngineCallsAdapter (const Settings& s, int channelCount) : settings (s), channels (channelCount) {}

    void prepare (double sampleRate, int, int) override
    {
        rate = sampleRate;
        Calls::prepare (engine, settings, rate, channels);
    }

    void reset() override { Calls::reset (engine, settings, rate, channels); }

    void process (float* const* channelData, int, int n) noexcept override { Calls::process (engine, settings, channelData, n); }

    std::optional<double> readAsEditor() override { return Calls::read (engine); }

protected:
    Settings settings;
    int channels;
    double rate = 48000.0;
    Engine engine;
};

/** For PreparingAdapter: an engine that takes its settings with setSettings (settings). */
struct SetSettings
{
    template <typename Engine, typename Settings>
    void operator() (Engine& engine, const Settings& settings) const
    {
        engine.setSettings (settings);
    }
};

/** The calls of an engine that takes its settings with `Hand`, prepares with prepare (rate,
    channels) and processes with process (channels, n): a reset prepares afresh with the settings,
    which clears every state, reseeds noise and jumps ramps, so runs repeat exactly; the settings
    are handed again before each block. */
template <typename Hand, typename EditorReads>
struct PreparingCalls
{
    template <typename Engine, typename Settings>
    static void prepare (Engine& engine, const Settings& settings, double rate, int channels)
    {
        reset (engine, settings, rate, channels);
    }

    template <typename Engine, typename Settings>
    static void reset (Engine& engine, const Settings& settings, double rate, int channels)
    {
        Hand {}(engine, settings);
        engine.prepare (rate, channels);
    }

    template <typename Engine, typename Settings>
    static void process (Engine& engine, const Settings& settings, float* const* channelData, int n) noexcept
    {
        Hand {}(engine, settings);
        engine.process (channelData, n);
    }

    template <typename Engine>
    static std::optional<double> read (Engine& engine)
    {
        return EditorReads {}(engine);
    }
};

/** The adapter of an engine with PreparingCalls: settings handed with `Hand` (setSettings unless
    given). `EditorReads` (a function object called with the engine) is what readAsEditor reads. */
template <typename Engine, typename Settings, typename EditorReads = NoEditorReads, typename Hand = SetSettings>
class PreparingAdapter : public EngineCallsAdapter<Engine, Settings, PreparingCalls<Hand, EditorReads>>
{
public:
    using EngineCallsAdapter<Engine, Settings, PreparingCalls<Hand, EditorReads>>::EngineCallsAdapter;
};

/** A static object in an effect's registration file: its construction registers the engine. */
class EngineRegistration
{
public:
    /** `factory (settings, channels)` makes an adapter (a unique_ptr to any EngineAdapter). */
    template <typename Settings, typename Factory>
    EngineRegistration (const std::string& engine, std::vector<std::pair<std::string, Settings>> namedSettings,
                        Factory factory, std::vector<int> channelCounts = { 2 })
    {
        std::vector<EngineCase> cases;
        for (const auto& [name, settings] : namedSettings)
            for (const auto channels : channelCounts)
                cases.push_back ({ engine, name, channels,
                                   [factory, s = settings, channels]() -> std::unique_ptr<EngineAdapter> { return factory (s, channels); } });
        registerEngineCases (std::move (cases));
    }
};
} // namespace qmtest
