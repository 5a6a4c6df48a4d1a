// Loads every built module through JUCE's VST3 hosting, as a DAW would, and checks what every
// module must do. Effects add their own expectations through the product column of the table.
#include "ModuleTable.h"
#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/PresetFiles.h"
#include "effects/elkmoor/Presets.h"
#include "framework/PlainValues.h"
#include "framework/ui/EditorSettings.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
using qmtest::ModuleInfo;

juce::String paramId (juce::AudioProcessorParameter* p)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
        return hosted->getParameterID();
    return {};
}

// A VST3 host sees numeric parameter ids: JUCE's client derives them from the string ids.
juce::String vst3Id (const juce::String& stringId)
{
    return juce::String ((juce::int32) (stringId.hashCode() & 0x7fffffff));
}

// JUCE's client adds a program-change parameter ('prst') to modules with several programs.
const juce::String programParameterId = juce::String ((juce::int32) 0x70727374);

std::unique_ptr<juce::AudioPluginInstance> instantiate (const ModuleInfo& info, double rate = 48000.0,
                                                        int block = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, info.bundle);
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], rate, block, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

juce::String layoutSuffix (const ModuleInfo& info)
{
    const juce::String layout = info.layout;
    return layout == "mono" ? "Mono" : layout == "monoToStereo" ? "Mono-Stereo" : "Stereo";
}

const ModuleInfo* skeletonModule()
{
    for (const auto& row : qmtest::moduleTable)
        if (juce::String (row.product) == "skeleton")
            return &row;
    return nullptr;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

// Uniform noise in -0.5 .. 0.5 on every channel.
void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
}

// Runs the message loop until `done` holds, for at most about 3 s on a stalled machine.
bool pumpUntilTrue (const std::function<bool()>& done)
{
    for (int waited = 0; ! done() && waited < 3000; waited += 10)
        qmtest::pumpMessages (10);
    return done();
}

// Opens a module's editor the way a host shows it: a window embedding the module's view.
std::unique_ptr<juce::AudioProcessorEditor> openEditorWindow (juce::AudioPluginInstance& plugin, int settleMs = 60)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (plugin.createEditorIfNeeded());
    if (window != nullptr)
    {
        qmtest::showOnDesktop (*window);
        qmtest::pumpMessages (settleMs);
    }
    return window;
}

// Opens the module's editor, checks its size and closes it again.
::testing::AssertionResult editorOpensAt (juce::AudioPluginInstance& plugin, int width, int height, int settleMs = 60)
{
    const auto window = openEditorWindow (plugin, settleMs);
    if (window == nullptr)
        return ::testing::AssertionFailure() << "no editor";
    if (window->getWidth() != width || window->getHeight() != height)
        return ::testing::AssertionFailure() << "opened at " << window->getWidth() << " x " << window->getHeight()
                                             << ", expected " << width << " x " << height;
    return ::testing::AssertionSuccess();
}

class ModuleHost : public ::testing::TestWithParam<ModuleInfo>
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }
    const ModuleInfo& info() const { return GetParam(); }
};

// The factory as the raw VST3 interfaces show it to a host: vendor, two classes, class ids made
// from the manufacturer code and the plug-in code, version and category.
TEST_P (ModuleHost, FactoryAndClassInfo)
{
    const auto binary = juce::File (info().bundle).getChildFile ("Contents/x86_64-linux")
                            .getChildFile (juce::String (info().name) + ".so");
    ASSERT_TRUE (binary.existsAsFile()) << binary.getFullPathName();

    void* handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();

    using InitFn = bool (*) (void*);
    using FactoryFn = Steinberg::IPluginFactory* (*) ();
    auto moduleEntry = reinterpret_cast<InitFn> (dlsym (handle, "ModuleEntry"));
    auto getFactory = reinterpret_cast<FactoryFn> (dlsym (handle, "GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);
    if (moduleEntry != nullptr)
    {
        ASSERT_TRUE (moduleEntry (handle));
    }

    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ (factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Quillmoor");

    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &factory2),
               Steinberg::kResultOk);

    const auto code = [] (const char* text)
    { return (Steinberg::uint32) ((text[0] << 24) | (text[1] << 16) | (text[2] << 8) | text[3]); };
    const Steinberg::FUID componentId (0xABCDEF01, 0x9182FAEB, code ("Qmwd"), code (info().code));
    const Steinberg::FUID controllerId (0xABCDEF01, 0x1234ABCD, code ("Qmwd"), code (info().code));

    bool sawComponent = false, sawController = false;
    ASSERT_EQ (factory2->countClasses(), 2);
    for (int i = 0; i < factory2->countClasses(); ++i)
    {
        Steinberg::PClassInfo2 classInfo;
        ASSERT_EQ (factory2->getClassInfo2 (i, &classInfo), Steinberg::kResultOk);
        EXPECT_STREQ (classInfo.name, info().name);
        EXPECT_STREQ (classInfo.vendor, "Quillmoor");
        EXPECT_STREQ (classInfo.version, "1.0.0");

        const auto id = Steinberg::FUID::fromTUID (classInfo.cid);
        if (id == componentId)
        {
            sawComponent = true;
            EXPECT_STREQ (classInfo.category, "Audio Module Class");
            EXPECT_STREQ (classInfo.subCategories, info().category);
        }
        else if (id == controllerId)
        {
            sawController = true;
            EXPECT_STREQ (classInfo.category, "Component Controller Class");
        }
    }
    EXPECT_TRUE (sawComponent);
    EXPECT_TRUE (sawController);

    factory2->release();
    factory->release();
    if (auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
        moduleExit();
    dlclose (handle);
}

TEST_P (ModuleHost, DescriptionAndBuses)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, info().bundle);
    ASSERT_EQ (types.size(), 1);

    const auto& d = *types[0];
    EXPECT_EQ (d.name, info().name);
    EXPECT_TRUE (d.name.endsWith (layoutSuffix (info())));
    EXPECT_EQ (d.manufacturerName, "Quillmoor");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_FALSE (d.isInstrument);

    auto plugin = instantiate (info());
    ASSERT_NE (plugin, nullptr);
    const juce::String layout = info().layout;
    EXPECT_EQ (plugin->getTotalNumInputChannels(), layout == "stereo" ? 2 : 1);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), layout == "mono" ? 1 : 2);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_P (ModuleHost, ParametersHaveIdsTextsAndHostBypass)
{
    auto plugin = instantiate (info());
    ASSERT_NE (plugin, nullptr);

    juce::StringArray ids;
    for (auto* p : plugin->getParameters())
    {
        ids.add (paramId (p));
        EXPECT_FALSE (p->getName (64).isEmpty());
        const float d = p->getDefaultValue();
        EXPECT_TRUE (d >= 0.0f && d <= 1.0f);
        EXPECT_FALSE (p->getText (d, 64).isEmpty()) << paramId (p);
    }
    EXPECT_TRUE (ids.contains (vst3Id ("bypass")));

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (paramId (bypass), vst3Id ("bypass"));
    EXPECT_EQ (bypass->getName (64), "Bypass");
    EXPECT_FLOAT_EQ (bypass->getValue(), 0.0f);

    if (juce::String (info().product) == "skeleton")
    {
        const juce::StringArray expected { vst3Id ("power"), vst3Id ("gain"), vst3Id ("mix"),
                                           vst3Id ("bypass"), programParameterId };
        EXPECT_EQ (ids.joinIntoString (","), expected.joinIntoString (","));
    }
}

