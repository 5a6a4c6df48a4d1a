// Loads every module of the module table through JUCE's VST3 hosting, as a DAW would, and checks
// what every module must do. Each product adds its own cases in its tests folder
// (qm_add_module_host_cases), built into this same program.
#include "tests/host/ModuleHost.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <dlfcn.h>

namespace
{
using namespace qmtest;

// Runs the same set of checks once per entry of moduleTable, with the entry reached through
// info(). The first test opens the module's binary directly and talks to the raw VST3 factory. The
// others go through JUCE's hosting, mostly by way of instantiate(), and look at buses, parameters,
// programs, state, audio and the editor. Each test makes its own instances, so none relies on
// another having run, and SetUp clears the config home before each one. Audio tests call
// prepareToPlay before the first processBlock.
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
    // This is the VST3 bundle layout for 64-bit Linux, and the shared object must carry the same
    // name as the module's table entry.
    const auto binary = juce::File (info().bundle).getChildFile ("Contents/x86_64-linux")
                            .getChildFile (juce::String (info().name) + ".so");
    ASSERT_TRUE (binary.existsAsFile()) << binary.getFullPathName();

    // RTLD_NOW resolves all undefined functions at load, so a missing one fails here with a
    // dlerror text instead of at some later call. RTLD_LOCAL keeps the module's symbols from being
    // used to resolve libraries loaded afterwards.
    void* handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();

