/*
 * Draws up to three panels (decay ratio over frequency, level over time, EQ response) and lets
 * eight handles on them set parameters. A parameter change arrives through tick or a drag and
 * leads to refresh, which copies the values, rebuilds the early taps and tail shape when the
 * design key changes, and posts a measurement request. A background thread takes the latest
 * request, measures it without holding the lock, stores the result and has the message thread
 * repaint. Request and result share one lock; the other drawing state has none and belongs to the
 * message thread. Painting, hit testing and dragging share the value-to-pixel mappings, so each
 * mapping and its inverse must change together.
 */
#include "effects/vessarin/ui/Display.h"

#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/ResonantTaps.h"
#include "effects/vessarin/dsp/Shelves.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace vessarin::ui
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double displayRate = 48000.0;   // the rate of the model curve and the EQ response
constexpr double analysisRate = 24000.0;  // the measurement's reduced rate
constexpr int pollMs = 50;
constexpr float handleReach = 12.0f;      // px within which a handle answers the mouse
// Tied to the divisor 160 in drawFrequencyContents: the last index, 160, lands exactly on 20 kHz.
constexpr int curvePoints = 161;

namespace colours
{
    constexpr juce::uint32 screenOff = 0xff0a1a22;
    constexpr juce::uint32 centre = 0xff4cc6d2;
    constexpr juce::uint32 middle = 0xff2a93a8;
    constexpr juce::uint32 edge = 0xff0f4c62;
    constexpr juce::uint32 glow = 0xffb8f2ff;
    constexpr juce::uint32 grid = 0xffd2f7ff;
    constexpr juce::uint32 legend = 0xff8a1a2e;
    constexpr juce::uint32 barTop = 0xffde6072;
    constexpr juce::uint32 barBottom = 0xff78182c;
    constexpr juce::uint32 traceTop = 0xffc43a4f;
    constexpr juce::uint32 traceBottom = 0xff681426;
    constexpr juce::uint32 sheen = 0xffffd6de;
    constexpr juce::uint32 line = 0xfff4aab6;
    constexpr juce::uint32 ringLight = 0xfffcfdfe;
    constexpr juce::uint32 ringDark = 0xff788088;
} // namespace colours

// Replaces the top byte of the colour. The limit matters: an alpha above 255 would lose its high
// bits in the shift and come out as a different, possibly faint, value.
juce::Colour withAlphaByte (juce::uint32 argb, int alpha)
{
    return juce::Colour ((argb & 0x00ffffffu) | ((juce::uint32) juce::jlimit (0, 255, alpha) << 24));
}

// Takes alpha as a fraction: 0.06 gives 15.3, rounded to byte 15.
juce::Colour withAlpha (juce::uint32 argb, double alpha)
{
    return withAlphaByte (argb, (int) std::lround (alpha * 255.0));
}

// Handle table: panel, horizontal and vertical parameter (null for none).
struct HandleSpec
{
    int panel;
    const char* xId;
    const char* yId;
};

// The row order is a contract: handlePosition and dragValueX address handles by these index
// numbers. A null id means that the handle has no parameter on that axis, so a drag along it
// changes nothing.
constexpr HandleSpec handleSpecs[Display::numHandles] {
    { 0, "bass_freq", "bass_decay" },
    { 0, "treble_freq", "treble_decay" },
    { 2, "low_eq_freq", "low_eq_gain" },
    { 2, "high_eq_freq", "high_eq_gain" },
    { 1, "predelay", nullptr },
    { 1, "time", nullptr },
    { 1, nullptr, "early" },
    { 1, nullptr, "tail" },
};

// Must be asked before packElement, which reads every type other than float64 as a 4-byte float.
bool isNumberArray (const dsp::DataPack::Entry* entry)
{
    return entry != nullptr && (entry->type == dsp::DataPack::float64Type || entry->type == dsp::DataPack::float32Type);
}

// One element of a 32- or 64-bit float array as a double.
double packElement (const dsp::DataPack::Entry& entry, uint64_t i)
{
    if (entry.type == dsp::DataPack::float64Type)
    {
        double v;
        // Copying the bytes avoids any demand on the alignment of the pack data. The index is not
        // checked here; the caller keeps it below the entry's count.
        std::memcpy (&v, entry.data + 8 * i, sizeof v);
        return v;
    }
    float v;
    std::memcpy (&v, entry.data + 4 * i, sizeof v);
    return (double) v;
}

juce::Rectangle<int> roundedRect (float x, float y, float w, float h)
{
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
}

// Turns an open curve into a fillable band of the given width, so its shadow follows the line and
// not the area that filling the curve would enclose.
juce::Path strokedCurve (const juce::Path& curve, float width)
{
    juce::Path stroked;
    juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroked, curve);
    return stroked;
}
} // namespace

// Built once, on the first call. Position i here is also position i in rawValues and parameters,
// so the named indexes used for those arrays have to follow the order of parameterTable.
const std::array<const char*, Display::numWatched>& Display::watchedIds()
{
    static const std::array<const char*, numWatched> ids = []
    {
        std::array<const char*, numWatched> list {};
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = parameterTable[i].id;
        return list;
    }();
    return ids;
}

Display::Display (juce::AudioProcessorValueTreeState& parameterTree, qmfx::ui::ValueBubble& valueBubble)
    : juce::Thread ("Vessarin damping"),
      tree (parameterTree),
      bubble (valueBubble),
      self (this)
{
    // The tree yields null for an id it does not hold, which is why later reads test each pointer.
    for (int i = 0; i < numWatched; ++i)
        rawValues[(size_t) i] = tree.getRawParameterValue (watchedIds()[(size_t) i]);

    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // Runs before the thread starts, so the first request is already posted when the worker first
    // looks.
    refresh();
    // The result is kept because run sets loopEnded only if the thread really started; without
    // that test the destructor could spin forever.
    threadStarted = startThread (juce::Thread::Priority::low);
}