TEST_P (ModuleHost, ProgramsHaveNames)
{
    auto plugin = instantiate (info());
    ASSERT_NE (plugin, nullptr);
    ASSERT_GE (plugin->getNumPrograms(), 1);
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        EXPECT_FALSE (plugin->getProgramName (i).isEmpty());

    if (juce::String (info().product) == "skeleton")
    {
        ASSERT_EQ (plugin->getNumPrograms(), 3);
        EXPECT_EQ (plugin->getProgramName (1), "Quiet");
        plugin->setCurrentProgram (2);
        qmtest::pumpMessages (100);
        EXPECT_EQ (plugin->getCurrentProgram(), 2);
    }
}

TEST_P (ModuleHost, StateRoundTripsIntoFreshInstance)
{
    auto a = instantiate (info());
    ASSERT_NE (a, nullptr);

    // Move every parameter off its default, then copy the state into a fresh instance.
    for (auto* p : a->getParameters())
        p->setValueNotifyingHost (std::fmod (p->getDefaultValue() + 0.37f, 1.0f));
    qmtest::pumpMessages (50);

    juce::MemoryBlock state;
    a->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto b = instantiate (info());
    ASSERT_NE (b, nullptr);
    b->setStateInformation (state.getData(), (int) state.getSize());
    qmtest::pumpMessages (50);

    ASSERT_EQ (a->getParameters().size(), b->getParameters().size());
    for (int i = 0; i < a->getParameters().size(); ++i)
        EXPECT_EQ (a->getParameters()[i]->getCurrentValueAsText(), b->getParameters()[i]->getCurrentValueAsText())
            << a->getParameters()[i]->getName (64);

    juce::MemoryBlock again;
    b->getStateInformation (again);
    EXPECT_EQ (again, state);

    // Garbage state is ignored, never a crash.
    const char junk[] = "not a state at all";
    b->setStateInformation (junk, (int) sizeof (junk));
}

TEST_P (ModuleHost, ProcessesOddBlocksAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        auto plugin = instantiate (info(), rate, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 512);

        const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
        juce::MidiBuffer midi;
        int64_t t = 0;
        for (int block : { 1, 37, 512, 100, 3 })
        {
            juce::AudioBuffer<float> buffer (channels, block);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) (t + i) / rate));
            t += block;
            plugin->processBlock (buffer, midi);
            ASSERT_TRUE (allFinite (buffer)) << rate << " " << block;
        }
        plugin->releaseResources();
    }
}

TEST_P (ModuleHost, NonFiniteInputGivesFiniteOutput)
{
    auto plugin = instantiate (info());
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 256);
    juce::MidiBuffer midi;
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        buffer.clear();
        buffer.setSample (0, 10, bad);
        plugin->processBlock (buffer, midi);
        buffer.clear();
        plugin->processBlock (buffer, midi);
        ASSERT_TRUE (allFinite (buffer));
    }
}

TEST_P (ModuleHost, HostBypassPassesInputThrough)
{
    auto plugin = instantiate (info());
    ASSERT_NE (plugin, nullptr);
    plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
    plugin->prepareToPlay (48000.0, 128);

    const int channels = plugin->getTotalNumOutputChannels();
    juce::AudioBuffer<float> buffer (channels, 128);
    juce::MidiBuffer midi;
    juce::Random random (7);
    fillWithNoise (buffer, random);
    juce::AudioBuffer<float> input (buffer);
    plugin->processBlock (buffer, midi);

    const int latency = plugin->getLatencySamples();
    for (int ch = 0; ch < channels; ++ch)
        for (int i = latency; i < 128; ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (ch, i), input.getSample (ch, i - latency));
}