    using InitFn = bool (*) (void*);
    using FactoryFn = Steinberg::IPluginFactory* (*) ();
    auto moduleEntry = reinterpret_cast<InitFn> (dlsym (handle, "ModuleEntry"));
    auto getFactory = reinterpret_cast<FactoryFn> (dlsym (handle, "GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);
    // A module that exports the entry function must have it called with the library handle before
    // its factory is asked for.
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

    // Packs four characters into one word, first character highest: "Qmwd" is 0x51, 0x6D, 0x77,
    // 0x64 and gives 0x516D7764. The two class ids below differ only in their second word.
    const auto code = [] (const char* text)
    { return (Steinberg::uint32) ((text[0] << 24) | (text[1] << 16) | (text[2] << 8) | text[3]); };
    const Steinberg::FUID componentId (0xABCDEF01, 0x9182FAEB, code ("Qmwd"), code (info().code));
    const Steinberg::FUID controllerId (0xABCDEF01, 0x1234ABCD, code ("Qmwd"), code (info().code));

    // An id that matches neither class fails nothing inside the loop. With the count fixed at two,
    // both flags being set proves that each expected id occurs exactly once.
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

    // The order matters: queryInterface added a reference of its own, so both pointers are
    // released, then the module's exit function runs, and only then is the library unloaded,
    // because all of these calls run code inside it.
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
    // The factory holds two classes, but JUCE lists only the audio module class, so one
    // description is expected.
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
    // The two lines together give stereo 2 in and 2 out, mono 1 and 1, and monoToStereo 1 and 2.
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

    // JUCE finds this parameter by the bypass flag the module sets on it, so the checks tie that
    // flag to the expected id, name and "off" default.
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (paramId (bypass), vst3Id ("bypass"));
    EXPECT_EQ (bypass->getName (64), "Bypass");
    EXPECT_FLOAT_EQ (bypass->getValue(), 0.0f);
}

TEST_P (ModuleHost, ProgramsHaveNames)
{
    auto plugin = instantiate (info());
    ASSERT_NE (plugin, nullptr);
    ASSERT_GE (plugin->getNumPrograms(), 1);
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        EXPECT_FALSE (plugin->getProgramName (i).isEmpty());
}

TEST_P (ModuleHost, StateRoundTripsIntoFreshInstance)
{
    auto a = instantiate (info());
    ASSERT_NE (a, nullptr);

    // Move every parameter off its default, then copy the state into a fresh instance. The
    // program parameter stays: the module applies a program later, on its own timer (programs
    // have tests of their own).
    for (auto* p : a->getParameters())
        if (paramId (p) != programParameterId)
            p->setValueNotifyingHost (std::fmod (p->getDefaultValue() + 0.37f, 1.0f));
    // The offset of 0.37 wraps at 1 to stay in the normalised range: a default of 0.5 becomes
    // 0.87, and 0.8 becomes 0.17.
    qmtest::drainMessages();

    juce::MemoryBlock state;
    a->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto b = instantiate (info());
    ASSERT_NE (b, nullptr);
    b->setStateInformation (state.getData(), (int) state.getSize());
    // The parameter counts are compared only after the wait, so this stops at the shorter list and
    // never indexes past either one.
    const auto sameTexts = [&]
    {
        for (int i = 0; i < std::min (a->getParameters().size(), b->getParameters().size()); ++i)
            if (a->getParameters()[i]->getCurrentValueAsText() != b->getParameters()[i]->getCurrentValueAsText())
                return false;
        return true;
    };
    // Running out of time is not a failure by itself: the loop below then names each parameter
    // whose text still differs.
    qmtest::pumpUntil (sameTexts, 2000);

    ASSERT_EQ (a->getParameters().size(), b->getParameters().size());
    for (int i = 0; i < a->getParameters().size(); ++i)
        EXPECT_EQ (a->getParameters()[i]->getCurrentValueAsText(), b->getParameters()[i]->getCurrentValueAsText())
            << a->getParameters()[i]->getName (64);

    juce::MemoryBlock again;
    b->getStateInformation (again);
    // Compares size and bytes, so saving a restored state must reproduce the same block exactly,
    // not just equivalent values.
    EXPECT_EQ (again, state);

    // Garbage state is ignored, never a crash.
    const char junk[] = "not a state at all";
    // The size includes the terminating zero. Nothing is checked afterwards: returning from the
    // call is the test.
    b->setStateInformation (junk, (int) sizeof (junk));
}

TEST_P (ModuleHost, ProcessesOddBlocksAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        auto plugin = instantiate (info(), rate, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 512);

        // processBlock works in place, so the buffer needs the larger of the two counts: a module
        // with 1 input and 2 outputs gets 2 channels.
        const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
        juce::MidiBuffer midi;
        // Counts samples across blocks so the sine continues without a jump: the blocks start at
        // 0, 1, 38, 550 and 650.
        int64_t t = 0;
        // Sizes vary from call to call but stay within the 512 given to prepareToPlay.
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
        // The check falls on this silent block, after the one with the bad sample, so it shows
        // whether a NaN or infinity lingers in the module's internal state. The same instance
        // serves both values.
        buffer.clear();
        plugin->processBlock (buffer, midi);
        ASSERT_TRUE (allFinite (buffer));
    }
}

TEST_P (ModuleHost, HostBypassPassesInputThrough)
{
    auto plugin = instantiate (info());
    ASSERT_NE (plugin, nullptr);
    // Bypass is on before preparation, so the single block processed below is expected to be
    // bypassed from its start.
    plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
    plugin->prepareToPlay (48000.0, 128);

    const int channels = plugin->getTotalNumOutputChannels();
    juce::AudioBuffer<float> buffer (channels, 128);
    juce::MidiBuffer midi;
    juce::Random random (7);
    fillWithNoise (buffer, random);
    // Keeps a copy, since processBlock overwrites the buffer with the output.
    juce::AudioBuffer<float> input (buffer);
    plugin->processBlock (buffer, midi);

    // A mono-in/stereo-out module has one input: bypassed, it gives that on both outputs.
    const bool oneInput = juce::String (info().layout) == "monoToStereo";
    // Bypassed output is expected late by the reported latency: at 32 samples, outputs 32 to 127
    // are compared with inputs 0 to 95. The latency must stay below the block length for any
    // sample to be compared.
    const int latency = plugin->getLatencySamples();
    for (int ch = 0; ch < channels; ++ch)
        for (int i = latency; i < 128; ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (ch, i), input.getSample (oneInput ? 0 : ch, i - latency));
}

TEST_P (ModuleHost, EditorOpensAndCloses)
{
    qmtest::tolerateX11Errors();
    auto plugin = instantiate (info());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    auto window = openEditorWindow (*plugin);
    ASSERT_NE (window, nullptr);
    EXPECT_GT (window->getWidth(), 0);
    EXPECT_GT (window->getHeight(), 0);
    // The window goes before the plugin it shows, and messages left by closing it run while the
    // plugin still exists.
    window.reset();
    qmtest::drainMessages();
}

// GoogleTest needs the generated names to be unique and made of letters, digits and underscores,
// which moduleTestName has to keep to for every table entry.
INSTANTIATE_TEST_SUITE_P (AllModules, ModuleHost, ::testing::ValuesIn (moduleTable),
                          [] (const auto& param) { return moduleTestName (param.param); });
} // namespace
