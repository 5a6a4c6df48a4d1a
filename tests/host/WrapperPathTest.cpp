// The audio thread through the real plug-in wrapper: a bare VST3 host (the SDK interfaces alone,
// no JUCE hosting in between) loads every module of the module table, connects its component and
// controller as a DAW does, and calls `process` on a thread of its own. The real-time guard counts
// what that thread does inside the module: no allocation or free ever, and no lock but the
// wrapper's callback lock (once per block, never held by anyone else) plus, only for a parameter
// value that really changes, JUCE's listener locks.
#include "ModuleTable.h"
#include "tests/support/RealtimeGuard.h"

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>
#include <dlfcn.h>

namespace
{
using namespace Steinberg;
using qmtest::ModuleInfo;

// Objects of the host live on its stack or in its fixtures: reference counting is not needed.
// The SDK's interfaces have no virtual destructors by design (objects release themselves).
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#define QM_BARE_UNKNOWN(Interface)                                                            \
    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override           \
    {                                                                                      \
        if (FUnknownPrivate::iidEqual (queried, Interface::iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid)) \
        {                                                                                  \
            *obj = this;                                                                   \
            return kResultOk;                                                              \
        }                                                                                  \
        *obj = nullptr;                                                                    \
        return kNoInterface;                                                               \
    }                                                                                      \
    uint32 PLUGIN_API addRef() override { return 1; }                                      \
    uint32 PLUGIN_API release() override { return 1; }

// The host context that LoadedModule hands to both `initialize` calls. It can give its name and
// nothing else, so a module gets no help from the host beyond what the test sets up itself.
struct BareHostApplication : Vst::IHostApplication
{
    // The macro answers for this interface and for FUnknown only, and its `addRef` and `release`
    // always return 1. A module may therefore release the object as often as it likes without
    // deleting it; the owner decides its lifetime.
    QM_BARE_UNKNOWN (Vst::IHostApplication)

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char text[] = "Bare host";
        // `sizeof` counts the terminating zero, so ten characters are copied for the nine visible
        // ones and the module reads a terminated string.
        for (size_t i = 0; i < sizeof (text); ++i)
            name[i] = (Vst::TChar) text[i];
        return kResultOk;
    }
    // Every request is refused with a null object, so a module that asks the host for a message
    // object has to do without one.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
};

/** One parameter's points for one block, in fixed storage: the host itself never allocates. */
struct ValueQueue : Vst::IParamValueQueue
{
    QM_BARE_UNKNOWN (Vst::IParamValueQueue)

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return count; }
    tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= count)
            return kResultFalse;
        offset = points[(size_t) index].offset;
        value = points[(size_t) index].value;
        return kResultTrue;
    }
    // Appends in call order without sorting. VST3 expects rising offsets within a queue, so a
    // caller must add its points in that order. A fifth point is refused and leaves `index` as it
    // was.
    tresult PLUGIN_API addPoint (int32 offset, Vst::ParamValue value, int32& index) override
    {
        if (count == (int32) points.size())
            return kResultFalse;
        index = count;
        points[(size_t) count++] = { offset, value };
        return kResultTrue;
    }

    struct Point
    {
        int32 offset;
        Vst::ParamValue value;
    };
    Vst::ParamID id = 0;
    // Only the first `count` entries of `points` belong to the current block; the ones after them
    // may be left from an earlier block.
    int32 count = 0;
    std::array<Point, 4> points {};
};

// The list of queues for one block, used in both directions: the test fills one for the module to
// read, and the module may add to the other through the same `addParameterData`.
struct ParameterChanges : Vst::IParameterChanges
{
    QM_BARE_UNKNOWN (Vst::IParameterChanges)

    int32 PLUGIN_API getParameterCount() override { return count; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < count ? &queues[(size_t) index] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        // Looking for the id first keeps one queue per parameter in a block. `index` is itself the
        // loop counter, so on a match it already holds the slot the caller must be told.
        for (index = 0; index < count; ++index)
            if (queues[(size_t) index].id == id)
                return &queues[(size_t) index];
        // With all 128 slots taken the answer is null, never a larger array, because growing would
        // allocate on the audio thread. Callers have to check for it.
        if (count == (int32) queues.size())
            return nullptr;
        index = count++;
        queues[(size_t) index].id = id;
        // `clear()` resets only the outer count, so a reused slot still holds its old points.
        // Without this line they would be sent again and the four places would soon fill up.
        queues[(size_t) index].count = 0;
        return &queues[(size_t) index];
    }
    void clear() noexcept { count = 0; }