TEST (ModuleHostSkeleton, GainPresetScalesSignal)
{
    const auto* skeleton = skeletonModule();
    ASSERT_NE (skeleton, nullptr);

    auto plugin = instantiate (*skeleton);
    ASSERT_NE (plugin, nullptr);
    plugin->setCurrentProgram (1); // "Quiet": -12 dB
    qmtest::pumpMessages (100);
    plugin->prepareToPlay (48000.0, 4800);

    juce::AudioBuffer<float> buffer (2, 4800);
    for (int i = 0; i < 4800; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    EXPECT_NEAR (buffer.getSample (0, 4799), 0.5f * juce::Decibels::decibelsToGain (-12.0f), 1.0e-4f);
}

// The skeleton's editor as a host shows it: a window embedding the module's view, resized
// from the host side. Editor.xml lives in the same config home the module reads.
TEST (ModuleHostSkeleton, EditorOpensAtStoredScaleAndKeepsIt)
{
    const auto* skeleton = skeletonModule();
    ASSERT_NE (skeleton, nullptr);

    qmtest::tolerateX11Errors();
    qmtest::clearConfigHome();
    const qmfx::PresetStore store ("Skeleton", "SkeletonPreset");
    const auto settings = qmfx::ui::editorSettingsFile (store);
    constexpr int settleMs = 100;

    auto plugin = instantiate (*skeleton);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    {
        auto window = openEditorWindow (*plugin, settleMs);
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getWidth(), 765); // design size 900 x 360 at the default 0.85
        EXPECT_EQ (window->getHeight(), 306);

        // A host resize: nothing written at once, the file follows once the size settles.
        window->setSize (1080, 432);
        EXPECT_EQ (window->getWidth(), 1080);
        EXPECT_FALSE (settings.exists());
        ASSERT_TRUE (pumpUntilTrue ([&] { return settings.existsAsFile(); }));
        EXPECT_FLOAT_EQ (qmfx::ui::readEditorScale (store), 1.2f);

        // Closing right after a resize still writes it.
        window->setSize (1350, 540);
        EXPECT_FLOAT_EQ (qmfx::ui::readEditorScale (store), 1.2f);
    }
    qmtest::pumpMessages (50);
    EXPECT_FLOAT_EQ (qmfx::ui::readEditorScale (store), 1.5f);

    // The instance's own scale beats the file; a new instance reads the file.
    ASSERT_TRUE (qmfx::ui::writeEditorScale (store, 0.7f));
    ASSERT_TRUE (editorOpensAt (*plugin, 1350, 540, settleMs));
    auto fresh = instantiate (*skeleton);
    ASSERT_NE (fresh, nullptr);
    ASSERT_TRUE (editorOpensAt (*fresh, 630, 252, settleMs));
}

// ---- The reverb's own expectations -------------------------------------------------------------

std::vector<const ModuleInfo*> reverbModules()
{
    std::vector<const ModuleInfo*> rows;
    for (const auto& row : qmtest::moduleTable)
        if (juce::String (row.product) == "vessarin")
            rows.push_back (&row);
    return rows;
}

bool isStereo (const ModuleInfo& info) { return juce::String (info.layout) == "stereo"; }

juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    for (auto* p : plugin.getParameters())
        if (paramId (p) == vst3Id (id))
            return p;
    return nullptr;
}

// JUCE's client writes the module's own block first in the component stream, then its private data.
juce::MemoryBlock moduleBlock (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hosted, block;
    plugin.getStateInformation (hosted);
    if (auto head = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize()))
        if (auto* component = head->getChildByName ("IComponent"))
            block.fromBase64Encoding (component->getAllSubText());
    return block;
}

std::unique_ptr<juce::XmlElement> moduleState (juce::AudioPluginInstance& plugin)
{
    const auto block = moduleBlock (plugin);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

void restoreModuleBlock (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
{
    juce::XmlElement head ("VST3PluginState");
    head.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock hosted;
    juce::AudioProcessor::copyXmlToBinary (head, hosted);
    plugin.setStateInformation (hosted.getData(), (int) hosted.getSize());
}

const juce::XmlElement* paramEntry (const juce::XmlElement& state, const juce::String& id)
{
    if (const auto* tree = state.getChildByName ("PARAMETERS"))
        for (const auto* entry : tree->getChildIterator())
            if (entry->getStringAttribute ("id") == id)
                return entry;
    return nullptr;
}

// Offline rendering waits for each engine build, so every block below hears a finished engine.
std::unique_ptr<juce::AudioPluginInstance> preparedReverb (const ModuleInfo& info, double rate, int block)
{
    auto plugin = instantiate (info, rate, block);
    if (plugin != nullptr)
    {
        plugin->setNonRealtime (true);
        plugin->prepareToPlay (rate, block);
    }
    return plugin;
}

// Runs `input` (one channel, copied to every input channel) through in blocks; returns channel 0.
std::vector<float> render (juce::AudioPluginInstance& plugin, const std::vector<float>& input, int block)
{
    const int channels = plugin.getTotalNumOutputChannels();
    std::vector<float> out;
    out.reserve (input.size());
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, input.size() - start);
        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, input[start + (size_t) i]);
        plugin.processBlock (buffer, midi);
        EXPECT_TRUE (allFinite (buffer)) << "block " << block;
        for (int i = 0; i < n; ++i)
            out.push_back (buffer.getSample (0, i));
    }
    return out;
}

double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        sum += (double) x[i] * x[i];
    return sum;
}

