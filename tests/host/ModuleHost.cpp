/*
 * Loads the VST3 modules listed in moduleTable through JUCE's plug-in client and checks them with
 * GoogleTest, from plain rendering to parameters, programs, saved state and editor sizes. State
 * checks read the module's own XML back with moduleState() and look up entries in it;
 * restoreModuleBlock() goes the other way. Programs, edits and window sizes can land some time
 * after the call, so the helpers poll with pumpUntil() before comparing. A failed ASSERT leaves
 * only the helper it stands in, and helpers that return an instance may return null, so callers
 * have to test the result.
 */
#include "tests/host/ModuleHost.h"
#include "tests/host/Vst3Processor.h"

#include "framework/ui/EditorSettings.h"

#include "tests/support/OnScreen.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <thread>

namespace qmtest
{
juce::String paramId (juce::AudioProcessorParameter* p)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
        return hosted->getParameterID();
    return {};
}

// A VST3 host sees numeric parameter ids: JUCE's client derives them from the string ids.
juce::String vst3Id (const juce::String& stringId)
{
    // The mask drops the sign bit, so the id is never negative: a hash of -1 becomes 2147483647.
    return juce::String ((juce::int32) (stringId.hashCode() & 0x7fffffff));
}

// JUCE's client adds a program-change parameter ('prst') to modules with several programs.
const juce::String programParameterId = juce::String ((juce::int32) 0x70727374);

// Creates the first plug-in type in the bundle. Returns null when the bundle offers none, or when
// creation fails, which is also reported; prepareToPlay() is left to the caller.
std::unique_ptr<juce::AudioPluginInstance> instantiate (const ModuleInfo& info, double rate, int block)
{
    // Hosts ignore SIGPIPE, so a module's write to a socket whose other end has closed fails with
    // an error instead of ending the host: JUCE's message queue wakes itself through a socket
    // pair, and a module's display connection is a socket too.
    static const bool pipeIgnored = [] { return std::signal (SIGPIPE, SIG_IGN) != SIG_ERR; }();
    EXPECT_TRUE (pipeIgnored);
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
    // One generator fills the channels one after the other, so they differ from each other and a
    // given seed repeats the same signal.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
}

// JUCE's client writes the module's own block first in the component stream, then its private data.
juce::MemoryBlock moduleBlock (juce::AudioPluginInstance& plugin)
{
    // hosted is the client's wrapper: XML in JUCE's binary form, whose IComponent child carries
    // the module's bytes in base64. Without that wrapper or child the block comes back empty.
    juce::MemoryBlock hosted, block;
    plugin.getStateInformation (hosted);
    if (auto head = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize()))
        if (auto* component = head->getChildByName ("IComponent"))
            block.fromBase64Encoding (component->getAllSubText());
    return block;
}

// Parses a fresh copy of the state on each call and returns null when the block is not XML in
// JUCE's binary form. An entry found in the result lives only as long as the returned element.
std::unique_ptr<juce::XmlElement> moduleState (juce::AudioPluginInstance& plugin)
{
    const auto block = moduleBlock (plugin);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Opens a module's editor the way a host shows it: a window embedding the module's view.
std::unique_ptr<juce::AudioProcessorEditor> openEditorWindow (juce::AudioPluginInstance& plugin)
{
    // The caller owns the window and must let it go before the plug-in, which the editor refers
    // to.
    std::unique_ptr<juce::AudioProcessorEditor> window (plugin.createEditorIfNeeded());
    if (window != nullptr)
    {
        qmtest::showOnDesktop (*window);
        EXPECT_TRUE (qmtest::pumpUntil ([&] { return window->isShowing(); }));
        qmtest::drainMessages();
    }
    return window;
}

// Opens the module's editor, checks its size and closes it again.
::testing::AssertionResult editorOpensAt (juce::AudioPluginInstance& plugin, int width, int height)
{
    // The window closes when this local goes out of scope, so a further call opens a new editor.
    // The sizes must match to the pixel.
    const auto window = openEditorWindow (plugin);
    if (window == nullptr)
        return ::testing::AssertionFailure() << "no editor";
    if (window->getWidth() != width || window->getHeight() != height)
        return ::testing::AssertionFailure() << "opened at " << window->getWidth() << " x " << window->getHeight()
                                             << ", expected " << width << " x " << height;
    return ::testing::AssertionSuccess();
}

// Keeps the table's order; the pointers refer to moduleTable's own rows. An unknown product gives
// an empty list, so a loop over it checks nothing.
std::vector<const ModuleInfo*> modulesOf (const juce::String& product)
{
    std::vector<const ModuleInfo*> rows;
    for (const auto& row : moduleTable)
        if (product == row.product)
            rows.push_back (&row);
    return rows;
}

// Takes the module's string id and compares it in its hashed form. Returns null when the module
// has no such parameter.
juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    for (auto* p : plugin.getParameters())
        if (paramId (p) == vst3Id (id))
            return p;
    return nullptr;
}

