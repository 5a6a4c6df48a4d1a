#pragma once

#include "framework/ChannelLayout.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"
#include "framework/PresetFields.h"
#include "framework/PresetHost.h"
#include "framework/PresetState.h"
#include "framework/ui/EditorScaleState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <memory>

namespace qmfx
{
/** What a product's processor tells the framework about itself once, in its constructor; the
    framework answers the host's name, bus-layout, editor, preset-store and (plain) state questions
    from it, so the product overrides those only where it differs. `Values` is the product's
    preset record. */
template <typename Values>
struct ProductInfo
{
    /** The host's name without the build: " Mono", " Stereo" or " Mono-Stereo" is added. */
    juce::String name;
    /** The root element of the host state ("<Product>State"). */
    juce::String stateTag;
    /** Parameters whose restored values the host is told about (switches it shows). */
    juce::StringArray notifiedIds;
    /** The product's preset folder and files. */
    PresetStore& (*presetStore)() = nullptr;
    /** The product's editor for its processor (createEditorFor); null: no editor is made. */
    juce::AudioProcessorEditor* (*createEditor) (juce::AudioProcessor&) = nullptr;
    float defaultEditorScale = 1.0f;
    /** The loaded record in the host state's "Loaded" element, written and read back (the preset
        record's attributes); a product whose state is its own leaves them null. */
    void (*writeLoaded) (juce::XmlElement& loaded, const Values& values) = nullptr;
    Values (*readLoaded) (const juce::XmlElement& loaded) = nullptr;
    /** Factory presets, record fields and file format; what is left null the product overrides. */
    PresetContent<Values> presets;
};

/** A ProductInfo editor factory: a new Editor on the processor, which is a Processor. */
template <typename Processor, typename Editor>
juce::AudioProcessorEditor* createEditorFor (juce::AudioProcessor& processor)
{
    return new Editor (static_cast<Processor&> (processor));
}

/** The suffix of a build's host name: " Mono", " Stereo" or " Mono-Stereo". */
inline const char* buildNameSuffix (ChannelLayout layout) noexcept
{
    return layout == ChannelLayout::mono ? " Mono" : layout == ChannelLayout::stereo ? " Stereo" : " Mono-Stereo";
}

/** The half of a product processor that every product shares: the parameter tree "PARAMETERS",
    the framework bypass parameter, the editor-scale record, the host programs (the factory
    presets), the twelve qmfx::PresetHost operations and the pieces of the host state that are
    the same everywhere. A product derives from it with its preset record type and supplies only
    content: its factory presets, how a record maps to parameters, how a record is compared and
    how it is written to and read from a preset file.

    A product constructed with its ProductInfo and build layout gets the rest by default: the host
    name by build, the bus-layout rule (exactly the build's main input and output), the editor,
    the preset store and a host state of the common bookkeeping ("<stateTag>" with "Loaded" and
    the parameter tree). It overrides only what differs (tail, latency, extra buses, a state
    with more in it).

    Programs and the commit flow:
    - A program requested on the message thread is applied at once. One requested on any other
      thread sets the current index at once and waits as a pending index for the 33 ms timer.
    - Every change of the preset identity (name, user flag, the values last loaded) is one commit
      of the PresetState record, which raises the change count the preset bar polls.
    - A state save applies a pending program first, on the saving thread, so the host saves the
      program it asked for and a later edit is never overwritten by the timer.

    Threads: the timer, presets and the editor run on the message thread; hosts may save and
    restore state and change programs from their own threads. The audio thread touches none of
    this except the parameters' raw values and the bypass parameter. */
template <typename Values>
class EffectProcessor : public juce::AudioProcessor, public PresetHost, private juce::Timer
{
public:
    static constexpr int programTimerMs = 33;

    using Product = ProductInfo<Values>;