Display::~Display()
{
    // Not stopThread: after its time-out it would kill the thread in the middle of a measurement.
    // The measurement polls the exit flag between blocks of work, so this wait is short.
    signalThreadShouldExit();
    // Wakes the worker from its wait at once; otherwise it would notice the exit flag only at the
    // end of the poll interval.
    notify();
    waitForThreadToExit (-1);
    // The acquire load pairs with the release store at the end of run: once it reads true, the
    // worker has finished with the members and they may be destroyed.
    while (threadStarted && ! loopEnded.load (std::memory_order_acquire))
        std::this_thread::yield();

    // Closed in the middle of a drag: the host still gets the end of its gestures.
    if (draggedHandle >= 0)
    {
        if (auto* x = xParameter (draggedHandle))
            x->endChangeGesture();
        if (auto* y = yParameter (draggedHandle))
            y->endChangeGesture();
    }
    bubble.hideFor (this);
}

dsp::ReverbSettings Display::settingsFrom (const std::array<float, numWatched>& v)
{
    return dsp::settingsFromPlainValues (v);
}

void Display::readParameters()
{
    for (size_t i = 0; i < (size_t) numWatched; ++i)
        if (rawValues[i] != nullptr)
            parameters[i] = rawValues[i]->load();
}

// Compares the live values with the stored copy and returns true only if something moved. A drag
// already refreshes the copy itself, so its change is normally not reported here a second time.
bool Display::tick()
{
    auto current = parameters;
    for (size_t i = 0; i < (size_t) numWatched; ++i)
        current[i] = rawValues[i] != nullptr ? rawValues[i]->load() : 0.0f;
    // A byte comparison also treats an unchanged NaN as equal; comparing with == would report a
    // change on every tick.
    if (std::memcmp (current.data(), parameters.data(), sizeof (float) * current.size()) == 0)
        return false;
    refresh();
    repaint();
    return true;
}

// Brings the state derived from the parameters up to date. It does not repaint, so callers do that
// themselves.
void Display::refresh()
{
    // Comes before the key test, because handles and curves read parameters directly and must
    // follow even when the design key stays the same.
    readParameters();
    auto settings = settingsFrom (parameters);
    // A tree without the decorrelation parameter is taken as mono.
    settings.mono = rawValues[(size_t) decorrelationIndex] == nullptr;
    const auto design = dsp::makeDesign (settings);
    const juce::String key = dsp::designKey (design);
    // An equal key means the taps, the tail shape and the pending measurement still hold, so the
    // costly part is skipped.
    if (key == designKey)
        return;
    designKey = key;

    // Each tap is a pair of time in milliseconds and absolute level. Clearing first means that a
    // design of neither kind below, or one whose arrays are missing, shows no early bars.
    erTaps.clear();
    if (design.erKind == 2)
    {
        const auto& pack = dsp::DataPack::instance();
        const auto* times = pack.find ("er/" + design.erSetName + "/tS_t");
        const auto* amplitudes = pack.find ("er/" + design.erSetName + "/tS_a");
        if (isNumberArray (times) && isNumberArray (amplitudes))
        {
            // Both arrays are read only as far as both reach.
            const auto count = std::min (times->count, amplitudes->count);
            for (uint64_t i = 0; i < count; ++i)
                erTaps.emplace_back (packElement (*times, i), std::abs (packElement (*amplitudes, i)));
        }
    }
    else if (design.erKind == 1)
    {
        std::vector<double> first, lr, rl, rr;
        dsp::buildResonantTaps (design.size, design.time, design.trebleFreq, 48000.0, 14400, first, lr, rl, rr);
        // Near-silent entries are dropped. The index becomes milliseconds at 48 samples each, so
        // entry 480 is stored at 10 ms; changing the 48000 above means changing this divisor too.
        for (size_t i = 0; i < first.size(); ++i)
            if (std::abs (first[i]) > 1e-6)
                erTaps.emplace_back ((double) i / 48.0, std::abs (first[i]));
    }

    // Scales the loudest tap to 1, which is 0 dB, so the early level alone sets the height of the
    // tallest bar. Levels 0.2 and 0.1 become 1 and 0.5. An empty or silent set is left alone, as
    // there is nothing to divide by.
    double largest = 0.0;
    for (const auto& tap : erTaps)
        largest = std::max (largest, tap.second);
    if (largest > 0.0)
        for (auto& tap : erTaps)
            tap.second /= largest;

    // From 3.5 upwards the tail is drawn without shaping: a rate of 0 selects the single straight
    // slope in drawReverbContents. An infinite or NaN hold is stored as 0 to keep it out of the
    // path coordinates.
    if (design.decay < 3.5)
    {
        shapingRate = design.decayRate;
        shapingHold = std::isfinite (design.decayHold) ? design.decayHold : 0.0;
    }
    else
    {
        shapingRate = 0.0;
        shapingHold = 0.0;
    }

    takeOverDesign (key, settings);
}

void Display::takeOverDesign (const juce::String& key, const dsp::ReverbSettings& settings)
{
    {
        // Settings and key change under one lock, so the worker cannot pair a key with the
        // settings of another design. A request not yet picked up is simply overwritten; only the
        // newest counts.
        const qmfx::realtime::SpinLockGuard guard (lock);
        request = settings;
        requestKey = key;
    }
    ++requestCount;
    // Called after the lock is released, so the woken worker does not run straight into it.
    notify();
}

