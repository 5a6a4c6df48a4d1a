#include "effects/kolvane/ui/KolvaneEditor.h"

#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/PresetFiles.h"
#include "framework/ui/EditorFrame.h"

const juce::Colour KolvaneEditor::background { 0xff0d171b };

KolvaneEditor::KolvaneEditor (KolvaneAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      sizer (*this, owner.getEditorScale(), kolvane::presetStore(), designWidth, designHeight)
{
    setOpaque (true);
    content.setBounds (0, 0, designWidth, designHeight);
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (content);
    sizer.open();
}

KolvaneEditor::~KolvaneEditor() = default;

void KolvaneEditor::paint (juce::Graphics& g)
{
    qmfx::ui::fillEditorBackground (g, background);
}

void KolvaneEditor::resized()
{
    qmfx::ui::scaleContentToEditor (sizer, *this, content, designWidth);
}
