/*
 * Connects the host, the parameters and the compressor engine, and keeps the right channel's
 * controls tied to the left ones in Stereo mode. Each block takes a fresh snapshot of the raw
 * parameter values, runs the engine and raises its meters. While the link is on, the snapshot
 * computes the right channel from the left settings and the stored offsets, and updateLink later
 * writes the same values to the right parameters. Loading a preset or a state goes through
 * resetLink, so the offsets are taken anew from the loaded values.
 */
#include "effects/umbrel/UmbrelAudioProcessor.h"

#include "effects/umbrel/CreateProcessor.h"
#include "effects/umbrel/PresetFiles.h"
#include "effects/umbrel/Tapers.h"
#include "effects/umbrel/ui/UmbrelEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace
{
// Written as the root tag by createStateElement and required by setStateInformation, so changing
// it would make saved sessions unreadable.
constexpr const char* stateTag = "UmbrelState";
// Right-control moves smaller than these are not moves (taper proportion, then dB and percent).
constexpr float linkTolerance[UmbrelAudioProcessor::numLinked] = { 0.0001f, 0.0001f, 0.01f, 0.01f, 0.01f };

// Any layout other than mono counts as two channels, whatever the host's buffer later holds.
int channelModeOf (qmfx::ChannelLayout layout) { return layout == qmfx::ChannelLayout::mono ? 1 : 2; }

using umbrel::PresetRecord;

UmbrelAudioProcessor::Product makeProductInfo (qmfx::ChannelLayout layout)
{
    const bool mono = channelModeOf (layout) == 1;
    UmbrelAudioProcessor::Product info { "QM Umbrel VCA Compressor",
                                         stateTag,
                                         { umbrel::ids::power, umbrel::ids::scFilter, umbrel::ids::rScFilter },
                                         umbrel::presetStore,
                                         qmfx::createEditorFor<UmbrelAudioProcessor, UmbrelEditor>,
                                         UmbrelAudioProcessor::defaultEditorScale,
                                         umbrel::presetToXml,
                                         umbrel::presetFromXml };
    qmfx::serveFactoryTable<umbrel::factoryPresets, &umbrel::FactoryPreset::record> (info.presets);
    // A mono build plays a mid/side program's redirect.
    if (mono)
        info.presets.factoryValues = [] (int index) { return umbrel::factoryPresetValuesFor (index, true); };
    else
        info.presets.factoryValues = [] (int index) { return umbrel::factoryPresetValuesFor (index, false); };
    // The field list follows the build: seven fields for mono, all of them for stereo.
    // readPresetValues reads through this same list.
    info.presets.fields = umbrel::presetFields (! mono);
    qmfx::servePresetFiles<umbrel::makePresetElement> (info.presets, umbrel::presetFromXml);
    return info;
}

// The value of linked control `index` of a channel's settings.
double linkedValue (const umbrel::dsp::ChannelSettings& c, int index)
{
    // The index order is shared with linkOffset, linkTolerance, lastRight and the arrays from
    // channelIds; a change here has to be made in all of them.
    switch (index)
    {
        case 0: return c.threshold;
        case 1: return c.compression;
        case 2: return c.output;
        case 3: return c.input;
        default: return c.mix;
    }
}

// Threshold and ratio are compared and offset in knob proportion.
double linkScale (int index, double value)
{
    // Working in proportion makes an offset a constant distance of knob travel. For example, 0.1 V
    // is 0.42 and 0.3 V is 0.6, so the two are 0.18 apart.
    if (index == 0)
        return umbrel::thresholdToProportion (value);
    if (index == 1)
        return umbrel::compressionToProportion (value);
    return value;
}

// The left value that gives `right` with the offset.
float leftForRight (int index, float right, float offset)
{
    // Undoes what rightFromLeft does: a right threshold of 0.3 V (0.6) with an offset of 0.18
    // gives 0.42, which is 0.1 V on the left. The proportion is held to 0..1 before it is
    // converted back.
    if (index == 0)
        return (float) umbrel::proportionToThreshold (juce::jlimit (0.0, 1.0, umbrel::thresholdToProportion (right) - offset));
    if (index == 1)
    {
        // Proportions off either end return exactly 1 or 100 without passing through the
        // interpolation.
        const double d = umbrel::compressionToProportion (right) - offset;
        return d < 0.0 ? 1.0f : (d >= 1.0 ? 100.0f : (float) umbrel::proportionToCompression (d));
    }
    return right - offset;
}
} // namespace