TEST (ModuleHostVessarin, ParametersIdsNamesRangesDefaultsAndTexts)
{
    struct Row
    {
        const char* id;
        const char* name;
        const char* defaultText;
        const char* lowText;
        const char* highText;
        int steps; // 0 for continuous
    };
    const Row rows[] = {
        { "type", "Type", "Hall 1", "Hall 1", "Resonant", 12 },
        { "predelay", "Predelay", "0.0 ms", "-160.0 ms", "160.0 ms", 0 },
        { "time", "Time", "2.40 s", "0.10 s", "20.00 s", 0 },
        { "size", "Size", "100.0 %", "1.0 %", "100.0 %", 0 },
        { "diffusion", "Diffusion", "0.0 %", "0.0 %", "100.0 %", 0 },
        { "early", "Early Reflections", "-2.0 dB", "Off", "0.0 dB", 0 },
        { "tail", "Tail", "0.0 dB", "Off", "0.0 dB", 0 },
        { "wetdry", "Wet-Dry", "100 %", "0 %", "100 %", 0 },
        { "bass_freq", "Bass Freq", "492 Hz", "16 Hz", "1.60 kHz", 0 },
        { "bass_decay", "Bass Decay", "1.00 x", "0.10 x", "2.00 x", 0 },
        { "treble_freq", "Treble Freq", "2.01 kHz", "1.00 kHz", "21.00 kHz", 0 },
        { "treble_decay", "Treble Decay", "0.60 x", "0.10 x", "2.00 x", 0 },
        { "low_eq_freq", "Low EQ Freq", "156 Hz", "16 Hz", "1.60 kHz", 0 },
        { "low_eq_gain", "Low EQ Gain", "0.0 dB", "-24.0 dB", "12.0 dB", 0 },
        { "high_eq_freq", "High EQ Freq", "5.72 kHz", "1.00 kHz", "21.00 kHz", 0 },
        { "high_eq_gain", "High EQ Gain", "-10.7 dB", "-24.0 dB", "12.0 dB", 0 },
        { "output", "Output", "0.0 dB", "-24.0 dB", "0.0 dB", 0 },
        { "power", "Power", "On", "Off", "On", 2 },
        { "decay", "Decay", "Linear", "0.04", "Linear", 0 },
        { "decorrelation", "Decorrelation", "0", "0", "6", 7 },
    };
    // Typed text: readable text lands (clamped), unreadable text keeps the value.
    const std::array<std::array<const char*, 3>, 15> typed { {
        { "predelay", "0.02 s", "20.0 ms" }, { "predelay", "1 s", "160.0 ms" }, { "time", "300ms", "0.30 s" },
        { "time", "2,5", "2.50 s" }, { "time", "abc", "2.50 s" }, { "treble_freq", "12 kHz", "12.00 kHz" },
        { "bass_freq", "20k", "1.60 kHz" }, { "early", "Offset", "Off" }, { "decay", "lin", "Linear" },
        { "type", "Echo Verb", "Echo" }, { "type", "7", "Echo" }, { "type", "reso", "Resonant" },
        { "power", "maybe", "On" }, { "power", "off", "Off" }, { "decorrelation", "Var: 3", "3" },
    } };

    const auto modules = reverbModules();
    ASSERT_EQ (modules.size(), 2u);
    for (const auto* info : modules)
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        const int count = isStereo (*info) ? 20 : 19;

        juce::StringArray expected, ids;
        for (int i = 0; i < count; ++i)
            expected.add (vst3Id (rows[i].id));
        expected.add (vst3Id ("bypass"));
        expected.add (programParameterId);
        for (auto* p : plugin->getParameters())
            ids.add (paramId (p));
        EXPECT_EQ (ids.joinIntoString (","), expected.joinIntoString (",")) << info->name;

        for (int i = 0; i < count; ++i)
        {
            const auto& row = rows[i];
            auto* p = parameter (*plugin, row.id);
            ASSERT_NE (p, nullptr) << row.id;
            EXPECT_EQ (p->getName (64), row.name);
            EXPECT_EQ (p->getText (p->getDefaultValue(), 64), row.defaultText) << row.id;
            EXPECT_EQ (p->getText (0.0f, 64), row.lowText) << row.id;
            EXPECT_EQ (p->getText (1.0f, 64), row.highText) << row.id;
            EXPECT_EQ (p->isDiscrete(), row.steps > 0) << row.id;
            if (row.steps > 0)
            {
                EXPECT_EQ (p->getNumSteps(), row.steps) << row.id;
            }
        }
        for (const auto& [id, text, shown] : typed)
        {
            auto* p = parameter (*plugin, id);
            if (p == nullptr)
                continue; // decorrelation in the mono build
            p->setValueNotifyingHost (p->getValueForText (text));
            EXPECT_EQ (p->getCurrentValueAsText(), shown) << id << " '" << text << "'";
        }
    }
}

TEST (ModuleHostVessarin, ProgramsApplyTheirRowsButNeverPowerOrBypass)
{
    const char* names[] = { "Default", "Plate - Lead Vocal", "Room - Tight Drums", "Room - Medium Space",
                            "Room - Small Booth", "Studio - Live Room", "Hall - Large Concert", "Hall - Grand Wide",
                            "Chamber - Bright Long", "Spring - Vintage Tank", "Plate - Vocal Medium",
                            "Church - Stone Nave", "Drums - Nonlinear Slap", "FX - Reverse Swell",
                            "Drums - Gated Snare", "Guitar - Warm Chamber", "Piano - Concert Hall",
                            "Strings - Cathedral", "Ambience - Short Room", "Vocal - Dark Hall" };
    for (const auto* info : reverbModules())
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 20);
        parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        plugin->getBypassParameter()->setValueNotifyingHost (1.0f);

        const auto& presets = vessarin::factoryPresets();
        for (int i = 19; i >= 0; --i)
        {
            EXPECT_EQ (plugin->getProgramName (i), names[i]);
            std::thread host ([&plugin, i] { plugin->setCurrentProgram (i); });
            host.join();
            EXPECT_EQ (plugin->getCurrentProgram(), i);
            // The host hands the change to the module's controller on the message thread.
            ASSERT_TRUE (pumpUntilTrue ([&] { return moduleState (*plugin)->getStringAttribute ("presetName") == names[i]; }));

            const auto state = moduleState (*plugin);
            EXPECT_EQ (state->getIntAttribute ("program"), i);
            EXPECT_EQ (state->getStringAttribute ("bypass"), "1");
            EXPECT_EQ (paramEntry (*state, "power")->getDoubleAttribute ("value"), 0.0);

            const auto& row = presets[(size_t) i].values;
            EXPECT_EQ (paramEntry (*state, "type")->getIntAttribute ("value"), row.type);
            for (const auto& field : vessarin::presetFloatFields())
                EXPECT_TRUE (qmfx::nearlyEqual ((float) paramEntry (*state, field.parameterId)->getDoubleAttribute ("value"),
                                                    row.*(field.member)))
                    << names[i] << " " << field.parameterId;
            if (const auto* decorrelation = paramEntry (*state, "decorrelation"))
            {
                EXPECT_EQ (decorrelation->getIntAttribute ("value"), row.decorrelation);
            }
            else
            {
                EXPECT_FALSE (isStereo (*info));
            }
        }
    }
}

