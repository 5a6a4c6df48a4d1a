// module_probe: prints what a host sees of every module of the module table, in a stable text
// form, so two builds can be compared with diff:
//     module_probe <VST3 folder> [module name ...] > probe.txt
// Per module: its description, every parameter (id, name, label, default, steps, the text at
// eleven points, what typed texts read as), its programs, the state block and the parameter
// values after each program, and the latency and tail at 44.1 and 48 kHz.
// The bundles are looked up by their file name in the folder given, so the probe of one build
// reads another build's modules.
#include "ModuleTable.h"
#include "Vst3Processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace
{
//==================================================================================================
// SHA-256 of the state bytes: the XML shows what differs, the hash that nothing else does.
class Sha256
{
public:
    explicit Sha256 (const juce::MemoryBlock& data)
    {
        std::vector<uint8_t> message ((const uint8_t*) data.getData(), (const uint8_t*) data.getData() + data.getSize());
        const uint64_t bits = (uint64_t) message.size() * 8u;
        message.push_back (0x80);
        while (message.size() % 64 != 56)
            message.push_back (0);
        for (int i = 7; i >= 0; --i)
            message.push_back ((uint8_t) (bits >> (i * 8)));
        for (size_t chunk = 0; chunk < message.size(); chunk += 64)
            compress (&message[chunk]);
    }

    std::string hex() const
    {
        std::string text;
        char digits[9];
        for (auto word : h)
        {
            std::snprintf (digits, sizeof (digits), "%08x", word);
            text += digits;
        }
        return text;
    }

private:
    static uint32_t rotr (uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

    void compress (const uint8_t* chunk)
    {
        static constexpr uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2
        };
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = (uint32_t) chunk[i * 4] << 24 | (uint32_t) chunk[i * 4 + 1] << 16 | (uint32_t) chunk[i * 4 + 2] << 8 | chunk[i * 4 + 3];
        for (int i = 16; i < 64; ++i)
        {
            const auto s0 = rotr (w[i - 15], 7) ^ rotr (w[i - 15], 18) ^ (w[i - 15] >> 3);
            const auto s1 = rotr (w[i - 2], 17) ^ rotr (w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        auto v = h;
        for (int i = 0; i < 64; ++i)
        {
            const auto s1 = rotr (v[4], 6) ^ rotr (v[4], 11) ^ rotr (v[4], 25);
            const auto ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const auto t1 = v[7] + s1 + ch + k[i] + w[i];
            const auto s0 = rotr (v[0], 2) ^ rotr (v[0], 13) ^ rotr (v[0], 22);
            const auto maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const auto t2 = s0 + maj;
            v = { t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6] };
        }
        for (size_t i = 0; i < 8; ++i)
            h[i] += v[i];
    }

    std::array<uint32_t, 8> h { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };
};

//==================================================================================================
// Message-loop helpers: a bound for a hung module, never a timing the output depends on.
void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

template <typename Done>
bool pumpUntil (Done&& done, int limitMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** Text on one line, quoted: newlines, tabs, quotes and backslashes escaped. */
std::string quoted (const juce::String& text)
{
    std::string out = "\"";
    for (const char c : text.toStdString())
    {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += std::string ("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

std::string number (double v)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.9g", v);
    return text;
}

juce::String hostedId (juce::AudioProcessorParameter* p)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
        return hosted->getParameterID();
    return "#" + juce::String (p->getParameterIndex());
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (const juce::File& bundle, double rate, int block)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], rate, block, error);
    if (! error.isEmpty())
        std::cout << "  error " << quoted (error) << "\n";
    return instance;
}

// JUCE's client writes the module's own block first in the component stream.
juce::MemoryBlock moduleBlock (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hosted, block;
    plugin.getStateInformation (hosted);
    if (auto head = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize()))
        if (auto* component = head->getChildByName ("IComponent"))
            block.fromBase64Encoding (component->getAllSubText());
    return block;
}

int processorLatency (juce::AudioPluginInstance& plugin)
{
    auto* processor = qmtest::audioProcessorOf (plugin);
    if (processor == nullptr)
        return -1;
    const auto latency = (int) processor->getLatencySamples();
    processor->release();
    return latency;
}

/** The hosted parameter values, normalised, as one line (to see when they have settled). */
std::string valueLine (juce::AudioPluginInstance& plugin)
{
    std::string line;
    for (auto* p : plugin.getParameters())
        line += number (p->getValue()) + " ";
    return line;
}

/** One block of silence through the prepared module: a host that processes hears of parameter
    changes the module made itself (a program's values) through its output changes. */
void processSilence (juce::AudioPluginInstance& plugin)
{
    const auto channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, plugin.getBlockSize());
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

/** Processes and pumps until the hosted values read the same on a few polls in a row (bounded). */
void settle (juce::AudioPluginInstance& plugin)
{
    auto last = valueLine (plugin);
    int same = 0;
    for (int poll = 0; poll < 100 && same < 4; ++poll)
    {
        processSilence (plugin);
        pumpMessages (25);
        const auto now = valueLine (plugin);
        same = now == last ? same + 1 : 0;
        last = now;
    }
}

void printState (juce::AudioPluginInstance& plugin, const char* indent)
{
    const auto block = moduleBlock (plugin);
    std::cout << indent << "state bytes " << block.getSize() << " sha256 " << Sha256 (block).hex() << "\n";
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        std::cout << indent << "state xml "
                  << quoted (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())) << "\n";
    else
        std::cout << indent << "state xml none\n";
}

