// The Kolvane dynamic equalizer's editor and its spectrum analyzer as qm_render items. The analyzer
// items run a few seconds of programme (noise with a falling tilt and two tones) through the ring
// so there is a spectrum to look at: as a filled curve with the slow average and the held maximum,
// and as bars.

#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/ui/KolvaneEditor.h"
#include "effects/kolvane/ui/SpectrumAnalyzer.h"
#include "framework/ui/render/EditorItem.h"
#include "framework/ui/render/PinkNoise.h"

namespace
{
using namespace kolvane;

// Renders the analyzer alone over a plain grid. The constructor does all the signal work, feeding
// the processor's ring directly and updating after each block, so paint only draws the finished
// state.
class AnalyzerItem : public juce::Component
{
public:
    explicit AnalyzerItem (int view)
    {
        setSize (1380, 560);
        auto& settings = processor.getAnalyzerSettings();
        settings.set (analyzerView, view);
        settings.set (analyzerMa, 1);
        settings.set (analyzerMax, 1);
        settings.set (analyzerPoint, 0);
        processor.prepareToPlay (48000.0, 512);
        // Latches the tap position and builds the tables before any of the test signal arrives, so
        // the window count starts ahead of the first block.
        analyzer.update (1.0 / 30);

        // A fixed seed gives the same picture on every run.
        juce::Random random (7);
        std::vector<float> left (1600), right (1600);
        double lowL = 0, lowR = 0;
        // Each block of 1600 samples is 1/30 s at 48 kHz, matching the step passed to update; 120
        // blocks make 4 s. A 16384-sample window first fills during the 11th block.
        for (int block = 0; block < 120; ++block)
        {
            for (size_t i = 0; i < left.size(); ++i)
            {
                // Time runs on across blocks, which keeps the tones' phase continuous; a restart
                // per block would smear them into clicks.
                const double t = (block * (int) left.size() + (int) i) / 48000.0;
                // A one-pole low-pass with a corner near 390 Hz tilts the noise downwards. Left
                // and right draw separate random values, while the tones below are common to both.
                lowL += (random.nextFloat() - 0.5 - lowL) * 0.05;
                lowR += (random.nextFloat() - 0.5 - lowR) * 0.05;
                const double tones = 0.2 * std::sin (2 * juce::MathConstants<double>::pi * 110.0 * t)
                                     + 0.05 * std::sin (2 * juce::MathConstants<double>::pi * 3150.0 * t);
                left[i] = (float) (lowL * 2.0 + 0.02 * (random.nextFloat() - 0.5) + tones);
                right[i] = (float) (lowR * 2.0 + 0.02 * (random.nextFloat() - 0.5) + tones);
            }
            processor.getAnalyzerRing().push (left.data(), right.data(), (int) left.size());
            analyzer.update (1.0 / 30);
        }
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (KolvaneEditor::background);
        const kolvane::ui::PlotMapping m { (float) getWidth(), (float) getHeight() };
        g.setColour (juce::Colour (0xff1f3438));
        for (const double gain : { -18.0, -12.0, -6.0, 0.0, 6.0, 12.0, 18.0 })
            g.fillRect (juce::Rectangle<float> (50.0f, std::round (m.gainToY (gain)), m.width - 56.0f, 1.0f));
        // The vertical lines run from +19 to -19 dB, so they overshoot the outermost horizontal
        // lines by 1 dB at either end.
        for (const double f : { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0 })
            g.fillRect (juce::Rectangle<float> (std::round (m.frequencyToX (f)), m.gainToY (19.0), 1.0f, m.gainToY (-19.0) - m.gainToY (19.0)));
        analyzer.paint (g, m, true);
    }

private:
    // Must be declared before the analyzer, whose constructor and destructor both reach into the
    // processor.
    KolvaneAudioProcessor processor { qmfx::ChannelLayout::stereo };
    kolvane::ui::SpectrumAnalyzer analyzer { processor };
};

/** The editor on a factory program with pink noise through the engine, the display's spectrum
    showing the output and the dynamic bands at work. */
class ProgramItem : public qmrender::EditorItem<KolvaneAudioProcessor, KolvaneEditor>
{
public:
    // The base is told to open later, so program and power are in place before the editor is
    // built. With the default page of -1, program 14 shows page 4 and other programs show page 1.
    ProgramItem (qmfx::ChannelLayout layout, int program, bool powered, int page = -1) : EditorItem (OpenLater {}, layout)
    {
        processor.setCurrentProgram (program);
        if (! powered)
            processor.getParameters().getParameter ("power")->setValueNotifyingHost (0.0f);
        openEditor();
        processor.prepareToPlay (48000.0, 400);
        qmrender::PinkNoise pink (5);
        // The numbers fit 90 ticks of four 400-sample blocks: 1600 samples at 48 kHz is the 1/30 s
        // handed to the editor's update, and 400 is the size just prepared.
        runTicks (
            90, 4, 400,
            [&pink] (int channel, int) { return pink.next (channel); },
            [this] { editor->update (KolvaneEditor::tickSeconds, false); });
        editor->selectBand (page >= 0 ? page : (program == 14 ? 4 : 1));
    }
};

const qmrender::EditorItem<KolvaneAudioProcessor>::Registrations editors { "kolvane-editor" };
// The lambda leaves building the processor and editor to whoever calls it, instead of doing it
// during static initialisation.
const qmrender::Registration airStereo { "kolvane-editor-program-stereo",
                                         [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::stereo, 14, true); } };
const qmrender::Registration airMono { "kolvane-editor-program-mono",
                                       [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::mono, 3, true); } };
const qmrender::Registration filterPage { "kolvane-editor-program-filter",
                                         [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::stereo, 9, true, 7); } };
const qmrender::Registration airOff { "kolvane-editor-program-off",
                                      [] { return std::make_unique<ProgramItem> (qmfx::ChannelLayout::stereo, 14, false); } };
const qmrender::Registration filled { "kolvane-analyzer", [] { return std::make_unique<AnalyzerItem> (0); } };
const qmrender::Registration bars { "kolvane-analyzer-bars", [] { return std::make_unique<AnalyzerItem> (1); } };
} // namespace