// The inverse of moduleBlock(): it wraps the bytes in the same XML shape. Only the IComponent
// child is written, none of the client's other data.
void restoreModuleBlock (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
{
    juce::XmlElement head ("VST3PluginState");
    head.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
    juce::MemoryBlock hosted;
    juce::AudioProcessor::copyXmlToBinary (head, hosted);
    plugin.setStateInformation (hosted.getData(), (int) hosted.getSize());
}

// The entry belongs to state; the result is null when there is no PARAMETERS child or no entry
// with this id.
const juce::XmlElement* paramEntry (const juce::XmlElement& state, const juce::String& id)
{
    if (const auto* tree = state.getChildByName ("PARAMETERS"))
        for (const auto* entry : tree->getChildIterator())
            if (entry->getStringAttribute ("id") == id)
                return entry;
    return nullptr;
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
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488. The
        // final argument keeps the allocated memory when the buffer shrinks.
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

std::vector<std::vector<float>> renderChannels (juce::AudioPluginInstance& plugin, const std::vector<std::vector<float>>& inputs, int block)
{
    const int ins = plugin.getTotalNumInputChannels(), outs = plugin.getTotalNumOutputChannels();
    // processBlock() works in place, so the buffer needs room for whichever side has more
    // channels.
    const int channels = std::max (ins, outs);
    // The first input sets the length, so the others have to be at least as long.
    const size_t length = inputs.empty() ? 0 : inputs[0].size();
    std::vector<std::vector<float>> out ((size_t) outs);
    for (auto& channel : out)
        channel.reserve (length);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < length; start += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, length - start);
        buffer.setSize (channels, n, false, false, true);
        // The buffer still holds the last block's output; clearing it leaves input channels
        // without a signal in inputs silent.
        buffer.clear();
        for (int ch = 0; ch < std::min (ins, (int) inputs.size()); ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, inputs[(size_t) ch][start + (size_t) i]);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < outs; ++ch)
            for (int i = 0; i < n; ++i)
                out[(size_t) ch].push_back (buffer.getSample (ch, i));
    }
    return out;
}

// Toggles the processing state on the VST3 processor itself, leaving out prepareToPlay(), so only
// the module's own reaction to a stop can clear its tails.
bool stopAndRestartProcessing (juce::AudioPluginInstance& plugin)
{
    auto* processor = audioProcessorOf (plugin);
    if (processor == nullptr)
        return false;
    processor->setProcessing (false);
    processor->setProcessing (true);
    processor->release();
    return true;
}

int reportedLatency (juce::AudioPluginInstance& plugin)
{
    auto* processor = audioProcessorOf (plugin);
    if (processor == nullptr)
        return plugin.getLatencySamples();
    const auto latency = (int) processor->getLatencySamples();
    processor->release();
    return latency;
}

// The phrase fills delays, filters and envelopes; after the stop, silence goes in, so anything
// above zero that comes out of channel 0 was kept from before.
float peakAfterStop (juce::AudioPluginInstance& plugin, const std::vector<float>& phrase, size_t silence, int block)
{
    render (plugin, phrase, block);
    EXPECT_TRUE (stopAndRestartProcessing (plugin));
    const auto after = render (plugin, std::vector<float> (silence, 0.0f), block);
    float peak = 0.0f;
    for (auto v : after)
        peak = std::max (peak, std::abs (v));
    return peak;
}

void expectStopPlaysNothing (const juce::String& product, std::initializer_list<double> rates,
                             const std::function<void (juce::AudioPluginInstance&)>& setUp)
{
    for (const auto* info : modulesOf (product))
        for (const double rate : rates)
        {
            auto plugin = instantiate (*info, rate, 512);
            ASSERT_NE (plugin, nullptr);
            plugin->prepareToPlay (rate, 512);
            if (setUp)
                setUp (*plugin);
            // One second of noise, then two of silence: at 48 kHz 48000 and 96000 samples. The
            // peak has to be exactly zero, so even a faint tail fails.
            EXPECT_EQ (peakAfterStop (*plugin, noiseAt (-6.0, (size_t) rate, 5), (size_t) rate * 2, 512), 0.0f) << info->name << " " << rate;
        }
}