UmbrelAudioProcessor::UmbrelAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (makeProductInfo (layout), layout, umbrel::createParameterLayout (channelModeOf (layout))),
      channelMode (channelModeOf (layout)),
      build (layout)
{
    // The raw values have to be attached before snapshotSettings reads them further down.
    rawValues.attach (parameters, qmfx::tableIds (umbrel::parameterTable));
    startPresetHandling (true);
    engine.settings = snapshotSettings();
    // A provisional rate, so that a latency can be reported before the host calls prepareToPlay,
    // which prepares the engine again at the real rate.
    engine.prepare (48000.0, channelMode);
    setLatencySamples (engine.getLatencySamples());
}

UmbrelAudioProcessor::~UmbrelAudioProcessor()
{
    // Called here because programTimerTick and presetValuesApplied use the lock and the offsets,
    // and these members are destroyed as soon as this body ends.
    stopPresetHandling();
}

umbrel::dsp::ChannelSettings UmbrelAudioProcessor::channelSettings (bool right) const noexcept
{
    // Relies on each channel's six parameters being adjacent in the table, in the order threshold,
    // compression, output, input, mix, SC filter.
    const size_t base = right ? umbrel::rThresholdIndex : umbrel::thresholdIndex;
    umbrel::dsp::ChannelSettings c;
    c.threshold = rawValues.get (base);
    c.compression = rawValues.get (base + 1);
    c.output = rawValues.get (base + 2);
    c.input = rawValues.get (base + 3);
    c.mix = rawValues.get (base + 4);
    c.scFilter = rawValues.get (base + 5) > 0.5f;
    return c;
}

umbrel::dsp::Settings UmbrelAudioProcessor::snapshotSettings() const noexcept
{
    umbrel::dsp::Settings s;
    s.channel[0] = channelSettings (false);
    s.noise = rawValues.get (umbrel::noiseIndex);
    s.active = rawValues.get (umbrel::powerIndex) > 0.5f && ! getBypass().get();
    if (channelMode == 2)
    {
        s.stereoMode = qmfx::roundChoiceValue (rawValues.get (umbrel::stereoModeIndex));
        s.monitor = qmfx::roundChoiceValue (rawValues.get (umbrel::monitorIndex));
        // With the link on, the right parameters are not read at all, so a left move is heard on
        // both channels in the same block, without waiting for the timer.
        s.channel[1] = s.stereoMode == umbrel::dsp::stereoLinked && linkActive.load() ? rightFromLeft (s.channel[0]) : channelSettings (true);
    }
    else
    {
        s.channel[1] = s.channel[0];
    }
    return s;
}

void UmbrelAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    build.prepare (maximumBlockSize);
    engine.settings = snapshotSettings();
    engine.prepare (sampleRate, channelMode);
    // The host is told only when the figure differs from the one already reported.
    if (engine.getLatencySamples() != getLatencySamples())
        setLatencySamples (engine.getLatencySamples());
}

// A transport stop: the engine back to its just-prepared state (filters, detectors, latency
// lines, fades at their targets); the parameters stay. Engine::reset does not allocate.
void UmbrelAudioProcessor::reset()
{
    engine.settings = snapshotSettings();
    engine.reset();
}

void UmbrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    // The first callback refreshes the settings, the second runs the engine on the channels it is
    // given.
    build.process (
        buffer, [this] { engine.settings = snapshotSettings(); },
        [this] (float* const* channels, int n)
        {
            engine.process (channels, n);
            for (size_t c = 0; c < (size_t) channelMode; ++c)
            {
                meters[c].raise (engine.inputPeakDb[c].load(), engine.outputPeakDb[c].load(), engine.gainReductionDb[c].load());
                // The flag is passed as 1 or 0, so the largest value since the last frame tells
                // whether any run went over, even if later ones did not.
                overThreshold[c].raise (engine.overThreshold[c].load() != 0 ? 1.0f : 0.0f);
            }
        });
}

// ---- stereo link

float UmbrelAudioProcessor::linkOffsetBetween (int index, float left, float right) noexcept
{
    // A left ratio of 2:1 (0.23) and a right ratio of 4:1 (0.5) give an offset of 0.27.
    return (float) (linkScale (index, right) - linkScale (index, left));
}