TEST (ModuleHostVessarin, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : reverbModules())
    {
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        a->setCurrentProgram (4); // "Room - Small Booth", size 8.5
        ASSERT_TRUE (pumpUntilTrue ([&] { return moduleState (*a)->getIntAttribute ("program") == 4; }));
        parameter (*a, "size")->setValueNotifyingHost (0.3f);
        ASSERT_TRUE (pumpUntilTrue ([&] { return paramEntry (*moduleState (*a), "size")->getDoubleAttribute ("value") > 30.0; }));

        const auto block = moduleBlock (*a);
        ASSERT_GT (block.getSize(), 8u);
        EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getTagName(), "VessarinState");
        const juce::StringArray order { "version", "program", "presetName", "userPreset", "view" };
        ASSERT_EQ (state->getNumAttributes(), order.size());
        for (int i = 0; i < order.size(); ++i)
            EXPECT_EQ (state->getAttributeName (i), order[i]);
        EXPECT_EQ (state->getChildElement (0)->getTagName(), "Loaded");
        EXPECT_EQ (state->getChildElement (1)->getTagName(), "PARAMETERS");

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        ASSERT_TRUE (pumpUntilTrue ([&] { return b->getCurrentProgram() == 4; }));
        EXPECT_EQ (parameter (*b, "size")->getCurrentValueAsText(), parameter (*a, "size")->getCurrentValueAsText());
        EXPECT_EQ (moduleState (*b)->toString(), state->toString());

        struct Row
        {
            const char* attributes;
            const char* program;
            const char* scale; // "" when left out
        };
        for (const auto& row : { Row { "program=\"25\" uiScale=\"3\"", "19", "2.0" },
                                 Row { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" },
                                 Row { "program=\"7\" uiScale=\"-1\"", "7", "" } })
        {
            const auto element = juce::parseXML (juce::String ("<VessarinState version=\"1\" ") + row.attributes + "/>");
            juce::MemoryBlock crafted;
            juce::AudioProcessor::copyXmlToBinary (*element, crafted);
            restoreModuleBlock (*b, crafted);
            const auto restored = moduleState (*b);
            ASSERT_NE (restored, nullptr);
            EXPECT_EQ (restored->getStringAttribute ("program"), row.program) << row.attributes;
            EXPECT_EQ (restored->getStringAttribute ("uiScale"), row.scale) << row.attributes;
        }

        // Eight bytes, or another magic number: nothing changes.
        const auto before = moduleState (*b)->toString();
        restoreModuleBlock (*b, juce::MemoryBlock (block.getData(), 8));
        auto badMagic = block;
        static_cast<char*> (badMagic.getData())[1] = 'X';
        restoreModuleBlock (*b, badMagic);
        EXPECT_EQ (moduleState (*b)->toString(), before);
    }
}

TEST (ModuleHostVessarin, ImpulseResponsesOfEveryFactoryPresetAreFiniteAndDecay)
{
    constexpr double rate = 48000.0;
    const size_t second = (size_t) rate;
    for (const auto* info : reverbModules())
    {
        auto plugin = preparedReverb (*info, rate, 512);
        ASSERT_NE (plugin, nullptr);
        for (int i = 0; i < plugin->getNumPrograms(); ++i)
        {
            plugin->setCurrentProgram (i); // reaches the module through the host's parameter dispatch
            ASSERT_TRUE (pumpUntilTrue ([&] { return moduleState (*plugin)->getStringAttribute ("presetName") == plugin->getProgramName (i); }));
            plugin->prepareToPlay (rate, 512);
            // 100 ms of silence lets the new engine's 20 ms fade-in pass before the impulse.
            const size_t start = second / 10;
            std::vector<float> input (start + 3 * second, 0.0f);
            input[start] = 1.0f;
            auto out = render (*plugin, input, 512);
            out.erase (out.begin(), out.begin() + (std::ptrdiff_t) start);

            const double early = energy (out, 0, second);
            const double late = energy (out, 2 * second, 3 * second);
            EXPECT_GT (early, 1.0e-4) << plugin->getProgramName (i);
            EXPECT_LT (late, 0.25 * early) << plugin->getProgramName (i);
        }
    }
}

TEST (ModuleHostVessarin, PowerOffPassesInputAndBadInputNeverBecomesNaN)
{
    for (const auto* info : reverbModules())
    {
        auto plugin = preparedReverb (*info, 48000.0, 256);
        ASSERT_NE (plugin, nullptr);
        const int channels = plugin->getTotalNumOutputChannels();
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (channels, 256);

        // Non-finite samples in any channel: the block and everything after stay finite, and the
        // reverb still answers an impulse afterwards.
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        const auto inf = std::numeric_limits<float>::infinity();
        for (float bad : { nan, inf, -inf })
        {
            buffer.clear();
            for (int ch = 0; ch < channels; ++ch)
                buffer.setSample (ch, 7 + ch, bad);
            plugin->processBlock (buffer, midi);
            ASSERT_TRUE (allFinite (buffer)) << bad;
        }
        std::vector<float> impulse ((size_t) 48000, 0.0f);
        impulse[0] = 1.0f;
        EXPECT_GT (energy (render (*plugin, impulse, 256), 0, impulse.size()), 1.0e-4);

        // Power off: after the 10 ms ramp the output is the input, sample for sample.
        parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        qmtest::pumpMessages (20);
        juce::Random random (11);
        for (int round = 0; round < 8; ++round)
        {
            fillWithNoise (buffer, random);
            const juce::AudioBuffer<float> input (buffer);
            plugin->processBlock (buffer, midi);
            if (round < 4)
                continue;
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << ch << " " << i;
        }

        // Passed through, a bad sample still arrives as silence.
        buffer.setSample (0, 5, nan);
        buffer.setSample (channels - 1, 6, inf);
        plugin->processBlock (buffer, midi);
        EXPECT_EQ (buffer.getSample (0, 5), 0.0f);
        EXPECT_EQ (buffer.getSample (channels - 1, 6), 0.0f);
    }
}

