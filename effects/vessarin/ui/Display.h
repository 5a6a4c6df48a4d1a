#pragma once

#include "effects/vessarin/ParameterTable.h"
#include "effects/vessarin/dsp/DecayAnalysis.h"
#include "effects/vessarin/dsp/FirstOrderSection.h"
#include "effects/vessarin/dsp/ReverbSettings.h"
#include "framework/realtime/SpinLock.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/ValueBubble.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <complex>
#include <utility>
#include <vector>

namespace vessarin::ui
{
// The display's analysis and model curve come from the numeric core.
using dsp::analyseDecay;
using dsp::modelDecayRatio;

/** The reverb editor's glowing screen: up to three small plots. "DAMPING" (panel 0) shows the
    decay time per frequency as a multiple of the nominal time, "REVERB" (panel 1) the energy
    envelope over time with the early taps, the tail slope and the predelay, "EQ" (panel 2) the
    response of the two output shelves. View 0, 1 or 2 shows that panel alone, view 3 all three.
    Eight handles drag the parameters behind them.

    The damping curve is measured on the actual tail network by the display's own low-priority
    thread "Vessarin damping" whenever the design key changes; until a measurement for some design
    is in, the damping model stands in. The message thread posts the newest request and the thread
    hands back its result, both under one spin lock that is only ever held for a copy; the result
    reaches the screen through an asynchronous repaint that checks the display still exists.

    The owner constructs it on a parameter tree with the reverb's ids, calls `tick` from its timer
    and writes the view and power with the setters. Closing waits for a running measurement to
    notice the stop request (it checks between blocks of work); the thread is never killed.
    Everything but the thread's loop runs on the message thread. */
class Display : public juce::Component,
                public juce::Thread
{
public:
    static constexpr int numWatched = (int) numParameters;
    static constexpr int numHandles = 8;
    static constexpr int viewAll = 3;

    /** Indexes of the watched parameters: every parameter, in the parameter table's order. */
    enum Watched
    {
        type = typeIndex, predelay = predelayIndex, time = timeIndex, size = sizeIndex,
        diffusion = diffusionIndex, early = earlyIndex, tail = tailIndex, wetdry = wetdryIndex,
        bassFreq = bassFreqIndex, bassDecay = bassDecayIndex, trebleFreq = trebleFreqIndex,
        trebleDecay = trebleDecayIndex, lowEqFreq = lowEqFreqIndex, lowEqGain = lowEqGainIndex,
        highEqFreq = highEqFreqIndex, highEqGain = highEqGainIndex, output = outputIndex,
        power = powerIndex, decay = decayIndex, decorrelation = decorrelationIndex
    };

    /** The watched ids (the table's), index by `Watched`. */
    static const std::array<const char*, numWatched>& watchedIds();

    /** Reads the parameters of `parameters` by id (a build without one keeps 0 for it), refreshes
        and starts the analysis thread. The owner sets the bounds later. */
    Display (juce::AudioProcessorValueTreeState& parameters, qmfx::ui::ValueBubble& bubble);

    /** Asks the thread to stop and waits until it has ended, a running measurement included. */
    ~Display() override;

    /** The editor's parameter watch: reads the 20 watched values and, when any differs bit for bit
        from the snapshot, refreshes and repaints. True when it refreshed. */
    bool tick();

    /** Re-reads the watched values; when the design key changed, takes over the design's taps and
        decay shaping and posts an analysis request. */
    void refresh();

    /** The view (clamped to 0..3) and the power look; each repaints only on a change and returns
        whether there was one. */
    bool setView (int newView);
    bool setPoweredOn (bool on);
    int getView() const { return view; }
    bool isPoweredOn() const { return poweredOn; }

    /** The settings a watched snapshot stands for, as the processor makes them: type and
        decorrelation rounded (halves away from zero, non-numbers 0) and clamped. */
    static dsp::ReverbSettings settingsFrom (const std::array<float, numWatched>& values);

    /** The decay-time ratio drawn at a frequency: the measurement interpolated per octave (held
        flat outside 63 Hz .. 8 kHz) when one is in, else the damping model. */
    double dampingAt (double frequencyHz) const;

    // Geometry, in the display's own coordinates.
    juce::Rectangle<float> panelBounds (int panel) const;
    float valueToY (int panel, double value) const;
    double yToValue (int panel, float y) const;
    float valueToX (int panel, double value) const;
    double xToValue (int panel, float x) const;
    /** Predelay (never negative) plus 1.15 × time, at least 0.25 s: the "REVERB" time axis. */
    double timeSpan() const;
    static int panelOfHandle (int handle);
    bool hasPanel (int handle) const;

    /** One tick of the "REVERB" time axis: where its grid line goes and its legend (empty when the
        compact view leaves it unlabelled). */
    struct TimeTick
    {
        double seconds;
        float x;
        juce::String legend;
    };
    /** The tick step of a time span: 2, 1, 0.5, 0.1 or 0.05 s. */
    static double timeTickStep (double span);
    std::vector<TimeTick> timeTicks (bool compact) const;

    // Handles.
    juce::Point<float> handlePosition (int handle) const;
    /** The nearest handle of a shown panel within 12 px (the lower number wins a tie), else -1. */
    int handleAt (juce::Point<float> point) const;
    juce::RangedAudioParameter* xParameter (int handle) const;
    juce::RangedAudioParameter* yParameter (int handle) const;
    /** The plain value a drag of the handle to x (or y) asks for, before the parameter snaps it:
        predelay in ms, time measured from the predelay line and at least 0.1 s. */
    double dragValueX (int handle, float x) const;
    double dragValueY (int handle, float y) const;
    void showHandleBubble (int handle);
    int getHoveredHandle() const { return hoveredHandle; }
    int getDraggedHandle() const { return draggedHandle; }

    // What the last design change left.
    const std::array<float, numWatched>& getParameters() const { return parameters; }
    const std::vector<std::pair<double, double>>& getTaps() const { return erTaps; }
    double getShapingRate() const { return shapingRate; }
    double getShapingHold() const { return shapingHold; }
    const juce::String& getDesignKey() const { return designKey; }
    /** Analysis requests posted so far (one per change of the design key). */
    int getRequestCount() const { return requestCount; }
    /** The key of the design the stored measurement belongs to, and the measurement. */
    juce::String getAnalysedKey() const;
    std::vector<double> getAnalysis() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void drawPanel (juce::Graphics& g, int panel, juce::Rectangle<float> r, bool compact) const;

private:
    void run() override;

    void readParameters();
    void takeOverDesign (const juce::String& key, const dsp::ReverbSettings& settings);
    void setFromDrag (juce::RangedAudioParameter* parameter, double plainValue);
    void drawBackground (juce::Graphics& g) const;

    void drawReverbContents (juce::Graphics& g, juce::Rectangle<float> r) const;
    void drawFrequencyContents (juce::Graphics& g, int panel, juce::Rectangle<float> r) const;

    juce::AudioProcessorValueTreeState& tree;
    qmfx::ui::ValueBubble& bubble;
    std::array<std::atomic<float>*, numWatched> rawValues {};
    int view = viewAll;
    int draggedHandle = -1;
    int hoveredHandle = -1;
    bool poweredOn = true;
    std::array<float, numWatched> parameters {};
    std::vector<std::pair<double, double>> erTaps; // (ms, level 0..1)
    double shapingRate = 0.0;                      // dB per second, 0 when off
    double shapingHold = 0.0;                      // s
    juce::String designKey;
    int requestCount = 0;

    // Shared with the analysis thread, under the spin lock (the engine host's pattern).
    mutable qmfx::realtime::SpinLock lock;
    std::vector<double> analysis;
    juce::String analysedKey;
    juce::String requestKey;
    dsp::ReverbSettings request;

    // Made on the message thread; the thread copies it to post its repaint.
    juce::Component::SafePointer<Display> self;
    // Set by the loop as its last step: the destructor's acquire of it orders everything the
    // loop did before the members go, also for tools that cannot see JUCE's own thread exit.
    std::atomic<bool> loopEnded { false };
    bool threadStarted = false;

    qmfx::ui::ArtworkCache background;
    bool backgroundPowered = true; // the power look the cached background shows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Display)
};

/** |(b0 + b1 z) / (1 + a1 z)|: a first-order section's magnitude at z. */
double shelfMagnitude (std::complex<double> z, const dsp::FirstOrderSection& section);

/** The summed response in dB of the two output shelves at 48 kHz; a shelf whose gain is within
    1e-9 dB of 0 is left out. */
double eqResponseDb (const Display& display, double frequencyHz);

/** Text drawn three times: a light edge 0.65 px below, a dark edge 0.4 px above, then the colour. */
void drawEngravedText (juce::Graphics& g, const juce::String& text, float centreX, float centreY,
                       float height, juce::Colour colour, float kerning);

/** A filled decay trace: shadow, red gradient from `topY` to `bottomY`, an inner sheen below the
    outline, then the outline. */
void drawTrace (juce::Graphics& g, const juce::Path& area, const juce::Path& outline, float topY, float bottomY);

/** A ring handle with a cross hair; filled red while dragged, a thicker ring while hovered or dragged. */
void drawHandle (juce::Graphics& g, juce::Point<float> centre, float radius, bool hovered, bool dragged);
} // namespace vessarin::ui