    int32 count = 0;
    std::array<ValueQueue, 128> queues {};
};

/** A module as a DAW holds it: library, factory, component with its audio processor, and the
    controller connected to the component. */
struct LoadedModule
{
    // Each step needs the one before, and a failure simply returns with the later pointers still
    // null. `complete()` and the destructor both rely on that, so a new member needs a null
    // default and a check there.
    explicit LoadedModule (const ModuleInfo& info)
    {
        const auto binary = juce::File (info.bundle).getChildFile ("Contents/x86_64-linux")
                                .getChildFile (juce::String (info.name) + ".so");
        // RTLD_NOW binds every symbol here, so no lazy lookup can happen later inside `process`.
        // RTLD_LOCAL keeps one module's symbols from being used to resolve those of another.
        handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        // The VST3 entry function on Linux takes the library handle and must succeed before the
        // factory is asked for.
        if (auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry")); entry == nullptr || ! entry (handle))
            return;
        auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));
        if (getFactory == nullptr || (factory = getFactory()) == nullptr)
            return;

        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo classInfo;
            // A factory can list other classes too, such as the edit controller, so the category
            // picks out the one that processes audio.
            if (factory->getClassInfo (i, &classInfo) == kResultOk && std::strcmp (classInfo.category, kVstAudioEffectClass) == 0)
                factory->createInstance (classInfo.cid, Vst::IComponent::iid, (void**) &component);
        }
        if (component == nullptr || component->initialize (&hostApplication) != kResultOk)
            return;
        // This interface comes with a reference of its own, which the destructor gives back
        // separately from the component's.
        component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor);

        // The component names its controller's class and the same factory builds it. If any of
        // these steps fails, the connection points stay null and `complete()` is false.
        TUID controllerId;
        if (component->getControllerClassId (controllerId) == kResultOk
            && factory->createInstance (controllerId, Vst::IEditController::iid, (void**) &controller) == kResultOk
            && controller->initialize (&hostApplication) == kResultOk)
        {
            component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
            controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);
            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                componentPoint->connect (controllerPoint);
                controllerPoint->connect (componentPoint);
            }
        }
    }

    // Takes everything down in reverse: the two sides are disconnected while both still exist,
    // extra references go next, then controller, component and factory. The library is closed last
    // because the code of all these objects lives in it.
    ~LoadedModule()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (auto* unknown : { (FUnknown*) componentPoint, (FUnknown*) controllerPoint, (FUnknown*) processor })
            if (unknown != nullptr)
                unknown->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        if (handle != nullptr)
        {
            if (auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                moduleExit();
            dlclose (handle);
        }
    }

    // `processor` is set only once the component has initialised, and `controllerPoint` only once
    // the controller has, so these pointers vouch for the whole chain of calls before them.
    bool complete() const { return processor != nullptr && controller != nullptr && controllerPoint != nullptr; }

    // Looks at the first audio bus only. No bus, or a failed query, gives 0, which `play` turns
    // into zero buses in the process data.
    int32 channels (Vst::BusDirection direction) const
    {
        Vst::BusInfo bus {};
        return component->getBusCount (Vst::kAudio, direction) > 0
                       && component->getBusInfo (Vst::kAudio, direction, 0, bus) == kResultOk
                   ? bus.channelCount
                   : 0;
    }

    BareHostApplication hostApplication;
    void* handle = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
};

// What one `play` measured. The figures are copied out of the guard so that the test can judge
// them on its own thread after the guard is gone.
struct Counts
{
    int blocks = 0;
    int valueChanges = 0; // parameter values sent that differ from the value sent before
    int allocations = 0, frees = 0, locks = 0, contended = 0, distinctMutexes = 0;
    bool finite = true;
};

enum class Changes
{
    none,       // no parameter queue at all
    alternating, // every automatable parameter flips between its ends every block
    repeated,   // every automatable parameter sent again at the value it already has
};

// The seven block sizes add up to 1509 samples, so 300 blocks make 64823 samples, about 1.35 s at
// 48 kHz.
constexpr int blocksPerRun = 300;
// Both the size announced in `setupProcessing` and the length of every channel buffer, so no entry
// in `sizes` may exceed it.
constexpr int maxBlock = 512;
constexpr double sampleRate = 48000.0;

/** Plays `blocksPerRun` blocks of odd sizes through `process`, on the calling thread, counting
    what the calls do. Everything the host needs is allocated before the guard is armed. */