TEST (ModuleHostVessarin, BlockSizesAndRates)
{
    for (const auto* info : reverbModules())
    {
        for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            auto plugin = preparedReverb (*info, rate, 4096);
            ASSERT_NE (plugin, nullptr);
            for (int block : { 1, 7, 64, 511, 512, 513, 4096 })
            {
                // A 10 ms noise burst, then 0.2 s of tail: the tail must ring at every rate.
                juce::Random random (block);
                std::vector<float> input ((size_t) (0.21 * rate), 0.0f);
                for (size_t i = 0; i < (size_t) (0.01 * rate); ++i)
                    input[i] = random.nextFloat() - 0.5f;
                const auto out = render (*plugin, input, block);
                EXPECT_GT (energy (out, (size_t) (0.05 * rate), out.size()), 1.0e-6) << rate << " " << block;
            }
            plugin->releaseResources();
        }
    }
}

TEST (ModuleHostVessarin, EditorOpensAndCloses)
{
    qmtest::tolerateX11Errors();
    for (const auto* info : reverbModules())
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->hasEditor());
        auto window = openEditorWindow (*plugin, 50);
        ASSERT_NE (window, nullptr);
        EXPECT_GT (window->getWidth(), 0);
        EXPECT_GT (window->getHeight(), 0);
        window.reset();
        qmtest::pumpMessages (20);
    }
}

// ---- The reverb's editor through the host ------------------------------------------------------

/** Sends what the process writes to stderr into a file while it lives: JUCE inside a module logs
    there, for example when a thread is killed by force. */
struct StderrCapture
{
    StderrCapture()
    {
        std::fflush (stderr);
        saved = dup (2);
        const int fd = open (file.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2 (fd, 2);
        close (fd);
    }
    ~StderrCapture() { restore(); }
    juce::String text()
    {
        restore();
        return file.getFile().loadFileAsString();
    }
    void restore()
    {
        if (saved >= 0)
        {
            std::fflush (stderr);
            dup2 (saved, 2);
            close (saved);
            saved = -1;
        }
    }
    juce::TemporaryFile file;
    int saved = -1;
};

bool keepsAspect (const juce::Component& window)
{
    return std::abs ((double) window.getWidth() / window.getHeight() - 1200.0 / 590.0) < 0.01;
}

// Both builds open at 1020 x 502 with a fresh config home, are resized by the host only within
// 600 x 295 .. 2400 x 1180 at the design's aspect ratio, and find their scale again: in the
// instance, in the host state of a new instance and in Editor.xml for a new instance without one.
TEST (ModuleHostVessarin, EditorOpensAtTheDefaultScaleResizesWithinItsLimitsAndRestoresTheScale)
{
    qmtest::tolerateX11Errors();
    const auto& store = vessarin::presetStore();
    for (const auto* info : reverbModules())
    {
        SCOPED_TRACE (info->name);
        qmtest::clearConfigHome();
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        {
            auto window = openEditorWindow (*plugin);
            ASSERT_NE (window, nullptr);
            EXPECT_EQ (window->getWidth(), 1020);
            EXPECT_EQ (window->getHeight(), 502);

            const struct
            {
                int w, h, expectedW, expectedH;
            } sizes[] {
                { 300, 150, 600, 295 },     // below the minimum
                { 5000, 2460, 2400, 1180 }, // above the maximum
                { 1800, 885, 1800, 885 },
            };
            for (const auto& s : sizes)
            {
                window->setSize (s.w, s.h);
                qmtest::pumpMessages (20);
                EXPECT_NEAR (window->getWidth(), s.expectedW, 1) << s.w;
                EXPECT_NEAR (window->getHeight(), s.expectedH, 1) << s.w;
            }
            // A free-form size comes back at the design's aspect ratio, within the limits.
            window->setSize (1500, 600);
            qmtest::pumpMessages (20);
            EXPECT_TRUE (keepsAspect (*window)) << window->getWidth() << " x " << window->getHeight();
            EXPECT_GE (window->getWidth(), 600);
            EXPECT_LE (window->getWidth(), 2400);

            window->setSize (1800, 885);
            ASSERT_TRUE (pumpUntilTrue ([&] { return std::abs (qmfx::ui::readEditorScale (store) - 1.5f) < 1.0e-4f; }));
        }
        qmtest::pumpMessages (20);

        // The instance keeps its scale for the next editor.
        ASSERT_TRUE (editorOpensAt (*plugin, 1800, 885));
        const auto block = moduleBlock (*plugin);
        EXPECT_NEAR (moduleState (*plugin)->getDoubleAttribute ("uiScale"), 1.5, 1.0e-4);

        // The host state beats the user's file; without a state the file is read.
        ASSERT_TRUE (qmfx::ui::writeEditorScale (store, 0.7f));
        auto restored = instantiate (*info);
        ASSERT_NE (restored, nullptr);
        restoreModuleBlock (*restored, block);
        qmtest::pumpMessages (20);
        ASSERT_TRUE (editorOpensAt (*restored, 1800, 885));
        auto fresh = instantiate (*info);
        ASSERT_NE (fresh, nullptr);
        ASSERT_TRUE (editorOpensAt (*fresh, 840, 413));
        qmtest::pumpMessages (20);
    }
}

// Fifty editors opened and closed while their decay displays measure a new design each time:
// every close waits for its "Vessarin damping" thread to end by itself, none is left behind, and
// the module never logs a thread killed by force.
TEST (ModuleHostVessarin, EditorOpenedAndClosedFiftyTimesWhileAnalysesRunLeavesNoThread)
{
    constexpr int threadTries = 300; // 10 ms each
    qmtest::tolerateX11Errors();
    qmtest::clearConfigHome();
    for (const auto* info : reverbModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        auto* time = parameter (*plugin, "time");
        ASSERT_NE (time, nullptr);
        // One editor first, so that the threads JUCE starts once per process already run. While no
        // editor is open the module's client runs a message thread of its own, which it stops
        // while an editor is attached: an open editor's count holds its analysis thread instead.
        openEditorWindow (*plugin).reset();
        int closedCount = qmtest::threadCount();
        for (int i = 0; i < 30; ++i)
        {
            qmtest::pumpMessages (10);
            closedCount = std::min (closedCount, qmtest::threadCount());
        }

        StderrCapture capture;
        for (int i = 0; i < 50; ++i)
        {
            // A new design each time; long times keep a measurement running when the window closes.
            time->setValueNotifyingHost (0.55f + 0.008f * (float) i);
            auto window = openEditorWindow (*plugin);
            ASSERT_NE (window, nullptr);
            EXPECT_LE (qmtest::threadCount(), closedCount + 1);
            window.reset();
            // A thread left behind by any close would raise the count for good.
            EXPECT_TRUE (qmtest::threadsSettleAt (closedCount, threadTries)) << "after close " << i << ": " << qmtest::threadCount();
        }
        qmtest::pumpMessages (100);
        const auto logged = capture.text();
        EXPECT_FALSE (logged.containsIgnoreCase ("kill")) << logged;
        EXPECT_TRUE (qmtest::threadsSettleAt (closedCount, threadTries));
    }
}

// The view lives in the processor: an editor opened on a restored state shows it and leaves it
// in the host state as it found it.
TEST (ModuleHostVessarin, EditorKeepsTheViewOfTheHostState)
{
    qmtest::tolerateX11Errors();
    qmtest::clearConfigHome();
    for (const auto* info : reverbModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (moduleState (*plugin)->getIntAttribute ("view"), 3);
        for (int view : { 1, 0, 2 })
        {
            auto state = moduleState (*plugin);
            ASSERT_NE (state, nullptr);
            state->setAttribute ("view", view);
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*state, block);
            restoreModuleBlock (*plugin, block);
            qmtest::pumpMessages (20);
            {
                auto window = openEditorWindow (*plugin);
                ASSERT_NE (window, nullptr);
            }
            qmtest::pumpMessages (20);
            EXPECT_EQ (moduleState (*plugin)->getIntAttribute ("view"), view);
        }
    }
}