// The worker loop: wait, compare keys, copy the request, measure, publish. Requests that arrive
// during a measurement collapse into the last one, which the next pass picks up.
void Display::run()
{
    const dsp::StopRequest stop = [this] { return threadShouldExit(); };
    while (! threadShouldExit())
    {
        // Returns early on notify and otherwise after 50 ms, so a new request is found by polling
        // even without a wake-up.
        wait (pollMs);
        if (threadShouldExit())
            break;

        dsp::ReverbSettings settings;
        juce::String key;
        {
            const qmfx::realtime::SpinLockGuard guard (lock);
            // Nothing new to measure. Leaving through continue also releases the guard.
            if (requestKey == analysedKey)
                continue;
            settings = request;
            key = requestKey;
        }

        // Runs on local copies with the lock free; holding it here would stall the message thread,
        // which takes the same lock for every point of the damping curve.
        auto result = dsp::analyseDecay (settings, analysisRate, stop);
        // An abandoned measurement is incomplete: it never stands for its design.
        if (threadShouldExit())
            break;

        {
            const qmfx::realtime::SpinLockGuard guard (lock);
            analysis = std::move (result);
            // Stores the key that was measured, not the current requestKey. If a newer request
            // came in meanwhile, the two differ and the loop measures again.
            analysedKey = key;
        }

        // Components may be touched only on the message thread. The lambda carries a copy of the
        // weak pointer, so a call that arrives after the display is gone finds null and does
        // nothing.
        juce::MessageManager::callAsync ([display = self]
        {
            if (auto* d = display.getComponent())
                d->repaint();
        });
    }
    // Must stay the last access to a member in this method, since the destructor proceeds as soon
    // as it sees the flag.
    loopEnded.store (true, std::memory_order_release);
}

juce::String Display::getAnalysedKey() const
{
    const qmfx::realtime::SpinLockGuard guard (lock);
    return analysedKey;
}

// Returns a copy, so the caller can read it while the worker replaces the original.
std::vector<double> Display::getAnalysis() const
{
    const qmfx::realtime::SpinLockGuard guard (lock);
    return analysis;
}

// Views below viewAll are panel numbers, shown alone; viewAll shows the three side by side.
// Out-of-range requests are held at the nearest view, and the result tells whether anything
// changed.
bool Display::setView (int newView)
{
    newView = juce::jlimit (0, viewAll, newView);
    if (newView == view)
        return false;
    view = newView;
    repaint();
    return true;
}

bool Display::setPoweredOn (bool on)
{
    if (on == poweredOn)
        return false;
    poweredOn = on;
    repaint();
    return true;
}

// Decay ratio at a frequency: from the measurement once it has its eight values, from the model
// formula until then. The stored key is not checked, so the previous design's measurement stays on
// screen until the new one replaces it.
double Display::dampingAt (double f) const
{
    const auto r = getAnalysis();
    if (r.size() == 8)
    {
        // Octaves above 63 Hz, where each measured value is one octave apart. At 189 Hz this is
        // 1.585, so the result lies 58.5 % of the way from r[1] to r[2].
        const double a = std::log2 (std::max (f, 1.0) / 63.0);
        if (a <= 0.0)
            return r[0];
        // Seven octaves up is 8064 Hz. Holding the last value from there also keeps i + 1 inside
        // the array below.
        if (a >= 7.0)
            return r[7];
        const auto i = (size_t) std::floor (a);
        return r[i] + (a - (double) i) * (r[i + 1] - r[i]);
    }
    return modelDecayRatio (f, displayRate, parameters[time], parameters[bassDecay], parameters[bassFreq],
                            parameters[trebleDecay], parameters[trebleFreq]);
}

//==============================================================================
juce::Rectangle<float> Display::panelBounds (int panel) const
{
    // The frame of a panel's plot in component pixels, leaving margins for the legends. Painting
    // and the handles both rely on it, so they move together.
    const float W = (float) getWidth(), H = (float) getHeight();
    if (view == viewAll)
    {
        const float column = (W - 40.0f) / 3.0f;
        const float k = panel == 0 || panel == 1 ? (float) panel : 2.0f;
        const float height = std::max (std::max (std::max (H - 36.0f, 0.0f) - 14.0f, 0.0f) - 14.0f, 0.0f);
        // With W = 1000 a column is 320 wide, and panel 1 starts at 374 with a width of 252. The
        // limits keep a small component from producing negative sizes.
        return { k * column + 54.0f, 32.0f, std::max (column - 68.0f, 0.0f), height };
    }
    if (panel == view)
        return { 52.0f, 16.0f, std::max (W - 104.0f, 0.0f) + 16.0f, std::max (std::max (H - 32.0f, 0.0f) - 14.0f, 0.0f) };
    // An empty rectangle is the sign that a panel is not shown; paint and hasPanel test for it.
    return {};
}

// Seconds across the time axis: the predelay plus the decay time with 15 % to spare. A predelay of
// 100 ms and a time of 2 s give 0.1 + 2.3 = 2.4 s. The minimum of 0.25 also lets valueToX divide
// by it.
double Display::timeSpan() const
{
    const double p = std::max ((double) parameters[predelay], 0.0) / 1000.0;
    const double span = p + 1.15 * (double) parameters[time];
    // A value that is not a number would leave the tick loop without an end.
    return std::isfinite (span) ? std::max (span, 0.25) : 0.25;
}

// The vertical scales run from 0 to 3 for decay ratio, -60 to 0 dB for the time panel and -27 to
// +15 dB for the EQ. On the last, 0 dB sits 27/42, about 64 %, of the way up.
float Display::valueToY (int panel, double v) const
{
    const auto r = panelBounds (panel);
    double n = 0.0;
    switch (panel)
    {
        case 0: n = v / 3.0; break;
        case 1: n = (v + 60.0) / 60.0; break;
        default: n = (v + 27.0) / 42.0; break;
    }
    // Values off the scale stop 5 % of the height beyond the frame, so extreme curves stay near
    // the panel.
    n = juce::jlimit (-0.05, 1.05, n);
    return (float) (r.getY() + r.getHeight() - n * r.getHeight());
}

