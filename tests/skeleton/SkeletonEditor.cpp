/*
 * Shows the parameter texts and the output peaks on a faceplate inside the framework's editor
 * shell. Each tick takes the peaks from the processor and passes them to the faceplate's update,
 * which reads the parameter texts, lets the peaks fall and asks for a repaint only when something
 * visible changed. Painting then works from those stored texts and peaks over the cached panel.
 */
#include "tests/skeleton/SkeletonEditor.h"

#include "framework/ui/FamilyFont.h"
#include "tests/skeleton/SkeletonAudioProcessor.h"
#include "tests/skeleton/SkeletonPresets.h"

#include <cmath>

namespace
{
// Each id must be in the parameter tree, as update and paint dereference what getParameter
// returns. The column count follows this list.
const char* const shownParameters[] = { "power", "gain", "mix" };
constexpr float floorDb = -100.0f;
constexpr float peakFallDbPerSecond = 20.0f;
} // namespace

qmfx::ui::BarTheme SkeletonEditor::theme()
{
    return { juce::Colour (0xffe6ecef), juce::Colour (0xff4fc3dc), juce::Colour (0xffb5eefa),
             "SKELETON TEST  MONO", "SKELETON TEST  STEREO" };
}

SkeletonEditor::SkeletonEditor (SkeletonAudioProcessor& processorIn)
    : EditorShell (processorIn, { theme(), juce::Colour (0xff0e1012), juce::Colour (0xffb5eefa), baseWidth, baseHeight, barHeight,
                                  &skeleton::presetStore(), processorIn.getTotalNumOutputChannels() }),
      processor (processorIn),
      faceplate (processorIn.getParameters(), theme())
{
    // The faceplate is a member, built after the shell base, so it is handed over here and not
    // through the base's arguments.
    setFaceplate (faceplate);
    openShell();
}

SkeletonEditor::~SkeletonEditor() = default;

void SkeletonEditor::tick (float seconds, bool)
{
    faceplate.update (seconds, processor.takeOutputPeaks());
}

SkeletonEditor::Faceplate::Faceplate (juce::AudioProcessorValueTreeState& parametersIn,
                                      const qmfx::ui::BarTheme& themeIn)
    : parameters (parametersIn), theme (themeIn)
{
    setInterceptsMouseClicks (false, false);
    // Fills the texts before the first paint; zero peaks and zero seconds leave the meters at the
    // floor.
    update (0.0f, {});
}

void SkeletonEditor::Faceplate::update (float seconds, const std::array<float, 2>& peaks)
{
    juce::StringArray now;
    for (const auto* id : shownParameters)
        now.add (parameters.getParameter (id)->getCurrentValueAsText());

    // Compares the printed texts, so a change too small to show causes no repaint.
    bool moved = now != shown;
    for (size_t ch = 0; ch < peaks.size(); ++ch)
    {
        // Peaks jump up at once and fall at a fixed rate over frame time.
        const float db = juce::jmax (floorDb, juce::Decibels::gainToDecibels (peaks[ch], floorDb));
        // From -6 dB, a silent frame of 0.05 s gives -7 dB. As db is at least floorDb, the result
        // stops exactly there.
        const float next = juce::jmax (db, peakDb[ch] - peakFallDbPerSecond * seconds);
        // Half of the one printed decimal counts as movement; a falling peak covers that in 2.5
        // ms.
        moved = moved || std::abs (next - peakDb[ch]) >= 0.05f;
        peakDb[ch] = next;
    }

    if (moved)
    {
        shown = now;
        repaint();
    }
}

void SkeletonEditor::Faceplate::drawPanel (juce::Graphics& g) const
{
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1c2024), bounds.getY(),
                                                       juce::Colour (0xff111315), bounds.getBottom()));
    g.fillRect (bounds);

    const float column = bounds.getWidth() / (float) std::size (shownParameters);
    for (size_t i = 0; i < std::size (shownParameters); ++i)
    {
        // At a width of 900 the columns are 300 wide and the first cell spans x 18 to 282; paint's
        // text rows at 80, 150 and 195 fall within its height.
        const auto cell = juce::Rectangle<float> (column * (float) i + 18.0f, 40.0f, column - 36.0f, 180.0f);
        g.setColour (juce::Colour (0xff15181b));
        g.fillRoundedRectangle (cell, 6.0f);
        g.setColour (theme.textColour.withAlpha ((juce::uint8) 0x2e));
        g.drawRoundedRectangle (cell.reduced (0.5f), 6.0f, 1.0f);
    }
}

void SkeletonEditor::Faceplate::paint (juce::Graphics& g)
{
    // The panel depends only on size and theme, so changing values redraw just the text above it.
    artwork.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& ig, float) { drawPanel (ig); });

    const float column = (float) getWidth() / (float) std::size (shownParameters);
    for (size_t i = 0; i < std::size (shownParameters); ++i)
    {
        const auto* parameter = parameters.getParameter (shownParameters[i]);
        const float cx = column * ((float) i + 0.5f);

        qmfx::ui::drawCentredText (g, parameter->getName (32).toUpperCase(), cx, 80.0f, 23.0f,
                                   theme.textColour.withAlpha ((juce::uint8) 0xb2), 0.12f);
        qmfx::ui::drawCentredText (g, i < (size_t) shown.size() ? shown[(int) i] : juce::String(), cx, 150.0f, 46.0f,
                                   theme.accentColour, 0.03f);
        const auto label = parameter->getLabel();
        if (label.isNotEmpty())
            qmfx::ui::drawCentredText (g, label, cx, 195.0f, 20.0f, theme.textColour.withAlpha ((juce::uint8) 0x80),
                                       0.06f);
    }

    // The floor itself stands for silence and prints as "-inf".
    const auto peakText = [] (float db) { return db <= floorDb ? juce::String ("-inf") : juce::String (db, 1); };
    qmfx::ui::drawCentredText (g, "PEAK  " + peakText (peakDb[0]) + "  " + peakText (peakDb[1]) + " dB",
                               (float) getWidth() * 0.5f, 280.0f, 22.0f, theme.textColour.withAlpha ((juce::uint8) 0x99),
                               0.08f);
}