std::string testName (const ::testing::TestParamInfo<ModuleInfo>& param)
{
    return juce::String (param.param.name).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
        .toStdString();
}

INSTANTIATE_TEST_SUITE_P (AllModules, ModuleHost, ::testing::ValuesIn (qmtest::moduleTable), testName);
} // namespace

// ---- The breath remover's own expectations ------------------------------------------------------

const ModuleInfo* breathModule()
{
    for (const auto& row : qmtest::moduleTable)
        if (juce::String (row.product) == "elkmoor")
            return &row;
    return nullptr;
}

std::vector<float> loudNoise (size_t n, int seed)
{
    juce::Random random (seed);
    std::vector<float> x (n);
    for (auto& v : x)
        v = 0.5f * (random.nextFloat() - 0.5f);
    return x;
}

TEST (ModuleHostElkmoor, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const auto* info = breathModule();
    ASSERT_NE (info, nullptr);
    auto plugin = instantiate (*info);
    ASSERT_NE (plugin, nullptr);
    const struct
    {
        const char* id;
        const char* name;
        const char* defaultText;
        float normalised;
        const char* text;
    } rows[] = {
        { "energy", "Energy Threshold", "-30.0 dB", 1.0f, "0.0 dB" },
        { "breath", "Breath Threshold", "50.0", 0.45f, "45.0" },
        { "reduction", "Reduction", "-Inf", 0.75f, "-20.0 dB" },
        { "fadeOut", "Fade Out", "5.0 ms", 1.0f, "200.0 ms" },
        { "fadeIn", "Fade In", "5.0 ms", 0.0f, "0.1 ms" },
        { "monitor", "Monitor", "Voice", 1.0f, "Breath" },
        { "roomTone", "Room Tone", "Off", 1.0f, "On" },
        { "power", "Power", "On", 0.0f, "Off" },
    };
    std::vector<juce::String> order;
    for (auto* p : plugin->getParameters())
        order.push_back (paramId (p));
    size_t position = 0;
    for (const auto& row : rows)
    {
        auto* p = parameter (*plugin, row.id);
        ASSERT_NE (p, nullptr) << row.id;
        EXPECT_EQ (p->getName (64), row.name);
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText) << row.id;
        EXPECT_EQ (p->getText (row.normalised, 64), row.text) << row.id;
        const auto at = std::find (order.begin(), order.end(), vst3Id (row.id));
        ASSERT_NE (at, order.end());
        EXPECT_GE ((size_t) (at - order.begin()), position) << row.id << " out of order";
        position = (size_t) (at - order.begin());
    }
    EXPECT_EQ (plugin->getNumPrograms(), 9);
    EXPECT_EQ (plugin->getProgramName (3), "Lead Vocal - Natural");
}