umbrel::dsp::ChannelSettings UmbrelAudioProcessor::rightFromLeft (const umbrel::dsp::ChannelSettings& left) const noexcept
{
    // Copying the left settings first also carries over the SC filter, which has no offset.
    auto r = left;
    r.threshold = umbrel::proportionToThreshold (juce::jlimit (0.0, 1.0, umbrel::thresholdToProportion (left.threshold) + linkOffset[0].load()));
    const double f = umbrel::compressionToProportion (left.compression) + linkOffset[1].load();
    // With an offset of 0.27, a left ratio of 10:1 (0.81) lands at 1.08 and gives exactly 100.
    r.compression = f < 0.0 ? umbrel::proportionToCompression (0.0) : (f >= 1.0 ? 100.0 : umbrel::proportionToCompression (f));
    // Only the result is limited, the offset is kept whole. With +10 dB, a left output of 15 gives
    // 20 on the right, and moving the left back to 5 gives 15 again.
    r.output = juce::jlimit (-20.0, 20.0, left.output + linkOffset[2].load());
    r.input = juce::jlimit (-20.0, 20.0, left.input + linkOffset[3].load());
    r.mix = juce::jlimit (0.0, 100.0, left.mix + linkOffset[4].load());
    return r;
}

void UmbrelAudioProcessor::captureLinkOffsets()
{
    // The mutex is recursive because resetLink and updateLink call this while they already hold
    // it.
    const std::lock_guard<std::recursive_mutex> lock (linkLock);
    const auto& left = umbrel::channelIds (false);
    const auto& right = umbrel::channelIds (true);
    for (int i = 0; i < numLinked; ++i)
    {
        const float r = plain (right[(size_t) i]);
        linkOffset[(size_t) i].store (linkOffsetBetween (i, plain (left[(size_t) i]), r));
        lastRight[(size_t) i] = r;
    }
    lastRightSc = plain (umbrel::ids::rScFilter);
    linkFlag = true;
    // Set last, after the offsets are stored, so an audio thread that sees the link come on also
    // sees these offsets.
    linkActive.exchange (true);
}

void UmbrelAudioProcessor::resetLink()
{
    if (channelMode != 2)
        return;
    const std::lock_guard<std::recursive_mutex> lock (linkLock);
    // Dropping the link first makes the audio read the right parameters directly until new offsets
    // are in place. Keeping the old offsets would pull freshly loaded right values back to the
    // previous distance from the left.
    linkFlag = false;
    linkActive.exchange (false);
    if (qmfx::roundChoiceValue (plain (umbrel::ids::stereoMode)) == umbrel::dsp::stereoLinked)
        captureLinkOffsets();
}

// Works in stages: follow the stereo mode, match the SC switches, take right-hand moves as new
// offsets, and only if there were none, push the right controls into line. Testing for moves
// before pushing is what keeps a user's right-hand change from being overwritten.
void UmbrelAudioProcessor::updateLink()
{
    if (channelMode != 2)
        return;
    const std::lock_guard<std::recursive_mutex> lock (linkLock);
    const int mode = qmfx::roundChoiceValue (plain (umbrel::ids::stereoMode));
    if (mode != umbrel::dsp::stereoLinked && linkFlag)
    {
        linkFlag = false;
        linkActive.exchange (false);
    }
    else if (mode == umbrel::dsp::stereoLinked && ! linkFlag)
    {
        captureLinkOffsets();
    }
    if (! linkFlag)
        return;

    // The SC switches are kept equal: a flipped right switch flips the left, else the right follows.
    const float rsc = plain (umbrel::ids::rScFilter);
    // The linked audio takes its SC switch from the left, so a flip made on the right has to be
    // copied there to have any effect. If both sides changed since the last pass, the right one
    // wins.
    if (std::abs (rsc - lastRightSc) > 0.5f)
    {
        setPlainValue (umbrel::ids::scFilter, rsc);
        lastRightSc = rsc;
    }
    else if (std::abs (rsc - plain (umbrel::ids::scFilter)) > 0.5f)
    {
        setPlainValue (umbrel::ids::rScFilter, plain (umbrel::ids::scFilter));
        lastRightSc = plain (umbrel::ids::rScFilter);
    }

    const auto& leftIds = umbrel::channelIds (false);
    const auto& rightIds = umbrel::channelIds (true);
    bool moved = false;
    for (int i = 0; i < numLinked; ++i)
    {
        const float r = plain (rightIds[(size_t) i]);
        // Compared with the value last seen or written here, not with the left control, so a left
        // move is not mistaken for a right one.
        const float difference = std::abs ((float) linkScale (i, r) - (float) linkScale (i, lastRight[(size_t) i]));
        if (difference > linkTolerance[i])
        {
            linkOffset[(size_t) i].store (linkOffsetBetween (i, plain (leftIds[(size_t) i]), r));
            lastRight[(size_t) i] = r;
            moved = true;
        }
    }
    // The remaining controls wait for the next call, which finds the moved ones settled and aligns
    // the rest.
    if (moved)
        return;

    const auto expected = rightFromLeft (channelSettings (false));
    for (int i = 0; i < numLinked; ++i)
    {
        const auto* id = rightIds[(size_t) i];
        const double want = linkedValue (expected, i);
        const double difference = linkScale (i, want) - linkScale (i, plain (id));
        // A tenth of the move tolerance, so the right is aligned more finely than moves are
        // detected. A right output nudged by 0.005 dB is below 0.01 and sets no new offset, but it
        // is above 0.001 and is pulled back.
        if (std::abs (difference) > linkTolerance[i] * 0.1)
        {
            setPlainValue (id, (float) want);
            // Read back instead of storing the wanted value: if the parameter rounds what it is
            // given, the next pass still sees no difference and does not take this write for a
            // user's move.
            lastRight[(size_t) i] = plain (id);
        }
    }
}