// The inverse of valueToY inside the frame, but without a limit: a pointer beyond the frame gives
// a value off the scale, which setFromDrag brings back into the parameter's range.
double Display::yToValue (int panel, float y) const
{
    const auto r = panelBounds (panel);
    const double n = (double) (r.getY() + r.getHeight() - y) / std::max (r.getHeight(), 1.0f);
    switch (panel)
    {
        case 0: return 3.0 * n;
        case 1: return 60.0 * n - 60.0;
        default: return 42.0 * n - 27.0;
    }
}

// Time is linear; frequency is logarithmic over the three decades from 20 Hz to 20 kHz, so 200 Hz
// lies a third of the way across. Frequencies must be above 0, and nothing is limited to the
// frame.
float Display::valueToX (int panel, double v) const
{
    const auto r = panelBounds (panel);
    if (panel == 1)
        return (float) (r.getX() + r.getWidth() * v / timeSpan());
    return (float) (r.getX() + r.getWidth() * std::log (v / 20.0) / std::log (1000.0));
}

// The inverse of valueToX, held at the frame's edges: the middle of a frequency panel gives about
// 632 Hz, and a pointer left of it gives 20 Hz.
double Display::xToValue (int panel, float x) const
{
    const auto r = panelBounds (panel);
    const double n = juce::jlimit (0.0, 1.0, (double) (x - r.getX()) / std::max (r.getWidth(), 1.0f));
    if (panel == 1)
        return timeSpan() * n;
    return 20.0 * std::pow (1000.0, n);
}

int Display::panelOfHandle (int handle)
{
    return handle >= 0 && handle < numHandles ? handleSpecs[handle].panel : -1;
}

bool Display::hasPanel (int handle) const
{
    const int panel = panelOfHandle (handle);
    if (panel < 0)
        return false;
    const auto r = panelBounds (panel);
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f;
}

// Widens the step with the span to keep the number of grid lines moderate: a span of 2.4 s takes
// steps of 0.5 s, which makes five lines from 0 to 2 s.
double Display::timeTickStep (double span)
{
    if (span > 8.0)
        return 2.0;
    if (span > 4.0)
        return 1.0;
    if (span > 1.6)
        return 0.5;
    if (span > 0.6)
        return 0.1;
    return 0.05;
}

std::vector<Display::TimeTick> Display::timeTicks (bool compact) const
{
    // Both the lines and their legends come from here. The loop ends only because timeSpan is
    // finite and the step is above 0.
    const double T = timeSpan();
    const double u = timeTickStep (T);
    std::vector<TimeTick> ticks;
    // Ticks by index: multiples of u, so "every second tick" is exact.
    for (int k = 0;; ++k)
    {
        const double t = k * u;
        // The small allowance keeps a tick that falls on the end of the axis when rounding puts it
        // just past.
        if (t > T + 1e-9)
            break;
        TimeTick tick { t, valueToX (1, t), {} };
        // The compact layout keeps every line but labels only even ones: with steps of 0.5 s the
        // legends read 0, 1 and 2 s.
        if (! compact || k % 2 == 0)
        {
            if (u < 0.1)
                tick.legend = juce::String (juce::roundToInt (t * 1000.0)) + " ms";
            else if (u < 1.0)
                tick.legend = juce::String (t, 1) + " s";
            else
                tick.legend = juce::String (juce::roundToInt (t)) + " s";
        }
        ticks.push_back (tick);
    }
    return ticks;
}

//==============================================================================
juce::Point<float> Display::handlePosition (int handle) const
{
    // Predelay is held in milliseconds, while the time axis uses seconds.
    const double p = std::max ((double) parameters[predelay], 0.0) / 1000.0;
    const float floor = valueToY (1, -60.0);
    switch (handle)
    {
        case 0: return { valueToX (0, parameters[bassFreq]), valueToY (0, parameters[bassDecay]) };
        case 1: return { valueToX (0, parameters[trebleFreq]), valueToY (0, parameters[trebleDecay]) };
        case 2: return { valueToX (2, parameters[lowEqFreq]), valueToY (2, parameters[lowEqGain]) };
        case 3: return { valueToX (2, parameters[highEqFreq]), valueToY (2, parameters[highEqGain]) };
        // Raised 8 px from the floor, which keeps it apart from the decay handle when the time is
        // short.
        case 4: return { valueToX (1, p), floor - 8.0f };
        // The decay handle marks where a tail starting at 0 dB after the predelay would reach -60
        // dB.
        case 5: return { valueToX (1, p + parameters[time]), floor };
        // At -40 dB or less the handle drops to the floor, matching drawReverbContents, which then
        // draws no bars.
        case 6: return { valueToX (1, 0.0), parameters[early] <= -40.0f ? floor : valueToY (1, parameters[early]) };
        // The 18 px offset separates this handle from the early one, which would share its x at a
        // predelay of 0.
        case 7: return { valueToX (1, p) + 18.0f, parameters[tail] <= -40.0f ? floor : valueToY (1, parameters[tail]) };
        default: return {};
    }
}

// Finds the nearest handle strictly within reach, or -1. On equal distances the lower index wins,
// because only a smaller distance replaces the best so far.
int Display::handleAt (juce::Point<float> point) const
{
    int best = -1;
    float bestDistance = handleReach;
    for (int h = 0; h < numHandles; ++h)
    {
        // A hidden panel has empty bounds, which would gather its handles near the component's top
        // left corner and let them catch the mouse there.
        if (! hasPanel (h))
            continue;
        const float d = handlePosition (h).getDistanceFrom (point);
        if (d < bestDistance)
        {
            best = h;
            bestDistance = d;
        }
    }
    return best;
}