    /** A product described by its ProductInfo, with the build's "Input" and "Output" buses. */
    EffectProcessor (const Product& productInfo, ChannelLayout buildLayoutIn,
                     juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : EffectProcessor (productInfo, buildLayoutIn, busesFor<BusesProperties> (buildLayoutIn), std::move (layout))
    {
    }

    /** The same with buses of the product's own (a sidechain input after the build's main buses). */
    EffectProcessor (const Product& productInfo, ChannelLayout buildLayoutIn, const BusesProperties& buses,
                     juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : juce::AudioProcessor (buses),
          parameters (*this, nullptr, parameterTreeTag, std::move (layout)),
          bypassParameter (createBypassParameter()),
          editorScale (productInfo.defaultEditorScale),
          product (productInfo),
          buildChannelLayout (buildLayoutIn)
    {
    }

    /** A product that answers the host's name, layout, editor, store and state questions itself. */
    EffectProcessor (const BusesProperties& buses,
                     juce::AudioProcessorValueTreeState::ParameterLayout layout,
                     float defaultEditorScale)
        : juce::AudioProcessor (buses),
          parameters (*this, nullptr, parameterTreeTag, std::move (layout)),
          bypassParameter (createBypassParameter()),
          editorScale (defaultEditorScale)
    {
    }

    ~EffectProcessor() override { stopTimer(); }

    // juce::AudioProcessor: what every effect of the family answers alike (a product with a tail
    // says how long it is)
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }

    // juce::AudioProcessor: what a product described by its ProductInfo answers by default
    const juce::String getName() const override { return product.name + buildNameSuffix (buildChannelLayout); }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override { return isLayoutOf (layouts, buildChannelLayout); }
    juce::AudioProcessorEditor* createEditor() override
    {
        return product.createEditor != nullptr ? product.createEditor (*this) : nullptr;
    }
    void getStateInformation (juce::MemoryBlock& destData) override
    {
        if (auto element = createStateElement())
            copyXmlToBinary (*element, destData);
    }
    void setStateInformation (const void* data, int sizeInBytes) override
    {
        jassert (product.readLoaded != nullptr);
        restorePlainState (data, sizeInBytes, product.stateTag, product.notifiedIds, product.readLoaded);
    }

    /** The host state element getStateInformation writes: by default "<stateTag>" with the common
        attributes, the loaded record and the parameter tree. */
    virtual std::unique_ptr<juce::XmlElement> createStateElement()
    {
        jassert (product.writeLoaded != nullptr);
        return plainStateElement (product.stateTag, product.writeLoaded);
    }

    /** The build's layout (given to the ProductInfo constructors). */
    ChannelLayout getBuildLayout() const noexcept { return buildChannelLayout; }
    /** 1 in a mono build, 2 otherwise. */
    int getChannelMode() const noexcept { return buildChannelLayout == ChannelLayout::mono ? 1 : 2; }

    // juce::AudioProcessor: programs and bypass
    int getNumPrograms() override { return getNumFactoryPresets(); }
    int getCurrentProgram() override { return getCurrentFactoryIndex(); }
    void setCurrentProgram (int index) override
    {
        if (isFactoryIndex (index))
            changeProgram (index);
    }
    const juce::String getProgramName (int index) override { return getFactoryPresetName (index); }
    void changeProgramName (int, const juce::String&) override {}
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter.get(); }

    // qmfx::PresetHost
    PresetStore& getPresetStore() const override
    {
        jassert (product.presetStore != nullptr);
        return product.presetStore();
    }
    int getNumFactoryPresets() const override { return factoryPresetCount(); }
    int getCurrentFactoryIndex() const override { return presetState.getCurrentFactoryIndex(); }

    void selectFactoryPreset (int index) override
    {
        if (isFactoryIndex (index))
            changeProgram (index);
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
    }

    juce::String getFactoryPresetName (int index) const override
    {
        return isFactoryIndex (index) ? factoryPresetName (index) : juce::String();
    }

    bool loadUserPreset (const juce::String& name) override
    {
        const auto element = getPresetStore().readUserPreset (name);
        if (element == nullptr)
            return false;

        applyPresetValues (presetFromFile (*element));
        userPresetRead (*element);
        // The loaded reference is what the parameters hold after their own clamping and snapping.
        presetState.commit (getPresetStore().presetNameFor (name), true, currentPresetValues());
        return true;
    }

    bool saveUserPreset (const juce::String& name) override
    {
        const auto values = currentPresetValues();
        const auto element = namedPresetFileElement (values, PresetStore::sanitiseName (name));
        if (element == nullptr || ! getPresetStore().writeUserPreset (name, *element))
            return false;

        // The store writes under the sanitised name.
        presetState.commit (PresetStore::sanitiseName (name), true, values);
        return true;
    }

