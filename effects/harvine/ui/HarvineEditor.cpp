#include "effects/harvine/ui/HarvineEditor.h"

#include "effects/harvine/HarvineAudioProcessor.h"
#include "effects/harvine/PresetFiles.h"

qmfx::ui::ShellSettings HarvineEditor::shellSettings (const HarvineAudioProcessor& p)
{
    const qmfx::ui::BarTheme theme { juce::Colour (0xffd8d4cc), juce::Colour (0xffe8802a), juce::Colour (0xfff7e05a),
                                     "HARVINE EQUALIZER  MONO", "HARVINE EQUALIZER  STEREO" };
    return { theme, juce::Colour (0xff0b0c0d), juce::Colour (0xfff7e05a), designWidth, designHeight, barHeight, &harvine::presetStore(),
             p.getChannelMode() };
}

HarvineEditor::Panel::Panel() { setOpaque (true); }

void HarvineEditor::Panel::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff0b0c0d)); }

HarvineEditor::HarvineEditor (HarvineAudioProcessor& p) : EditorShell (p, shellSettings (p)), processor (p)
{
    setFaceplate (panel);
    openShell();
}

HarvineEditor::~HarvineEditor() = default;

void HarvineEditor::tick (float, bool) {}