// Sums from `from` up to but not including `to`, cut off at the end of x; a start past that end
// gives 0. The sum is double, so long signals keep their small terms.
double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        sum += (double) x[i] * x[i];
    return sum;
}

std::vector<float> noiseAt (double rmsDb, size_t samples, int seed)
{
    juce::Random random (seed);
    // Uniform noise in -a .. a has an RMS of a / sqrt (3), hence the factor: -6 dB gives 0.501 *
    // 1.732, or about 0.868. Above roughly -4.8 dB the samples go past full scale.
    const auto amplitude = (float) (std::pow (10.0, rmsDb / 20.0) * std::sqrt (3.0));
    std::vector<float> noise (samples);
    for (auto& v : noise)
        v = amplitude * (2.0f * random.nextFloat() - 1.0f);
    return noise;
}

std::unique_ptr<juce::XmlElement> chooseProgramFromHostThread (juce::AudioPluginInstance& plugin, int index, const juce::String& name)
{
    EXPECT_EQ (plugin.getProgramName (index), name);
    // Joined before the poll, so the call has returned and only the module's own delayed work is
    // left to wait for.
    std::thread host ([&plugin, index] { plugin.setCurrentProgram (index); });
    host.join();
    if (! pumpUntil ([&] { return moduleState (plugin)->getStringAttribute ("presetName") == name; }))
    {
        ADD_FAILURE() << "program " << index << " (" << name << ") did not land";
        return nullptr;
    }
    return moduleState (plugin);
}

ProgramReading readProgram (juce::AudioPluginInstance& plugin, int program, const std::vector<float>& impulse,
                            const std::vector<float>& noise, size_t from, int block)
{
    // A program set off the module's message thread waits for its timer; render only once it is
    // in place (a state save applies a waiting program, so the poll also settles it).
    plugin.setCurrentProgram (program);
    const auto name = plugin.getProgramName (program);
    EXPECT_TRUE (pumpUntil ([&] { return moduleState (plugin)->getStringAttribute ("presetName") == name; })) << name;
    // Clears what the last program left ringing, so the impulse starts from rest. The noise
    // follows without another reset.
    plugin.reset();
    ProgramReading reading;
    for (const auto v : render (plugin, impulse, block))
        reading.impulsePeak = std::max (reading.impulsePeak, (double) std::abs (v));
    const auto out = render (plugin, noise, block);
    for (size_t k = from; k < out.size(); ++k)
        reading.noisePeak = std::max (reading.noisePeak, (double) std::abs (out[k]));
    // The mean square of the samples from `from` on, as decibels. The floor of 1e-30 keeps the log
    // finite, so silence reads -300 dB.
    if (out.size() > from)
        reading.noiseRmsDb = 10.0 * std::log10 (std::max (energy (out, from, out.size()) / (double) (out.size() - from), 1.0e-30));
    return reading;
}

// The whole id list is compared in order: the rows, then bypass, then the program parameter, which
// is there only in modules with several programs. Joined strings show the full difference in one
// message.
void expectParameterRows (juce::AudioPluginInstance& plugin, const ParameterRow* rows, int count)
{
    juce::StringArray expected, ids;
    for (int i = 0; i < count; ++i)
        expected.add (vst3Id (rows[i].id));
    expected.add (vst3Id ("bypass"));
    expected.add (programParameterId);
    for (auto* p : plugin.getParameters())
        ids.add (paramId (p));
    EXPECT_EQ (ids.joinIntoString (","), expected.joinIntoString (","));

    for (int i = 0; i < count; ++i)
    {
        const auto& row = rows[i];
        auto* p = parameter (plugin, row.id);
        ASSERT_NE (p, nullptr) << row.id;
        EXPECT_EQ (p->getName (64), row.name);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), row.defaultText) << row.id;
        EXPECT_EQ (p->getText (0.0f, 64), row.lowText) << row.id;
        EXPECT_EQ (p->getText (1.0f, 64), row.highText) << row.id;
        // A row with 0 steps stands for a continuous parameter, and a null label leaves the label
        // unchecked.
        EXPECT_EQ (p->isDiscrete(), row.steps > 0) << row.id;
        if (row.steps > 0)
        {
            EXPECT_EQ (p->getNumSteps(), row.steps) << row.id;
        }
        if (row.label != nullptr)
        {
            EXPECT_EQ (p->getLabel(), row.label) << row.id;
        }
    }
}