    void clearUserPreset() override { presetState.commit ("Untitled", false, currentPresetValues()); }
    juce::String getCurrentPresetName() const override { return presetState.name(); }
    bool isUserPresetActive() const override { return presetState.isUserPreset(); }
    bool isEdited() const override { return ! presetValuesEqual (currentPresetValues(), presetState.snapshot().loaded); }
    int getPresetChangeCount() const override { return presetState.getChangeCount(); }

    // For the product, its editor and tests
    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }
    const juce::AudioProcessorValueTreeState& getParameters() const noexcept { return parameters; }
    ui::EditorScaleState& getEditorScale() noexcept { return editorScale; }
    /** The parameter of an id the product declares (the editor binds its controls with it). */
    juce::RangedAudioParameter& parameterById (const juce::String& id) const
    {
        auto* parameter = parameters.getParameter (id);
        jassert (parameter != nullptr);
        return *parameter;
    }
    juce::AudioParameterBool& getBypass() const noexcept { return *bypassParameter; }

    /** Sets one parameter by id from a plain value (snapped, normalised, sent to the host only
        when it changes) and answers the value set. Unknown ids are ignored. Message thread. */
    float setPlainValue (const juce::String& id, float plain) { return qmfx::setPlainValue (parameters, id, plain); }

    /** The record the parameters hold now. Any thread but the audio thread. */
    Values currentPresetValues() const
    {
        return readPresetValues ([this] (const juce::String& id, float fallback)
                                 { return plainValue (parameters, id, fallback); });
    }

    /** Sets every parameter the record holds (never power or bypass), then tells the product.
        Message thread. */
    void applyPresetValues (const Values& values)
    {
        forEachPresetValue (values, [this] (const juce::String& id, float plain) { setPlainValue (id, plain); });
        presetValuesApplied();
    }

    /** Applies the factory program a host queued off the message thread; the timer calls it. */
    void applyPendingProgram()
    {
        const int index = presetState.takePendingFactoryIndex();
        if (isFactoryIndex (index))
            applyFactoryPreset (index);
    }

protected:
    /** The last step of the product's constructor: the preset bookkeeping starts at factory
        program 0 (applied to the parameters first when `applyFirstProgram`, for products whose
        parameter defaults are not that program's values), unedited and uncounted; the timer starts
        with the product's period (a pending program is applied within one period). */
    void startPresetHandling (bool applyFirstProgram, int periodMs = programTimerMs)
    {
        if (applyFirstProgram && factoryPresetCount() > 0)
            applyPresetValues (factoryPresetValues (0));
        presetState.reset (0, factoryPresetCount() > 0 ? factoryPresetName (0) : juce::String(), currentPresetValues());
        startTimer (periodMs);
    }

    /** The first step of the product's destructor: no pending program is applied into a product
        that is going away. */
    void stopPresetHandling() { stopTimer(); }

    /** What a state save writes: the bookkeeping and a copy of the parameter tree. */
    struct SavedState
    {
        HostStateRecord record;
        Values loaded {};
        juce::ValueTree parameterState;
    };

    /** The state to save now (a pending program is applied first). */
    SavedState stateForSave()
    {
        // A program the host queued but the timer has not applied yet is what the host expects
        // saved; it is applied here, on the saving thread, and the timer has nothing left to do.
        applyPendingProgram();

        SavedState saved;
        const auto preset = presetState.snapshot();
        saved.record.program = getCurrentFactoryIndex();
        saved.record.presetName = preset.name;
        saved.record.userPreset = preset.userPreset;
        saved.record.uiScale = editorScale.scale.load();
        saved.record.bypass = bypassParameter->get();
        saved.loaded = preset.loaded;
        saved.parameterState = parameters.copyState();
        return saved;
    }

    /** The element "<stateTag>" with the common attributes, then `extraAttributes` (the
        product's own), the "Loaded" child written by `writeLoaded` (none without a writer: a
        product that keeps its loaded record in attributes) and the parameter tree. */
    static std::unique_ptr<juce::XmlElement> makeStateElement (const juce::String& stateTag,
                                                               const HostStateRecord& record,
                                                               const std::function<void (juce::XmlElement&)>& extraAttributes,
                                                               const std::function<void (juce::XmlElement&)>& writeLoaded,
                                                               const juce::ValueTree& parameterState)
    {
        auto element = std::make_unique<juce::XmlElement> (stateTag);
        writeHostStateAttributes (*element, record);
        if (extraAttributes != nullptr)
            extraAttributes (*element);

        if (writeLoaded != nullptr)
            writeLoaded (*element->createNewChildElement (loadedTag));

        if (auto tree = parameterState.createXml())
        {
            shortenParameterValues (*tree);
            element->addChildElement (tree.release());
        }
        return element;
    }