void printValues (juce::AudioPluginInstance& plugin, const char* indent)
{
    for (auto* p : plugin.getParameters())
        std::cout << indent << "value " << hostedId (p) << " " << number (p->getValue()) << " "
                  << quoted (p->getCurrentValueAsText()) << "\n";
}

void printParameters (juce::AudioPluginInstance& plugin)
{
    const auto& params = plugin.getParameters();
    std::cout << "  parameters " << params.size() << "\n";
    for (auto* p : params)
    {
        std::cout << "  parameter " << hostedId (p) << "\n";
        std::cout << "    name " << quoted (p->getName (1024)) << "\n";
        std::cout << "    label " << quoted (p->getLabel()) << "\n";
        const auto d = p->getDefaultValue();
        std::cout << "    default " << number (d) << " " << quoted (p->getText (d, 1024)) << "\n";
        std::cout << "    steps " << p->getNumSteps() << " discrete " << p->isDiscrete() << " boolean " << p->isBoolean()
                  << " automatable " << p->isAutomatable() << " meta " << p->isMetaParameter() << "\n";

        juce::StringArray typed;
        for (int k = 0; k <= 10; ++k)
        {
            const auto at = (float) k / 10.0f;
            const auto text = p->getText (at, 1024);
            std::cout << "    text " << number (at) << " " << quoted (text) << "\n";
            typed.addIfNotAlreadyThere (text);
        }
        for (const auto* extra : { "", "abc", "-1e9", "1e9" })
            typed.addIfNotAlreadyThere (extra);
        for (const auto& text : typed)
        {
            const auto v = p->getValueForText (text);
            std::cout << "    typed " << quoted (text) << " " << number (v) << " " << quoted (p->getText (v, 1024)) << "\n";
        }
    }
}

void probe (const qmtest::ModuleInfo& info, const juce::File& folder)
{
    const auto bundle = folder.getChildFile (juce::File (info.bundle).getFileName());
    std::cout << "module " << quoted (info.name) << "\n";
    std::cout << "  bundle " << quoted (bundle.getFileName()) << " product " << info.product << " layout " << info.layout << "\n";
    if (! bundle.exists())
    {
        std::cout << "  missing\n\n";
        return;
    }

    auto plugin = instantiate (bundle, 48000.0, 512);
    if (plugin == nullptr)
    {
        std::cout << "  no instance\n\n";
        return;
    }
    const auto d = plugin->getPluginDescription();
    std::cout << "  description " << quoted (d.name) << " " << quoted (d.descriptiveName) << " " << quoted (d.category) << " "
              << quoted (d.manufacturerName) << " " << quoted (d.version) << " uid " << d.uniqueId << " ins "
              << d.numInputChannels << " outs " << d.numOutputChannels << "\n";
    plugin->prepareToPlay (48000.0, 512);
    settle (*plugin);

    printParameters (*plugin);

    const auto programs = plugin->getNumPrograms();
    std::cout << "  programs " << programs << "\n";
    for (int i = 0; i < programs; ++i)
        std::cout << "  program " << i << " " << quoted (plugin->getProgramName (i)) << "\n";

    std::cout << "  initial\n";
    printState (*plugin, "    ");
    printValues (*plugin, "    ");

    // Every program from a fresh instance, in order; a program set from the message thread lands
    // at the module's next tick, when its state names it.
    for (int i = 0; i < programs; ++i)
    {
        const auto name = plugin->getProgramName (i);
        plugin->setCurrentProgram (i);
        const bool landed = pumpUntil ([&] {
            const auto block = moduleBlock (*plugin);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
            return xml != nullptr && (xml->getStringAttribute ("presetName") == name || ! xml->hasAttribute ("presetName"));
        });
        settle (*plugin);
        std::cout << "  after program " << i << (landed ? "" : " (not named in the state)") << "\n";
        printState (*plugin, "    ");
        printValues (*plugin, "    ");

        // The host's own copy of the values follows a program only through the module's output
        // changes; after a host restores the state it saved, it reads them all from the module.
        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        plugin->setStateInformation (saved.getData(), (int) saved.getSize());
        settle (*plugin);
        std::cout << "  after program " << i << " saved and restored\n";
        printState (*plugin, "    ");
        printValues (*plugin, "    ");
    }
    plugin->releaseResources();
    plugin.reset();

    for (const double rate : { 44100.0, 48000.0 })
    {
        auto atRate = instantiate (bundle, rate, 512);
        if (atRate == nullptr)
            continue;
        atRate->prepareToPlay (rate, 512);
        settle (*atRate);
        std::cout << "  at " << number (rate) << " latency " << processorLatency (*atRate) << " hosted " << atRate->getLatencySamples()
                  << " tail " << number (atRate->getTailLengthSeconds()) << "\n";
        atRate->releaseResources();
    }
    std::cout << "\n";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: module_probe <VST3 folder> [module name ...]\n";
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    juce::StringArray only;
    for (int i = 2; i < argc; ++i)
        only.add (argv[i]);

    // A config home of its own, so a user's saved scale or presets never reach the output.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("qm-probe-XXXXXX").getFullPathName().toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        return 2;
    const juce::File home (pattern);
    setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        for (const auto& info : qmtest::moduleTable)
            if (only.isEmpty() || only.contains (info.name))
                probe (info, folder);
    }
    home.deleteRecursively();
    return 0;
}