TEST (ModuleHostElkmoor, StateRoundTripAndRestoreTable)
{
    const auto* info = breathModule();
    ASSERT_NE (info, nullptr);
    auto plugin = instantiate (*info);
    ASSERT_NE (plugin, nullptr);
    plugin->setCurrentProgram (6);
    ASSERT_TRUE (pumpUntilTrue ([&] { return moduleState (*plugin)->getIntAttribute ("program") == 6; }));
    parameter (*plugin, "breath")->setValueNotifyingHost (0.6f);
    ASSERT_TRUE (pumpUntilTrue ([&] { return paramEntry (*moduleState (*plugin), "breath")->getDoubleAttribute ("value") > 59.0; }));
    const auto saved = moduleBlock (*plugin);
    const auto state = moduleState (*plugin);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "ElkmoorState");
    EXPECT_EQ (state->getIntAttribute ("program"), 6);
    ASSERT_NE (state->getChildByName ("Loaded"), nullptr);
    EXPECT_DOUBLE_EQ (state->getChildByName ("Loaded")->getDoubleAttribute ("reduction"), -15.0);

    auto fresh = instantiate (*info);
    restoreModuleBlock (*fresh, saved);
    ASSERT_TRUE (pumpUntilTrue ([&] { return fresh->getCurrentProgram() == 6; }));
    EXPECT_EQ (parameter (*fresh, "breath")->getCurrentValueAsText(), "60.0");
    EXPECT_EQ (moduleState (*fresh)->toString(), state->toString());

    // Eight bytes, or a foreign root: nothing changes.
    const auto before = moduleState (*fresh)->toString();
    restoreModuleBlock (*fresh, juce::MemoryBlock (saved.getData(), 8));
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("GorvathState"), foreign);
    restoreModuleBlock (*fresh, foreign);
    EXPECT_EQ (moduleState (*fresh)->toString(), before);

    const struct
    {
        const char* attributes;
        int program;
        double uiScale;
    } table[] = { { "program=\"99\"", 8, 0.0 }, { "program=\"-3\"", 0, 0.0 }, { "uiScale=\"5\"", 0, 2.0 },
                  { "uiScale=\"0.1\"", 0, 0.5 } };
    for (const auto& row : table)
    {
        auto target = instantiate (*info);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (juce::String ("<ElkmoorState version=\"1\" ") + row.attributes + "/>"),
                                               block);
        restoreModuleBlock (*target, block);
        const auto restored = moduleState (*target);
        EXPECT_EQ (restored->getIntAttribute ("program"), row.program) << row.attributes;
        EXPECT_DOUBLE_EQ (restored->getDoubleAttribute ("uiScale", 0.0), row.uiScale) << row.attributes;
    }
}

TEST (ModuleHostElkmoor, MonoOnlyOneSecondOfLatencyAndAPureDelayOverRatesAndBlocks)
{
    const auto* info = breathModule();
    ASSERT_NE (info, nullptr);
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const int latency = (int) std::lround (rate);
        // Loud noise is no breath: at the defaults it comes out exactly one second late.
        for (int block : { 1, 37, 512, 4096 })
        {
            if (block == 1 && rate > 48000.0)
                continue;
            auto plugin = instantiate (*info, rate, 4096);
            ASSERT_NE (plugin, nullptr);
            auto stereo = plugin->getBusesLayout();
            stereo.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
            stereo.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
            EXPECT_FALSE (plugin->checkBusesLayoutSupported (stereo));
            plugin->prepareToPlay (rate, 4096);
            EXPECT_TRUE (pumpUntilTrue ([&] { return plugin->getLatencySamples() == latency; })) << rate;
            const auto in = loudNoise ((size_t) latency + 4000, block);
            const auto out = render (*plugin, in, block);
            for (size_t i = 0; i < (size_t) latency; ++i)
                ASSERT_EQ (out[i], 0.0f) << rate << " " << block;
            for (size_t i = (size_t) latency; i < out.size(); ++i)
                ASSERT_EQ (out[i], in[i - (size_t) latency]) << rate << " " << block << " " << i;
        }
    }
}

TEST (ModuleHostElkmoor, PowerOffOrHostBypassGiveTheDelayedInputAfterTenMs)
{
    const auto* info = breathModule();
    ASSERT_NE (info, nullptr);
    for (bool viaBypass : { false, true })
    {
        auto plugin = instantiate (*info, 48000.0, 480);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 480);
        if (viaBypass)
            plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
        else
            parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        juce::Random random (11);
        std::vector<float> in (72000);
        for (auto& v : in)
            v = 0.01f * (random.nextFloat() - 0.5f); // quiet noise: the engine may lower it, power off must not
        const auto out = render (*plugin, in, 480);
        for (size_t i = 48000 + 480; i < out.size(); ++i)
            ASSERT_EQ (out[i], in[i - 48000]) << (viaBypass ? "bypass " : "power ") << i;
        EXPECT_EQ (plugin->getLatencySamples(), 48000);
    }
}

TEST (ModuleHostElkmoor, EditorOpensAtItsDefaultScaleAndResizesWithinItsLimits)
{
    qmtest::tolerateX11Errors();
    const auto* info = breathModule();
    ASSERT_NE (info, nullptr);
    qmtest::clearConfigHome();
    auto plugin = instantiate (*info);
    ASSERT_NE (plugin, nullptr);
    {
        auto window = openEditorWindow (*plugin);
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getWidth(), 854);
        EXPECT_EQ (window->getHeight(), 489);
        const struct
        {
            int w, h, expectedW, expectedH;
        } sizes[] { { 300, 150, 480, 275 }, { 5000, 2865, 1920, 1100 }, { 1440, 825, 1440, 825 } };
        for (const auto& s : sizes)
        {
            window->setSize (s.w, s.h);
            qmtest::pumpMessages (20);
            EXPECT_NEAR (window->getWidth(), s.expectedW, 1) << s.w;
            EXPECT_NEAR (window->getHeight(), s.expectedH, 1) << s.w;
        }
        ASSERT_TRUE (pumpUntilTrue ([&] { return std::abs (qmfx::ui::readEditorScale (elkmoor::presetStore()) - 1.5f) < 1.0e-4f; }));
    }
    qmtest::pumpMessages (20);
    ASSERT_TRUE (editorOpensAt (*plugin, 1440, 825));
    EXPECT_NEAR (moduleState (*plugin)->getDoubleAttribute ("uiScale"), 1.5, 1.0e-4);
}