    /** restorePresetState with the state's "Loaded" element (null when it had none) read by
        `readLoaded`. */
    template <typename ReadLoaded>
    void restorePresetState (const HostStateRecord& record, const juce::XmlElement* loadedElement, ReadLoaded&& readLoaded)
    {
        if (loadedElement == nullptr)
        {
            restorePresetState (record, nullptr);
            return;
        }
        const Values loaded = readLoaded (*loadedElement);
        restorePresetState (record, &loaded);
    }

    /** The restore of the common bookkeeping after the parameter tree was restored: program,
        scale and bypass; then one commit of name, flag and the loaded record (the parameters'
        values when the state carried none). A pending program is dropped. */
    void restorePresetState (const HostStateRecord& record, const Values* loaded)
    {
        presetState.setCurrentFactoryIndex (record.program);
        presetState.setPendingFactoryIndex (-1);
        editorScale.scale.store (record.uiScale);
        restoreBypass (*bypassParameter, record.bypass);
        presetState.commit (record.presetName, record.userPreset, loaded != nullptr ? *loaded : currentPresetValues());
    }

    /** The state element of a product whose state holds only the common bookkeeping: "<stateTag>"
        with the common attributes, "Loaded" written by `writeLoaded`, the parameter tree; `adjust`
        (when given) may change what is saved first. */
    std::unique_ptr<juce::XmlElement> plainStateElement (const juce::String& stateTag,
                                                         const std::function<void (juce::XmlElement&, const Values&)>& writeLoaded,
                                                         const std::function<void (SavedState&)>& adjust = {})
    {
        auto saved = stateForSave();
        if (adjust != nullptr)
            adjust (saved);
        return makeStateElement (
            stateTag, saved.record, nullptr, [&] (juce::XmlElement& loaded) { writeLoaded (loaded, saved.loaded); }, saved.parameterState);
    }

    /** The restore of such a state block: nothing happens unless it holds a "<stateTag>" element
        (the tag in any case); the parameter tree (host notified of `notifiedIds`; `accept` decides
        which restored values reach the parameters), then what `restoreOwn` (when given) takes from the root (the product's own
        content), then the bookkeeping and the "Loaded" record read by `readLoaded` (the parameters'
        values without one). */
    void restorePlainState (const void* data, int sizeInBytes, const juce::String& stateTag, const juce::StringArray& notifiedIds,
                            const std::function<Values (const juce::XmlElement&)>& readLoaded,
                            const std::function<void (const juce::XmlElement& root)>& restoreOwn = {},
                            RestoredValues accept = RestoredValues::numbers)
    {
        const auto root = readStateBlock (data, sizeInBytes);
        if (root == nullptr || ! isStateTag (*root, stateTag))
            return;
        if (const auto* tree = root->getChildByName (parameterTreeTag))
            restoreParameterTree (parameters, *tree, notifiedIds, accept);
        if (restoreOwn != nullptr)
            restoreOwn (*root);
        const auto record = readHostStateAttributes (*root, factoryPresetCount(), [this] (int index) { return factoryPresetName (index); });
        restorePresetState (record, root->getChildByName (loadedTag), readLoaded);
    }

    /** restorePresetState with the state root's "Loaded" child read as a preset file's record;
        without that child the loaded record is what the parameters hold. */
    void restorePresetStateFrom (const juce::XmlElement& root, const HostStateRecord& record)
    {
        restorePresetState (record, root.getChildByName (loadedTag),
                            [this] (const juce::XmlElement& loaded) { return presetFromFile (loaded); });
    }

    /** A user preset saved through a file writer that names the file after the sanitised name
        (`write` false: nothing changes). */
    bool saveUserPresetWith (const juce::String& name, const std::function<bool (const juce::String&, const Values&)>& write)
    {
        const auto values = currentPresetValues();
        if (! write (name, values))
            return false;
        presetState.commit (PresetStore::sanitiseName (name), true, values);
        return true;
    }