class AudioThreadRun
{
public:
    AudioThreadRun (LoadedModule& moduleIn, std::vector<Vst::ParamID> automatableIn)
        : module (moduleIn), automatable (std::move (automatableIn)),
          inputChannels (module.channels (Vst::kInput)), outputChannels (module.channels (Vst::kOutput)),
          inputs ((size_t) inputChannels, std::vector<float> (maxBlock)),
          outputs ((size_t) outputChannels, std::vector<float> (maxBlock)),
          lastSent (automatable.size(), -1.0)
    {
        // The pointers stay valid because the channel vectors are never resized after
        // construction.
        for (auto& channel : inputs)
            inputPointers.push_back (channel.data());
        for (auto& channel : outputs)
            outputPointers.push_back (channel.data());
    }

    // `position` and `lastSent` carry over from one call to the next, so the order of the calls
    // matters.
    Counts play (Changes changes)
    {
        static constexpr int sizes[] = { 512, 37, 256, 1, 128, 511, 64 };
        Counts counts;
        // From here to the return the guard is alive, so the loop must not allocate or lock on its
        // own account: buffers, queues and pointers are all members made beforehand.
        qmtest::RealtimeGuard guard;
        for (int b = 0; b < blocksPerRun; ++b)
        {
            const int n = sizes[b % (int) std::size (sizes)];
            fillInput (n);
            inputChanges.clear();
            outputChanges.clear();
            if (changes != Changes::none)
                for (size_t p = 0; p < automatable.size(); ++p)
                {
                    // `lastSent` starts at -1, outside the normalised range, so the first
                    // alternating value, 1, counts as a change; then come 0, 1, 0 and so on. After
                    // 300 blocks it rests at 0, which is what a repeated run then sends.
                    const double value = changes == Changes::alternating ? (lastSent[p] == 1.0 ? 0.0 : 1.0) : lastSent[p];
                    counts.valueChanges += value != lastSent[p] ? 1 : 0;
                    lastSent[p] = value;
                    int32 index = 0, point = 0;
                    // The point lands mid-block: offset 18 in a block of 37, and 0 in a block of
                    // one sample, which is still within it.
                    if (auto* queue = inputChanges.addParameterData (automatable[p], index))
                        queue->addPoint (n / 2, value, point);
                }

            Vst::AudioBusBuffers in, out;
            in.numChannels = inputChannels;
            in.channelBuffers32 = inputPointers.data();
            out.numChannels = outputChannels;
            out.channelBuffers32 = outputPointers.data();

            context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
            context.sampleRate = sampleRate;
            context.tempo = 120.0;
            context.projectTimeSamples = position;

            Vst::ProcessData data;
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = n;
            data.numInputs = inputChannels > 0 ? 1 : 0;
            data.numOutputs = outputChannels > 0 ? 1 : 0;
            data.inputs = &in;
            data.outputs = &out;
            data.inputParameterChanges = &inputChanges;
            data.outputParameterChanges = &outputChanges;
            data.processContext = &context;
            module.processor->process (data);

            // Only the first `n` samples belong to this block; the rest of the buffer is left from
            // longer ones. One bad sample keeps `finite` false for the whole run.
            for (int ch = 0; ch < outputChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    counts.finite = counts.finite && std::isfinite (outputs[(size_t) ch][(size_t) i]);
            position += n;
            ++counts.blocks;
        }
        counts.allocations = guard.allocations();
        counts.frees = guard.frees();
        counts.locks = guard.locks();
        counts.contended = guard.contendedLocks();
        counts.distinctMutexes = guard.distinctMutexes();
        return counts;
    }

private:
    // A 440 Hz sine at -12 dBFS on every input channel.
    void fillInput (int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            // The phase comes from the running position, so the sine continues without a jump
            // across blocks of different sizes and across runs.
            const auto x = (float) (0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) (position + i) / sampleRate));
            for (auto& channel : inputs)
                channel[(size_t) i] = x;
        }
    }

    LoadedModule& module;
    // Members initialise in this order: the channel counts need `module`, the buffers need the
    // counts, and `lastSent` needs `automatable`.
    std::vector<Vst::ParamID> automatable;
    int32 inputChannels, outputChannels;
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<float*> inputPointers, outputPointers;
    std::vector<double> lastSent;
    ParameterChanges inputChanges, outputChanges;
    Vst::ProcessContext context {};
    int64 position = 0;
};