void expectTypedTexts (juce::AudioPluginInstance& plugin, const std::vector<std::array<const char*, 3>>& typed)
{
    for (const auto& [id, text, shown] : typed)
    {
        auto* p = parameter (plugin, id);
        // An id this module lacks is skipped, so one list can serve modules with different
        // parameters.
        if (p == nullptr)
            continue;
        p->setValueNotifyingHost (p->getValueForText (juce::String (juce::CharPointer_UTF8 (text))));
        EXPECT_EQ (p->getCurrentValueAsText(), shown) << id << " '" << text << "'";
    }
}

// Turns the module off in two ways, each on a fresh instance, and expects exactly the input back,
// delayed by latency samples. The first settledBlock blocks are rendered but not compared, which
// leaves time for fades; with 4, rounds 4, 5 and 6 are compared.
void expectPowerAndBypassGiveTheDelayedInput (const ModuleInfo& info, double rate, int block, int latency, int settledBlock)
{
    for (const bool viaPower : { true, false })
    {
        SCOPED_TRACE (viaPower ? "power off" : "host bypass");
        auto plugin = instantiate (info, rate, block);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, block);
        if (viaPower)
            parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        else
            plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
        drainMessages();

        const int channels = plugin->getTotalNumOutputChannels();
        juce::Random random (5);
        std::vector<juce::AudioBuffer<float>> inputs;
        juce::MidiBuffer midi;
        for (int round = 0; round < settledBlock + 3; ++round)
        {
            juce::AudioBuffer<float> buffer (channels, block);
            fillWithNoise (buffer, random);
            // Copied before processBlock() overwrites the buffer in place.
            inputs.push_back (buffer);
            plugin->processBlock (buffer, midi);
            if (round < settledBlock)
                continue;
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    // The input `latency` samples before this one, however many blocks back.
                    const int back = round * block + i - latency;
                    // With blocks of 512 and a latency of 700, sample 0 of round 4 has back = 2048
                    // - 700 = 1348, which is sample 324 of block 2. Before the first input sample
                    // silence is expected.
                    const float expected = back >= 0 ? inputs[(size_t) (back / block)].getSample (ch, back % block) : 0.0f;
                    ASSERT_EQ (buffer.getSample (ch, i), expected) << ch << " " << i;
                }
        }
    }
}

void expectStateLayout (const juce::XmlElement& state, const juce::String& stateTag, const juce::StringArray& attributeOrder,
                        bool loadedChild)
{
    EXPECT_EQ (state.getTagName(), stateTag);
    ASSERT_EQ (state.getNumAttributes(), attributeOrder.size());
    for (int i = 0; i < attributeOrder.size(); ++i)
        EXPECT_EQ (state.getAttributeName (i), attributeOrder[i]);
    if (! loadedChild)
    {
        ASSERT_EQ (state.getNumChildElements(), 1);
        EXPECT_EQ (state.getChildElement (0)->getTagName(), "PARAMETERS");
        return;
    }
    // Loaded has to come first and PARAMETERS second; further children are not looked at.
    ASSERT_NE (state.getChildElement (0), nullptr);
    EXPECT_EQ (state.getChildElement (0)->getTagName(), "Loaded");
    ASSERT_NE (state.getChildElement (1), nullptr);
    EXPECT_EQ (state.getChildElement (1)->getTagName(), "PARAMETERS");
}

void expectResizes (juce::Component& window, const std::vector<SizeStep>& steps)
{
    for (const auto& s : steps)
    {
        window.setSize (s.w, s.h);
        // A timeout here is not reported itself; the checks below then fail with the actual size.
        // One pixel of rounding is allowed.
        pumpUntil ([&] { return std::abs (window.getWidth() - s.expectedW) <= 1 && std::abs (window.getHeight() - s.expectedH) <= 1; },
                   2000);
        EXPECT_NEAR (window.getWidth(), s.expectedW, 1) << s.w;
        EXPECT_NEAR (window.getHeight(), s.expectedH, 1) << s.w;
    }
}