// Null stands for a bad handle index, an axis without a parameter, or an id the tree does not
// know; callers skip the axis in each case.
juce::RangedAudioParameter* Display::xParameter (int handle) const
{
    if (handle < 0 || handle >= numHandles || handleSpecs[handle].xId == nullptr)
        return nullptr;
    return tree.getParameter (handleSpecs[handle].xId);
}

juce::RangedAudioParameter* Display::yParameter (int handle) const
{
    if (handle < 0 || handle >= numHandles || handleSpecs[handle].yId == nullptr)
        return nullptr;
    return tree.getParameter (handleSpecs[handle].yId);
}

// Converts a pointer position into the parameter's own unit. The time axis depends on predelay and
// time, so dragging either of those rescales the axis, and the same x can mean another value on
// the next event.
double Display::dragValueX (int handle, float x) const
{
    const int panel = panelOfHandle (handle);
    double v = xToValue (panel, x);
    // The axis is in seconds, the predelay parameter in milliseconds.
    if (handle == 4)
        v *= 1000.0;
    else if (handle == 5)
        v = std::max (v - std::max ((double) parameters[predelay], 0.0) / 1000.0, 0.1);
    return v;
}

double Display::dragValueY (int handle, float y) const
{
    return yToValue (panelOfHandle (handle), y);
}

void Display::showHandleBubble (int handle)
{
    juce::String text;
    if (auto* x = xParameter (handle))
        text << x->getName (32) << " " << x->getCurrentValueAsText();
    if (auto* y = yParameter (handle))
    {
        if (text.isNotEmpty())
            text << "  ";
        text << y->getName (32) << " " << y->getCurrentValueAsText();
    }
    const auto at = handlePosition (handle);
    // The bubble is shared between controls. Taking ownership here goes with the hideFor (this)
    // calls elsewhere.
    bubble.setOwner (this);
    // Placed 24 px above the handle, in the parent's coordinates, hence the added component
    // position.
    bubble.show (text, { (float) getX() + at.x, (float) getY() + at.y - 24.0f });
}

void Display::setFromDrag (juce::RangedAudioParameter* parameter, double plainValue)
{
    if (parameter == nullptr)
        return;
    // The value is brought to a legal one in plain units first and only then normalised, since the
    // host call expects 0..1.
    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) plainValue)));
}

void Display::mouseMove (const juce::MouseEvent& e)
{
    const int h = handleAt (e.position);
    // Repaints only when another handle lights up, not on every pixel of movement.
    if (h != hoveredHandle)
    {
        hoveredHandle = h;
        repaint();
    }
    if (h < 0)
        bubble.hideFor (this);
    else
        showHandleBubble (h);
}

void Display::mouseExit (const juce::MouseEvent&)
{
    hoveredHandle = -1;
    // Leaving straight from a handle would otherwise leave its value on screen.
    if (draggedHandle < 0)
        bubble.hideFor (this);
    repaint();
}

// Opens a host gesture for each axis of the handle. Each must be closed once, by mouseUp or by the
// destructor if the display closes mid-drag. A press away from the handles leaves -1, which makes
// the later drag events do nothing.
void Display::mouseDown (const juce::MouseEvent& e)
{
    draggedHandle = handleAt (e.position);
    if (draggedHandle < 0)
        return;
    if (auto* x = xParameter (draggedHandle))
        x->beginChangeGesture();
    if (auto* y = yParameter (draggedHandle))
        y->beginChangeGesture();
    showHandleBubble (draggedHandle);
    repaint();
}

void Display::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedHandle < 0)
        return;
    if (auto* x = xParameter (draggedHandle))
        setFromDrag (x, dragValueX (draggedHandle, e.position.x));
    if (auto* y = yParameter (draggedHandle))
        setFromDrag (y, dragValueY (draggedHandle, e.position.y));
    // Needed before the bubble and the repaint, since handle positions come from the stored copy.
    // It also hides the change from tick, so the repaint below cannot be left to it.
    refresh();
    showHandleBubble (draggedHandle);
    repaint();
}

void Display::mouseUp (const juce::MouseEvent&)
{
    if (draggedHandle >= 0)
    {
        if (auto* x = xParameter (draggedHandle))
            x->endChangeGesture();
        if (auto* y = yParameter (draggedHandle))
            y->endChangeGesture();
    }
    // Cleared only after the gestures are closed, because the parameter lookups above need the
    // index.
    draggedHandle = -1;
    bubble.hideFor (this);
    repaint();
}

//==============================================================================
void Display::resized()
{
    // The cached screen was drawn for the old size.
    background.invalidate();
}