class WrapperPath : public ::testing::TestWithParam<ModuleInfo>
{
};

TEST_P (WrapperPath, ProcessNeitherAllocatesNorLocksBeyondTheCallbackLock)
{
    LoadedModule module (GetParam());
    ASSERT_TRUE (module.complete()) << GetParam().bundle;

    std::vector<Vst::ParamID> automatable;
    for (int32 i = 0; i < module.controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        ASSERT_EQ (module.controller->getParameterInfo (i, info), kResultOk);
        // Read-only parameters are left out because a host may not write them.
        if ((info.flags & Vst::ParameterInfo::kCanAutomate) != 0 && (info.flags & Vst::ParameterInfo::kIsReadOnly) == 0)
            automatable.push_back (info.id);
    }
    ASSERT_FALSE (automatable.empty());

    // VST3 wants buses and processing set up while the component is inactive, so this comes before
    // `setActive`, and `setProcessing` comes last.
    for (auto direction : { Vst::kInput, Vst::kOutput })
        for (int32 bus = 0; bus < module.component->getBusCount (Vst::kAudio, direction); ++bus)
            module.component->activateBus (Vst::kAudio, direction, bus, true);
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlock, sampleRate };
    ASSERT_EQ (module.processor->setupProcessing (setup), kResultOk);
    ASSERT_EQ (module.component->setActive (true), kResultOk);
    module.processor->setProcessing (true);

    AudioThreadRun run (module, automatable);
    Counts steady, alternating, repeated;
    std::thread audioThread ([&] {
        // The repeated run must follow the alternating one, since it resends the values that one
        // left in `lastSent`.
        steady = run.play (Changes::none);
        alternating = run.play (Changes::alternating);
        repeated = run.play (Changes::repeated);
    });
    // After the join the counts can be read here without any synchronisation of their own.
    audioThread.join();

    module.processor->setProcessing (false);
    module.component->setActive (false);

    const auto report = [] (const char* name, const Counts& c) {
        return ::testing::Message() << name << ": " << c.blocks << " blocks, " << c.valueChanges << " value changes, "
                                    << c.allocations << " allocations, " << c.frees << " frees, " << c.locks << " locks of "
                                    << c.distinctMutexes << " mutexes, " << c.contended << " contended";
    };
    std::cout << GetParam().name << "\n  " << report ("steady", steady) << "\n  " << report ("alternating", alternating)
              << "\n  " << report ("repeated", repeated) << std::endl;

    for (const auto* counts : { &steady, &alternating, &repeated })
    {
        EXPECT_EQ (counts->blocks, blocksPerRun);
        EXPECT_EQ (counts->allocations, 0);
        EXPECT_EQ (counts->frees, 0);
        EXPECT_EQ (counts->contended, 0);
        EXPECT_TRUE (counts->finite);
    }

    // Without a change the only lock is the callback lock, once per block.
    EXPECT_EQ (steady.locks, blocksPerRun) << report ("steady", steady);
    EXPECT_EQ (steady.distinctMutexes, 1);
    EXPECT_EQ (repeated.valueChanges, 0);
    EXPECT_EQ (repeated.locks, blocksPerRun) << report ("repeated", repeated);
    EXPECT_EQ (repeated.distinctMutexes, 1);

    // A real change notifies the parameter's listeners under the parameter's lock and, for a
    // parameter of a value tree, the tree's listeners under the adapter's lock: one or two locks
    // per change, each on a mutex of that parameter, and nothing else.
    ASSERT_EQ (alternating.valueChanges, blocksPerRun * (int) automatable.size());
    // Taking off one callback lock per block leaves the listeners' share. With 10 automatable
    // parameters there are 3000 changes, so 3000 to 6000 locks may remain, on at most 21 mutexes:
    // the callback's and two per parameter.
    const int listenerLocks = alternating.locks - blocksPerRun;
    EXPECT_GE (listenerLocks, alternating.valueChanges) << report ("alternating", alternating);
    EXPECT_LE (listenerLocks, 2 * alternating.valueChanges) << report ("alternating", alternating);
    EXPECT_LE (alternating.distinctMutexes, 1 + 2 * (int) automatable.size()) << report ("alternating", alternating);
}

INSTANTIATE_TEST_SUITE_P (AllModules, WrapperPath, ::testing::ValuesIn (qmtest::moduleTable),
                          [] (const auto& param) { return qmtest::moduleTestName (param.param); });
} // namespace