void expectKeepsAspect (juce::Component& window, int designWidth, int designHeight)
{
    const auto keepsAspect = [&] { return std::abs ((double) window.getWidth() / window.getHeight() - (double) designWidth / designHeight) < 0.01; };
    // A shape of 2.5 to 1, which the window has to correct to the design's ratio within 0.01.
    window.setSize (1500, 600);
    pumpUntil (keepsAspect, 2000);
    EXPECT_TRUE (keepsAspect()) << window.getWidth() << " x " << window.getHeight();
}

namespace
{
// On a fresh config home, a new instance whose editor opens at `sizes`, lands where each step
// says (and, when asked, comes back at the design's aspect from a free-form size, then goes back
// to the last step); `scaleSaved` (when given) must come true before the window closes.
std::unique_ptr<juce::AudioPluginInstance> openResizeAndClose (const ModuleInfo& info, const EditorSizes& sizes,
                                                               const std::function<bool()>& scaleSaved)
{
    // Must come before the instance exists, so that no scale saved earlier decides its first size.
    clearConfigHome();
    auto plugin = instantiate (info);
    if (plugin == nullptr)
    {
        ADD_FAILURE() << "no instance";
        return nullptr;
    }
    auto window = openEditorWindow (*plugin);
    if (window == nullptr)
    {
        ADD_FAILURE() << "no editor";
        return nullptr;
    }
    EXPECT_NEAR (window->getWidth(), sizes.width, sizes.widthTolerance);
    EXPECT_EQ (window->getHeight(), sizes.height);
    expectResizes (*window, sizes.steps);
    if (sizes.aspectWidth > 0 && ! sizes.steps.empty())
    {
        expectKeepsAspect (*window, sizes.aspectWidth, sizes.aspectHeight);
        // The narrowest and widest results among the steps bound the width; with steps ending at
        // 600 and 1200, a corrected window of 900 passes.
        int smallest = sizes.steps.front().expectedW, largest = smallest;
        for (const auto& step : sizes.steps)
        {
            smallest = std::min (smallest, step.expectedW);
            largest = std::max (largest, step.expectedW);
        }
        EXPECT_GE (window->getWidth(), smallest) << "within the limits";
        EXPECT_LE (window->getWidth(), largest) << "within the limits";
        // Back to the last step, because that is the size the saved scale has to stand for.
        expectResizes (*window, { sizes.steps.back() });
    }
    if (scaleSaved != nullptr && ! pumpUntil (scaleSaved))
    {
        ADD_FAILURE() << "the editor scale was not saved";
        return nullptr;
    }
    // JUCE's X embedding answers the module window's configure events with an asynchronous call
    // on itself: let those run before the host window goes.
    pumpMessages (200);
    window.reset();
    drainMessages();
    return plugin;
}

bool scaleIs (const juce::XmlElement& state, float scale)
{
    return std::abs (state.getDoubleAttribute ("uiScale") - scale) < 1.0e-4;
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> resizeFreshEditor (const ModuleInfo& info, int width, int height,
                                                              const std::vector<SizeStep>& steps,
                                                              const std::function<bool()>& scaleSaved, int widthTolerance)
{
    return openResizeAndClose (info, { width, height, steps, 1.5f, widthTolerance }, scaleSaved);
}

void expectRestoreTable (juce::AudioPluginInstance& plugin, const juce::String& stateTag, std::initializer_list<RestoreRow> rows,
                         const char* loadedId)
{
    for (const auto& row : rows)
    {
        // The state holds attributes only, no PARAMETERS child, so the module has to fill in the
        // rest itself. The same instance takes all rows in turn.
        const auto element = juce::parseXML ("<" + stateTag + " version=\"1\" " + row.attributes + "/>");
        ASSERT_NE (element, nullptr) << row.attributes;
        juce::MemoryBlock crafted;
        juce::AudioProcessor::copyXmlToBinary (*element, crafted);
        restoreModuleBlock (plugin, crafted);
        const auto restored = moduleState (plugin);
        ASSERT_NE (restored, nullptr);
        EXPECT_EQ (restored->getStringAttribute ("program"), row.program) << row.attributes;
        EXPECT_EQ (restored->getStringAttribute ("uiScale"), row.scale) << row.attributes;
        // After the restore the Loaded snapshot and the parameter's own entry have to hold the
        // same value, within 1e-4.
        if (loadedId != nullptr)
        {
            const auto* snapshot = restored->getChildByName ("Loaded");
            const auto* entry = paramEntry (*restored, loadedId);
            ASSERT_NE (snapshot, nullptr) << row.attributes;
            ASSERT_NE (entry, nullptr) << row.attributes;
            EXPECT_NEAR (snapshot->getDoubleAttribute (loadedId), entry->getDoubleAttribute ("value"), 1e-4) << row.attributes;
        }
    }
}

void expectDamagedBlocksIgnored (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& goodBlock, const juce::String& foreignTag)
{
    const auto before = moduleState (plugin)->toString();
    // JUCE's binary form starts with a four-byte magic number and a four-byte length, so the first
    // eight bytes are a header without any XML.
    restoreModuleBlock (plugin, juce::MemoryBlock (goodBlock.getData(), juce::jmin ((size_t) 8, goodBlock.getSize())));
    auto badMagic = goodBlock;
    // Changes the second byte of the magic number, in a copy, so goodBlock stays intact.
    static_cast<char*> (badMagic.getData())[1] = 'X';
    restoreModuleBlock (plugin, badMagic);
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement (foreignTag), foreign);
    restoreModuleBlock (plugin, foreign);
    // The whole state is compared as text, so a change to a single attribute or value shows.
    EXPECT_EQ (moduleState (plugin)->toString(), before);
}

void forEachModule (const juce::String& product, int count, const std::function<void (const ModuleInfo&, juce::AudioPluginInstance&)>& check,
                    double rate, int block)
{
    const auto modules = modulesOf (product);
    // An exact count makes a missing or added table row fail instead of changing quietly what is
    // tested.
    ASSERT_EQ ((int) modules.size(), count) << product;
    for (const auto* info : modules)
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info, rate, block);
        ASSERT_NE (plugin, nullptr);
        // A failed ASSERT inside check leaves only check, so the next module still runs.
        check (*info, *plugin);
    }
}