bool UmbrelAudioProcessor::linkedRightEdit (int index, float value)
{
    if (channelMode != 2 || index < 0 || index >= numLinked)
        return false;
    const std::lock_guard<std::recursive_mutex> lock (linkLock);
    if (! linkFlag)
        return false;
    // The left parameter is changed, not the right: a direct write to the right would be taken by
    // updateLink as a new offset. The updateLink call that follows brings the right along at once
    // instead of on the next tick.
    setPlainValue (umbrel::channelIds (false)[(size_t) index], leftForRight (index, value, linkOffset[(size_t) index].load()));
    updateLink();
    return true;
}

void UmbrelAudioProcessor::setRightControl (int index, float value)
{
    // An index outside the linked controls changes nothing, with the link on or off.
    if (! linkedRightEdit (index, value) && index >= 0 && index < numLinked)
        setPlainValue (umbrel::channelIds (true)[(size_t) index], value);
}

void UmbrelAudioProcessor::programTimerTick() { updateLink(); }

// The preset's own left and right values define the new offsets.
void UmbrelAudioProcessor::presetValuesApplied() { resetLink(); }

// ---- presets and state

umbrel::PresetRecord UmbrelAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    auto v = qmfx::readPresetFields (product.presets.fields, plainOf);
    // The mono field list has no right channel or stereo mode, so without this copy the right side
    // would keep its defaults and be saved that way.
    if (channelMode != 2)
    {
        v.right = v.left;
        v.stereoMode = 0;
    }
    return v;
}

std::unique_ptr<juce::XmlElement> UmbrelAudioProcessor::createStateElement()
{
    // Held for the whole call so that the timer cannot move right parameters or offsets between
    // the state copy and the corrections below.
    const std::lock_guard<std::recursive_mutex> lock (linkLock);
    auto saved = stateForSave();
    // While linked, the right parameters may trail the left by a timer tick: the state holds what
    // the audio already plays.
    if (channelMode == 2 && qmfx::roundChoiceValue (plain (umbrel::ids::stereoMode)) == umbrel::dsp::stereoLinked && linkActive.load())
    {
        const auto right = snapshotSettings().channel[1];
        const auto& rightIds = umbrel::channelIds (true);
        // A ValueTree is a handle to shared data, so setting a property on the loop variable
        // changes the tree that is written out.
        for (auto child : saved.parameterState)
        {
            const auto id = child.getProperty ("id").toString();
            for (int i = 0; i < numLinked; ++i)
                if (id == rightIds[(size_t) i])
                    child.setProperty ("value", linkedValue (right, i), nullptr);
            if (id == umbrel::ids::rScFilter)
                child.setProperty ("value", plain (umbrel::ids::scFilter), nullptr);
        }
    }
    const bool isCollapsed = collapsed.load();
    return makeStateElement (
        stateTag, saved.record, [isCollapsed] (juce::XmlElement& e) { e.setAttribute ("collapsed", isCollapsed ? "1" : "0"); },
        [&saved] (juce::XmlElement& loaded) { umbrel::presetToXml (loaded, saved.loaded); }, saved.parameterState);
}

void UmbrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    // Data that does not parse, or that has another root tag, leaves the parameters, the link and
    // the view as they were.
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (stateTag))
        return;
    // Keeps the timer's updateLink out until the restore is complete; otherwise it could take
    // half-restored right values for user moves.
    const std::lock_guard<std::recursive_mutex> lock (linkLock);
    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
        qmfx::restoreParameterTree (parameters, *tree, product.notifiedIds);
    const auto record = qmfx::readHostStateAttributes (*root, umbrel::numFactoryPresets, [this] (int index) { return factoryPresetName (index); });
    collapsed.store (qmfx::flagAttribute (*root, "collapsed"));
    // Has to come after the parameter tree is restored, since the offsets are captured from the
    // parameters' current values.
    resetLink();
    restorePresetStateFrom (*root, record);
}

namespace umbrel
{
// The caller takes ownership of the new processor.
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout) { return new UmbrelAudioProcessor (layout); }
} // namespace umbrel