    /** A restore that carried no bookkeeping still counts as one change (the bar notices it). */
    void recommitPresetState()
    {
        const auto preset = presetState.snapshot();
        presetState.commit (preset.name, preset.userPreset, preset.loaded);
    }

    // Product content: by default from the ProductInfo's presets; a product that leaves a piece of
    // them null overrides the matching function.
    virtual int factoryPresetCount() const { return product.presets.factoryCount; }
    /** Index 0..count-1 only. */
    virtual juce::String factoryPresetName (int index) const
    {
        jassert (product.presets.factoryName != nullptr);
        return product.presets.factoryName (index);
    }
    /** Index 0..count-1 only. */
    virtual Values factoryPresetValues (int index) const
    {
        jassert (product.presets.factoryValues != nullptr);
        return product.presets.factoryValues (index);
    }
    /** Visits the record's parameters in the order they are applied. */
    virtual void forEachPresetValue (const Values& values, const PlainValueVisitor& visit) const
    {
        jassert (product.presets.fields.size > 0);
        visitPresetFields (product.presets.fields, values, visit);
    }
    /** The record from plain values looked up by id. */
    virtual Values readPresetValues (const PlainValueLookup& plainOf) const
    {
        jassert (product.presets.fields.size > 0);
        return readPresetFields (product.presets.fields, plainOf);
    }
    /** The "edited" test: false when `current` still counts as the loaded preset. */
    virtual bool presetValuesEqual (const Values& current, const Values& loaded) const
    {
        jassert (product.presets.fields.size > 0);
        return presetFieldsEqual (product.presets.fields, current, loaded);
    }
    /** The record of a preset file's root element (the store checked its tag). */
    virtual Values presetFromFile (const juce::XmlElement& element) const
    {
        jassert (product.presets.fromFile != nullptr);
        return product.presets.fromFile (element);
    }
    /** The preset file's root element for a record. */
    virtual std::unique_ptr<juce::XmlElement> presetFileElement (const Values& values) const
    {
        jassert (product.presets.fileElement != nullptr);
        return product.presets.fileElement (values);
    }

    /** The element a user preset is saved as, given the (sanitised) name it is saved under; by
        default the record's element alone. Products whose files carry their name give it. */
    virtual std::unique_ptr<juce::XmlElement> namedPresetFileElement (const Values& values, const juce::String& savedName) const
    {
        if (product.presets.namedFileElement != nullptr)
            return product.presets.namedFileElement (values, savedName);
        return presetFileElement (values);
    }
    /** Called after a preset's values were set (message thread); products hand them on to their
        engine here without waiting for the next block. */
    virtual void presetValuesApplied() {}
    /** Applies factory entry `index` (0..count-1); by default its values. A product whose entry
        does something else (clears a learned profile, say) overrides it. Message thread, or the
        thread saving the state when a pending program is applied first. */
    virtual void applyFactoryPresetValues (int index) { applyPresetValues (factoryPresetValues (index)); }
    /** Called while a user preset loads, after its values were applied and before it becomes the
        current preset: products that keep more in the file (a noise profile) read it here. */
    virtual void userPresetRead (const juce::XmlElement& root) { juce::ignoreUnused (root); }
    /** Called on every tick of the program timer, after a pending program was applied (message
        thread): products keep message-thread bookkeeping that follows the parameters in step here. */
    virtual void programTimerTick() {}

    juce::AudioProcessorValueTreeState parameters;
    const std::unique_ptr<juce::AudioParameterBool> bypassParameter;
    ui::EditorScaleState editorScale;
    PresetState<Values> presetState;
    const Product product;
    const ChannelLayout buildChannelLayout = ChannelLayout::stereo;

private:
    static bool isMessageThread()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm != nullptr && mm->isThisTheMessageThread();
    }

    bool isFactoryIndex (int index) const { return index >= 0 && index < factoryPresetCount(); }

    void timerCallback() override
    {
        applyPendingProgram();
        programTimerTick();
    }

    void applyFactoryPreset (int index)
    {
        applyFactoryPresetValues (index);
        presetState.commit (factoryPresetName (index), false, currentPresetValues());
    }

    /** Program index from any thread: applied here on the message thread, else left pending. */
    void changeProgram (int index)
    {
        presetState.setCurrentFactoryIndex (index);
        if (isMessageThread())
            applyFactoryPreset (index);
        else
            presetState.setPendingFactoryIndex (index);
    }
};
} // namespace qmfx