void Display::drawBackground (juce::Graphics& g) const
{
    const float W = (float) getWidth(), H = (float) getHeight();
    juce::Path R;
    R.addRoundedRectangle (0.0f, 0.0f, W, H, 12.0f);
    g.reduceClipRegion (R);

    // Switched off, the screen is one flat colour without gradients or glow.
    if (! poweredOn)
    {
        g.setColour (juce::Colour (colours::screenOff));
        g.fillAll();
        return;
    }

    juce::ColourGradient body (juce::Colour (colours::centre), 0.5f * W, 0.4f * H, juce::Colour (colours::edge), 0.0f, H, true);
    body.addColour (0.55, juce::Colour (colours::middle));
    g.setGradientFill (body);
    g.fillAll();

    g.setGradientFill (juce::ColourGradient (withAlphaByte (colours::glow, 0x42), 0.5f * W, 0.35f * H,
                                             withAlphaByte (colours::glow, 0), 0.92f * W, 0.35f * H, true));
    g.fillAll();

    // Fourteen nested outlines fade inwards to form the rim glow: the first has alpha 0.06, the
    // eighth about 0.021. The corner radius shrinks with the inset so the corners stay roughly
    // parallel.
    for (int i = 0; i < 14; ++i)
    {
        const double a = 0.06 * std::pow (1.0 - i / 14.0, 1.5);
        const float d = 0.75f * (float) i + 0.8f;
        g.setColour (withAlpha (colours::glow, a));
        g.drawRoundedRectangle (d, d, std::max (W - 2.0f * d, 0.0f), std::max (H - 2.0f * d, 0.0f), 12.0f - 0.25f * (float) i, 1.0f);
    }
}

void Display::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    juce::Path R;
    R.addRoundedRectangle (0.0f, 0.0f, W, H, 12.0f);

    {
        // The clip ends with this scope, so the border stroked afterwards along the same outline
        // keeps its full width instead of losing the outer half.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (R);

        // The screen and its glow are costly and change only with size, scale and power.
        if (backgroundPowered != poweredOn)
        {
            // The draw call below receives the size but not the power state, so a power change has
            // to discard the cached image by hand.
            background.invalidate();
            backgroundPowered = poweredOn;
        }
        background.draw (g, W, H, [this] (juce::Graphics& screen, float) { drawBackground (screen); });

        if (poweredOn)
            for (int panel = 0; panel < 3; ++panel)
            {
                const auto r = panelBounds (panel);
                if (! r.isEmpty())
                    drawPanel (g, panel, r, view == viewAll);
            }

        // The glass sheen goes over the panels as well, so it is drawn after them and is not part
        // of the cached background.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x21ffffff), 0.0f, 0.0f,
                                                 juce::Colour (0x00ffffff), 0.45f * W, 0.8f * H, false));
        g.fillAll();
    }

    g.setColour (juce::Colour (0xcc000000));
    g.strokePath (R, juce::PathStrokeType (1.2f));
}

// Layers one panel from back to front: grid and legends, frame, title, contents, then handles.
// Only the contents are clipped, so a handle on the edge of the frame is drawn whole.
void Display::drawPanel (juce::Graphics& g, int panel, juce::Rectangle<float> r, bool compact) const
{
    const float left = r.getX(), top = r.getY(), width = r.getWidth(), height = r.getHeight();
    const juce::Colour legend (colours::legend);
    const auto vertical = [&] (float x, int alpha)
    {
        g.setColour (withAlphaByte (colours::grid, alpha));
        g.fillRect (juce::Rectangle<float> (x - 0.35f, top, 0.7f, height));
    };
    const auto horizontal = [&] (float y, int alpha)
    {
        g.setColour (withAlphaByte (colours::grid, alpha));
        g.fillRect (juce::Rectangle<float> (left, y - 0.35f, width, 0.7f));
    };

    if (panel == 1)
    {
        for (const auto& tick : timeTicks (compact))
        {
            vertical (tick.x, 0x2e);
            // Legends near either end are pulled 14 px inside the frame, while their grid lines
            // stay at the true position.
            if (tick.legend.isNotEmpty())
                drawEngravedText (g, tick.legend, juce::jlimit (left + 14.0f, left + width - 14.0f, tick.x),
                                  top + height + 11.0f, 16.7f, legend, 0.02f);
        }
        for (const int n : { 0, -20, -40, -60 })
        {
            const float y = valueToY (1, n);
            horizontal (y, 0x2e);
            drawEngravedText (g, juce::String (n), left - 16.0f, y, 16.7f, legend, 0.0f);
        }
    }
    else
    {
        double decade = 10.0;
        // Walks 1 to 9 times each power of ten and keeps what lies between 20 Hz and 20 kHz. The
        // decade lines at 100 Hz, 1 kHz and 10 kHz are drawn stronger.
        for (int e = 1; e <= 4; ++e, decade *= 10.0)
            for (int j = 1; j <= 9; ++j)
            {
                const double f = j * decade;
                if (f >= 20.0 && f <= 20000.0)
                    vertical (valueToX (panel, f), j == 1 ? 0x3d : 0x14);
            }
        const std::pair<double, const char*> frequencyLegends[] { { 50.0, "50" }, { 200.0, "200" }, { 1000.0, "1k" },
                                                                   { 5000.0, "5k" }, { 20000.0, "20k" } };
        for (const auto& [f, text] : frequencyLegends)
            drawEngravedText (g, text, juce::jlimit (left + 10.0f, left + width - 10.0f, valueToX (panel, f)),
                              top + height + 11.0f, 16.7f, legend, 0.02f);

        if (panel == 2)
        {
            const std::pair<double, const char*> gains[] { { 12.0, "+12" }, { 0.0, "0" }, { -12.0, "-12" }, { -24.0, "-24" } };
            for (const auto& [db, text] : gains)
            {
                const float y = valueToY (2, db);
                // The line of no change stands out: 0 dB here, a ratio of 1 in the damping panel.
                horizontal (y, db == 0.0 ? 0x57 : 0x24);
                drawEngravedText (g, text, left - 16.0f, y, 16.7f, legend, 0.0f);
            }
        }
        else
        {
            for (const double ratio : { 0.5, 1.0, 2.0, 3.0 })
            {
                const float y = valueToY (0, ratio);
                horizontal (y, ratio == 1.0 ? 0x57 : 0x24);
                drawEngravedText (g, juce::String (ratio, 1) + "x", left - 18.0f, y, 16.7f, legend, 0.0f);
            }
        }
    }

    g.setColour (withAlphaByte (colours::grid, 0x59));
    g.drawRect (r, 0.7f);

    static const char* const titles[] { "DAMPING", "REVERB", "EQ" };
    drawEngravedText (g, titles[juce::jlimit (0, 2, panel)], left + width - 34.0f, top + 10.0f, 18.1f, legend, 0.16f);

    {
        juce::Graphics::ScopedSaveState state (g);
        // Two pixels of slack keep strokes along the frame whole, while points that valueToY
        // places further out are cut off.
        g.reduceClipRegion (roundedRect (left - 2.0f, top - 2.0f, std::max (width + 4.0f, 0.0f), std::max (height + 4.0f, 0.0f)));
        if (panel == 1)
            drawReverbContents (g, r);
        else
            drawFrequencyContents (g, panel, r);
    }

    const float radius = compact ? 5.2f : 6.0f;
    for (int h = 0; h < numHandles; ++h)
        if (panelOfHandle (h) == panel)
            drawHandle (g, handlePosition (h), radius, h == hoveredHandle, h == draggedHandle);
}