void expectParameterTable (const juce::String& product, int modules, const ParameterRow* rows, int count,
                           const std::vector<std::array<const char*, 3>>& typed, const std::function<void (juce::AudioPluginInstance&)>& more)
{
    // Wraps the fixed count and the shorter callback for the overload below. Capturing more by
    // reference works because the call ends before this function does.
    expectParameterTable (
        product, modules, rows, [count] (const ModuleInfo&, juce::AudioPluginInstance&) { return count; }, typed,
        [&more] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
            if (more != nullptr)
                more (plugin);
        });
}

void expectParameterTable (const juce::String& product, int modules, const ParameterRow* rows, const RowCount& count,
                           const std::vector<std::array<const char*, 3>>& typed,
                           const std::function<void (const ModuleInfo&, juce::AudioPluginInstance&)>& more)
{
    forEachModule (product, modules, [&] (const ModuleInfo& info, juce::AudioPluginInstance& plugin) {
        EXPECT_EQ (plugin.getName(), info.name);
        expectParameterRows (plugin, rows, count (info, plugin));
        // The typed texts leave their values in place, so more() sees the parameters as the last
        // entries set them.
        expectTypedTexts (plugin, typed);
        if (more != nullptr)
            more (info, plugin);
    });
}

void expectEntries (const juce::XmlElement& state, std::initializer_list<std::pair<const char*, double>> values, double tolerance)
{
    for (const auto& [id, value] : values)
    {
        const auto* entry = paramEntry (state, id);
        ASSERT_NE (entry, nullptr) << id;
        EXPECT_NEAR (entry->getDoubleAttribute ("value"), value, tolerance) << id;
    }
}

void expectProgramsFromHostThread (juce::AudioPluginInstance& plugin, const juce::StringArray& names, std::initializer_list<KeptValue> kept,
                                   bool bypassKept, const std::function<void (const juce::XmlElement&, int)>& row)
{
    ASSERT_EQ (plugin.getNumPrograms(), names.size());
    // Each kept parameter is set by its normalised value here and read back from the state as its
    // plain one after every program.
    for (const auto& k : kept)
        parameter (plugin, k.id)->setValueNotifyingHost (k.normalised);
    if (bypassKept)
        plugin.getBypassParameter()->setValueNotifyingHost (1.0f);

    // Counts down, so that on an instance still at program 0 each choice is a real change;
    // counting up, the first poll could pass before the call had any effect.
    for (int i = names.size() - 1; i >= 0; --i)
    {
        SCOPED_TRACE (names[i]);
        const auto state = chooseProgramFromHostThread (plugin, i, names[i]);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getIntAttribute ("program"), i);
        if (bypassKept)
        {
            EXPECT_EQ (state->getStringAttribute ("bypass"), "1");
        }
        for (const auto& k : kept)
            expectEntries (*state, { { k.id, k.plain } }, 1e-6);
        if (row != nullptr)
            row (*state, i);
    }
    // The loop ended on program 0. An invalid index must leave it there, and the wait gives a
    // wrong change time to show.
    plugin.setCurrentProgram (-1);
    pumpMessages (80);
    EXPECT_EQ (moduleState (plugin)->getIntAttribute ("program"), 0) << "-1 is no program";
}

