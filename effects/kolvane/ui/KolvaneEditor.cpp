#include "effects/kolvane/ui/KolvaneEditor.h"

#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/PresetFiles.h"
#include "framework/ui/EditorFrame.h"

const juce::Colour KolvaneEditor::background { 0xff0d171b };

KolvaneEditor::KolvaneEditor (KolvaneAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner),
      display (owner),
      sizer (*this, owner.getEditorScale(), kolvane::presetStore(), designWidth, designHeight)
{
    setOpaque (true);
    addAndMakeVisible (content);
    content.addAndMakeVisible (panel);
    panel.addAndMakeVisible (display);
    content.setBounds (0, 0, designWidth, designHeight);
    panel.setBounds (0, barHeight, designWidth, designHeight - barHeight);
    display.setBounds (26, 39, 1304, 274);
    display.onBandSelected = [this] (int page) { selectBand (page); };
    sizer.open();
    selectBand (0);
    startTimer (timerMs);
}

KolvaneEditor::~KolvaneEditor()
{
    stopTimer();
}

void KolvaneEditor::paint (juce::Graphics& g)
{
    qmfx::ui::fillEditorBackground (g, background);
}

void KolvaneEditor::resized()
{
    qmfx::ui::scaleContentToEditor (sizer, *this, content, designWidth);
}

void KolvaneEditor::selectBand (int page)
{
    selectedPage = juce::jlimit (0, kolvane::ui::Display::numHandles - 1, page);
    display.setSelectedHandle (selectedPage);
    update();
}

void KolvaneEditor::update()
{
    const auto* power = processor.getParameters().getRawParameterValue ("power");
    display.powerOn = power != nullptr && power->load() > 0.5f;
    display.update (tickSeconds);
}