// Draws early taps as bars, the tail as a filled decay shape, and the predelay as a dotted line.
// Bars are placed from time 0, but the tail starts after the predelay.
void Display::drawReverbContents (juce::Graphics& g, juce::Rectangle<float> r) const
{
    const float left = r.getX(), top = r.getY(), width = r.getWidth();
    const float B = valueToY (1, -60.0);
    const double T = timeSpan();
    const double p = std::max ((double) parameters[predelay], 0.0) / 1000.0;
    const double earlyDb = parameters[early], tailDb = parameters[tail], t60 = parameters[time];

    if (earlyDb > -40.0)
    {
        // One bar per 2 px: a tap that lands within 2 px of the previous bar raises it instead.
        std::vector<juce::Point<float>> bars;
        for (const auto& [ms, level] : erTaps)
        {
            // The floor of 1e-4 keeps a zero level out of the logarithm. A level of 0.5 with the
            // early parameter at -6 dB gives about -12 dB; anything under -60 dB would lie below
            // the floor and is skipped.
            const double L = 20.0 * std::log10 (std::max (level, 1e-4)) + earlyDb;
            if (L < -60.0 || ms / 1000.0 > T)
                continue;
            const float x = valueToX (1, ms / 1000.0), y = valueToY (1, L);
            // The merged bar keeps the x of its first tap and takes the smaller y, which is the
            // higher level. Taps are expected in rising time order: one lying left of the last bar
            // would merge into it too.
            if (! bars.empty() && x - bars.back().x < 2.0f)
                bars.back().y = std::min (bars.back().y, y);
            else
                bars.push_back ({ x, y });
        }

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (roundedRect (left - 2.0f, top - 2.0f, width + 4.0f, B - top + 2.0f));
        // One shadow under all bars: a blurred shadow per bar costs a mask each, and up to a few
        // hundred bars made this panel the slowest part of the paint.
        juce::Path all;
        for (const auto& bar : bars)
            all.addRectangle (bar.x - 0.75f, bar.y, 1.5f, B - bar.y);
        qmfx::ui::drawPathShadow (g, all, 0.0f, 1.0f, 2.0f, 0.32f);
        for (const auto& bar : bars)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (colours::barTop), 0.0f, bar.y,
                                                     juce::Colour (colours::barBottom), 0.0f, B, false));
            g.fillRect (juce::Rectangle<float> (bar.x - 0.75f, bar.y, 1.5f, B - bar.y));
        }
    }

    if (tailDb > -40.0)
    {
        juce::Path outline;
        outline.startNewSubPath (valueToX (1, p), B);
        outline.lineTo (valueToX (1, p), valueToY (1, tailDb));
        if (shapingRate <= 0.0)
        {
            // A decay of 60 dB per t60 reaches the floor sooner when it starts lower: from -12 dB
            // with a t60 of 2 s it takes 48 x 2 / 60 = 1.6 s.
            outline.lineTo (valueToX (1, p + (tailDb + 60.0) * t60 / 60.0), B);
        }
        else
        {
            // With shaping, the tail first falls at its normal rate s in dB per second, then at s
            // + shapingRate once the hold is over. For a t60 of 2 s, a start at 0 dB, a hold of
            // 0.5 s and a rate of 15, it falls at 30 to -15 dB, then at 45 and meets the floor 1 s
            // later.
            const double s = 60.0 / t60;
            const double h = std::min (t60, shapingHold);
            const double e = tailDb - h * s;
            outline.lineTo (valueToX (1, p + h), valueToY (1, e));
            outline.lineTo (valueToX (1, p + h + (e + 60.0) / (s + shapingRate)), B);
        }
        // The fill needs a closed shape, but the outline stays open so that no line is stroked
        // along the floor.
        auto area = outline;
        area.closeSubPath();
        drawTrace (g, area, outline, valueToY (1, tailDb), B);
    }

    g.setColour (withAlphaByte (colours::line, 0xc7));
    const float px = valueToX (1, p) - 0.5f;
    for (float y = top; y < B; y += 4.0f)
        g.fillRect (juce::Rectangle<float> (px, y - 0.5f, 1.0f, 1.0f));
}