// Loads a program, edits one parameter, saves, and restores the block into a second instance,
// which must report the same program, text and state. Both instances come back alive for further
// checks.
StateTripResult expectStateRoundTrip (const ModuleInfo& info, const StateTrip& trip, const juce::String& stateTag,
                                      const juce::StringArray& attributeOrder)
{
    StateTripResult result;
    result.first = instantiate (info);
    if (result.first == nullptr)
    {
        ADD_FAILURE() << "no instance";
        return {};
    }
    auto& a = *result.first;
    a.setCurrentProgram (trip.program);
    EXPECT_TRUE (pumpUntil ([&] { return moduleState (a)->getIntAttribute ("program") == trip.program; }));
    // The parsed state is a temporary that lives to the end of this statement, so the value is
    // copied out, not the entry.
    const auto before = paramEntry (*moduleState (a), trip.editedId)->getDoubleAttribute ("value");
    if (trip.alsoDo != nullptr)
        trip.alsoDo (a);
    parameter (a, trip.editedId)->setValueNotifyingHost (trip.editedTo);
    // The edit must differ from the program's value, or this poll runs out.
    EXPECT_TRUE (pumpUntil ([&] { return paramEntry (*moduleState (a), trip.editedId)->getDoubleAttribute ("value") != before; }))
        << trip.editedId << " did not move";

    result.block = moduleBlock (a);
    // Parsed from the saved block itself, so result.state and result.block describe the same
    // moment.
    result.state = juce::AudioProcessor::getXmlFromBinary (result.block.getData(), (int) result.block.getSize());
    if (result.state == nullptr)
    {
        ADD_FAILURE() << "no state";
        return {};
    }
    // An empty order asks only for the root tag and the two children; otherwise the attributes are
    // checked as well.
    if (attributeOrder.isEmpty())
    {
        EXPECT_EQ (result.state->getTagName(), stateTag);
        EXPECT_EQ (result.state->getChildElement (0)->getTagName(), "Loaded");
        EXPECT_EQ (result.state->getChildElement (1)->getTagName(), "PARAMETERS");
    }
    else
    {
        expectStateLayout (*result.state, stateTag, attributeOrder, trip.loadedChild);
    }

    result.second = instantiate (info);
    if (result.second == nullptr)
    {
        ADD_FAILURE() << "no second instance";
        return {};
    }
    auto& b = *result.second;
    restoreModuleBlock (b, result.block);
    EXPECT_TRUE (pumpUntil ([&] { return b.getCurrentProgram() == trip.program; }));
    EXPECT_EQ (parameter (b, trip.editedId)->getCurrentValueAsText(), parameter (a, trip.editedId)->getCurrentValueAsText());
    EXPECT_EQ (moduleState (b)->toString(), result.state->toString());
    return result;
}

void expectEveryProgramOnImpulseAndNoise (const juce::String& product, const juce::StringArray& names, const ProgramBounds& bounds,
                                          const std::function<void (const ProgramReading&, int, const ModuleInfo&)>& more,
                                          const ProgramSignals& signals)
{
    std::vector<float> impulse (signals.impulseLength, 0.0f);
    impulse[signals.impulseAt] = signals.impulseHeight;
    const auto noise = noiseAt (-12.0, signals.noiseLength, signals.noiseSeed);
    for (const auto* info : modulesOf (product))
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info, 48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        ASSERT_EQ (plugin->getNumPrograms(), names.size());
        for (int i = 0; i < names.size(); ++i)
        {
            SCOPED_TRACE (names[i]);
            const auto r = readProgram (*plugin, i, impulse, noise, signals.from, 512);
            EXPECT_GT (r.impulsePeak, bounds.impulsePeakAbove);
            EXPECT_LT (r.impulsePeak, bounds.impulsePeakBelow);
            EXPECT_LT (r.noisePeak, bounds.noisePeakBelow) << "no clipping";
            EXPECT_GT (r.noiseRmsDb, bounds.noiseRmsAboveDb);
            EXPECT_LT (r.noiseRmsDb, bounds.noiseRmsBelowDb);
            if (more != nullptr)
                more (r, i, *info);
        }
    }
}

std::unique_ptr<juce::AudioPluginInstance> expectEditorScaleSaved (const ModuleInfo& info, const qmfx::PresetStore& store, const EditorSizes& sizes)
{
    // The poll reads the user's file, so the window stays open until the module has written the
    // scale.
    auto plugin = openResizeAndClose (info, sizes, [&] { return std::abs (qmfx::ui::readEditorScale (store) - sizes.savedScale) < 1.0e-4f; });
    if (plugin == nullptr || sizes.steps.empty())
        return nullptr;
    const auto& saved = sizes.steps.back();
    EXPECT_TRUE (editorOpensAt (*plugin, saved.expectedW, saved.expectedH)) << "the instance keeps its scale for the next editor";
    EXPECT_TRUE (scaleIs (*moduleState (*plugin), sizes.savedScale));
    return plugin;
}

void expectNewInstanceReadsTheScale (const ModuleInfo& info, const EditorSizes& sizes)
{
    // Nothing is restored into this instance, so its size has to come from the saved file. That
    // makes it depend on expectEditorScaleSaved() having run before, which clears the config home
    // and waits for the scale.
    auto fresh = instantiate (info);
    ASSERT_NE (fresh, nullptr);
    ASSERT_FALSE (sizes.steps.empty());
    EXPECT_TRUE (editorOpensAt (*fresh, sizes.steps.back().expectedW, sizes.steps.back().expectedH)) << "a new instance reads the user's file";
    drainMessages();
}

void expectEditorScaleSavedAndRead (const juce::String& product, const qmfx::PresetStore& store, const EditorSizes& sizes)
{
    tolerateX11Errors();
    const auto modules = modulesOf (product);
    ASSERT_FALSE (modules.empty()) << product;
    for (const auto* info : modules)
    {
        SCOPED_TRACE (info->name);
        // The returned instance is a temporary and is gone at the end of this statement, before
        // the new one starts.
        ASSERT_NE (expectEditorScaleSaved (*info, store, sizes), nullptr);
        expectNewInstanceReadsTheScale (*info, sizes);
        pumpMessages (20);
    }
}

void expectStateScaleBeatsTheFile (const ModuleInfo& info, juce::AudioPluginInstance& plugin, const qmfx::PresetStore& store,
                                   const EditorSizes& sizes, float fileScale, int fileWidth, int fileHeight)
{
    ASSERT_FALSE (sizes.steps.empty());
    // Saved before the file changes, so the two sources disagree: the restored instance must
    // follow its state, the fresh one the file. fileScale therefore has to differ from
    // sizes.savedScale.
    const auto block = moduleBlock (plugin);
    ASSERT_TRUE (qmfx::ui::writeEditorScale (store, fileScale));
    auto restored = instantiate (info);
    ASSERT_NE (restored, nullptr);
    restoreModuleBlock (*restored, block);
    ASSERT_TRUE (pumpUntil ([&] { return scaleIs (*moduleState (*restored), sizes.savedScale); }));
    EXPECT_TRUE (editorOpensAt (*restored, sizes.steps.back().expectedW, sizes.steps.back().expectedH));
    auto fresh = instantiate (info);
    ASSERT_NE (fresh, nullptr);
    EXPECT_TRUE (editorOpensAt (*fresh, fileWidth, fileHeight));
    drainMessages();
}
void expectBlocksAddNoAllocations (juce::AudioPluginInstance& plugin, int blocks, const std::function<void (int block)>& beforeBlock)
{
    plugin.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    juce::Random random (3);
    // The first block's hits become the limit for the later ones. With 3 hits in block 0, a later
    // block passes with 3 and fails with 4.
    int baseline = -1;
    for (int block = 0; block < blocks; ++block)
    {
        if (beforeBlock != nullptr)
            beforeBlock (block);
        fillWithNoise (buffer, random);
        int hits = 0;
        {
            // The guard covers processBlock() alone; filling the buffer and beforeBlock() stay
            // outside the count.
            RealtimeGuard guard;
            plugin.processBlock (buffer, midi);
            hits = guard.hits();
        }
        if (baseline < 0)
            baseline = hits;
        EXPECT_LE (hits, baseline) << block;
    }
}
} // namespace qmtest