void Display::drawFrequencyContents (juce::Graphics& g, int panel, juce::Rectangle<float> r) const
{
    const float left = r.getX(), top = r.getY(), width = r.getWidth(), height = r.getHeight();
    const float bottom = top + height;
    juce::Path curve;
    float highest = bottom;
    for (int i = 0; i < curvePoints; ++i)
    {
        // Equal steps in log frequency match the axis, so the points are evenly spaced in x; index
        // 80 is about 632 Hz.
        const double f = 20.0 * std::pow (1000.0, i / 160.0);
        const double value = panel == 0 ? dampingAt (f) : eqResponseDb (*this, f);
        const juce::Point<float> point (valueToX (panel, f), valueToY (panel, value));
        // Smaller y is higher on screen. The peak is where the fill gradient of the damping trace
        // begins.
        highest = std::min (highest, point.y);
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    if (panel == 0)
    {
        auto area = curve;
        // Runs down to both bottom corners to close the area; the curve itself stays open for the
        // outline.
        area.lineTo (left + width, bottom);
        area.lineTo (left, bottom);
        area.closeSubPath();
        drawTrace (g, area, curve, highest, bottom);
        return;
    }

    // The EQ curve can lie on either side of 0 dB, so it is drawn as a line without a fill:
    // shadow, thick stroke, then a thin highlight shifted up by 0.55 px.
    qmfx::ui::drawPathShadow (g, strokedCurve (curve, 2.6f), 0.0f, 1.6f, 2.7f, 0.4f);
    g.setColour (juce::Colour (colours::traceTop));
    g.strokePath (curve, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (withAlphaByte (colours::line, 0xf2));
    g.strokePath (curve, juce::PathStrokeType (0.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (0.0f, -0.55f));
}

//==============================================================================
double shelfMagnitude (std::complex<double> z, const dsp::FirstOrderSection& s)
{
    // Here z is the one-sample delay term, the inverse of the usual z, so it multiplies b1 and a1
    // directly.
    return std::abs ((s.b0 + s.b1 * z) / (1.0 + s.a1 * z));
}

// The combined response of both shelves in dB. They act one after the other, so their magnitudes
// multiply and their decibels add.
double eqResponseDb (const Display& display, double f)
{
    const auto& v = display.getParameters();
    // A point on the unit circle for frequency f: 12 kHz at the 48 kHz display rate is a quarter
    // turn, giving -i.
    const auto z = std::polar (1.0, -2.0 * pi * f / displayRate);
    double db = 0.0;
    // A shelf with no gain is flat, so its coefficients are not computed.
    if (std::abs (v[Display::lowEqGain]) > 1e-9)
        db += 20.0 * std::log10 (shelfMagnitude (z, dsp::shelfCoefficients (true, v[Display::lowEqFreq], v[Display::lowEqGain], displayRate)));
    if (std::abs (v[Display::highEqGain]) > 1e-9)
        db += 20.0 * std::log10 (shelfMagnitude (z, dsp::shelfCoefficients (false, v[Display::highEqFreq], v[Display::highEqGain], displayRate)));
    return db;
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, float x, float y, float height,
                       juce::Colour colour, float kerning)
{
    // A light copy just below and a dark one just above make the letters look cut in. The real
    // text has to come last to cover both.
    qmfx::ui::drawCentredText (g, text, x, y + 0.65f, height, juce::Colour (0x78ecfcff), kerning);
    qmfx::ui::drawCentredText (g, text, x, y - 0.4f, height, juce::Colour (0x3c28000a), kerning);
    qmfx::ui::drawCentredText (g, text, x, y, height, colour, kerning);
}

// Expects a closed area for the fill and the open outline of the same shape for the strokes. topY
// and bottomY only place the gradient.
void drawTrace (juce::Graphics& g, const juce::Path& area, const juce::Path& outline, float topY, float bottomY)
{
    qmfx::ui::drawPathShadow (g, area, 0.0f, 1.8f, 3.7f, 0.4f);

    g.setGradientFill (juce::ColourGradient (withAlphaByte (colours::traceTop, 0xfa), 0.0f, topY,
                                             withAlphaByte (colours::traceBottom, 0xf5), 0.0f, bottomY, false));
    g.fillPath (area);

    const juce::PathStrokeType thin (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    {
        juce::Graphics::ScopedSaveState state (g);
        // Keeps the sheen inside the filled shape; its strokes would otherwise spill over the
        // edge.
        g.reduceClipRegion (area);
        // Eleven copies of the outline step down by 0.5 px to a depth of 5 px, fading from an
        // alpha of 0.07 to about 0.008.
        for (int i = 0; i <= 10; ++i)
        {
            const double d = 0.5 * i;
            g.setColour (juce::Colour (colours::sheen).withAlpha ((float) (0.07 * std::exp (-d * d / 11.5))));
            g.strokePath (outline, thin, juce::AffineTransform::translation (0.0f, (float) d));
        }
    }

    g.setColour (juce::Colour (colours::line));
    g.strokePath (outline, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawHandle (juce::Graphics& g, juce::Point<float> c, float r, bool hovered, bool dragged)
{
    juce::Path circle;
    circle.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    juce::Path ring;
    juce::PathStrokeType (hovered || dragged ? 1.9f : 1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (ring, circle);

    qmfx::ui::drawPathShadow (g, ring, 0.0f, 1.2f, 2.0f, 0.55f);

    // The centre is filled only during a drag; otherwise the curve stays visible through the ring.
    if (dragged)
    {
        g.setColour (withAlphaByte (colours::traceTop, 0xeb));
        g.fillPath (circle);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (colours::ringLight), c.x - r, c.y - r,
                                             juce::Colour (colours::ringDark), c.x + r, c.y + r, false));
    g.fillPath (ring);

    // The cross stops 2.2 px short of the radius to stay clear of the ring: a radius of 5.2 leaves
    // arms of 3 px.
    const float arm = r - 2.2f;
    g.setColour (juce::Colour (0xe6ffffff));
    g.drawLine (c.x - arm, c.y, c.x + arm, c.y, 0.9f);
    g.drawLine (c.x, c.y - arm, c.x, c.y + arm, 0.9f);
}
} // namespace vessarin::ui
