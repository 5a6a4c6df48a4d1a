#pragma once

#include "TakeSynth.h"
#include "Verdict.h"
#include "VoiceCorpus.h"
#include "effects/elkmoor/dsp/ScoreNetwork.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace elkmoor::weights
{
/** Score-network inputs of every scored frame of one or more recordings, as the engine's own front
    end measures them, with the frame's label (breath or not) from the synthesis timeline.

    The fit judges what the engine decides on: the 11-frame smoothed score (so it needs to know
    where each recording's frames begin) and the calibrated score of a region's first 130 sound
    frames (so it keeps the labelled stretches, each frame's 20 ms level and whether it is voiced). */
struct FrameSet
{
    std::vector<std::array<double, dsp::featureCount>> features;
    std::vector<bool> breath;
    std::vector<double> level20Db;
    std::vector<bool> voiced;
    std::vector<size_t> recordingStarts; // first frame of each recording, ascending
    /** The kind of each breath frame (plain for every other frame), so that kinds can weigh apart. */
    std::vector<corpus::BreathKind> breathKind;
    /** Frames of a steady floor heard alone (a room, silence): a fit can hold them well under the
        breathy threshold, not only under it. */
    std::vector<bool> steadyFloor;

    /** A labelled stretch [first, end) of frames that the engine would score as one region. */
    struct Stretch
    {
        size_t first = 0, end = 0;
        bool breath = false;
        corpus::BreathKind kind = corpus::BreathKind::plain;
    };
    std::vector<Stretch> stretches;

    void append (const FrameSet& other);
    /** Marks every frame as a steady floor heard alone. */
    FrameSet& asSteadyFloor();
};

/** The first analysis frame whose centre 128k + 64 is at or after the sample (0 before it). */
int64_t firstFrameFrom (int64_t sample) noexcept;

/** Runs the front end over a 44100 Hz signal; labels[t] says whether sample t is breath (empty:
    nothing is). The frame's label is that of its centre sample. With no stretches given, the
    recording is cut into not-breath stretches of 130 frames (a room or a tone heard alone). */
FrameSet measureFrames (const std::vector<float>& samples, const std::vector<bool>& labels);

/** measureFrames on a corpus, labelled from its timeline, each breath and pause a stretch. */
FrameSet measureCorpus (const corpus::Corpus& c);

/** The same on a recording labelled by spans, as any source describes it. Breath kinds "mouth" and
    "nose" keep their kind, "dark" and "tilted" (-9 to -12 dB per octave) count as dark. */
FrameSet measureSpans (const std::vector<float>& samples, const std::vector<LabelledSpan>& spans);

/** A corpus's timeline as labelled spans (breath kinds "mouth", "nose", "dark"; the plain
    corpus's breaths "breath"). */
std::vector<LabelledSpan> spansOf (const corpus::Corpus& c);

/** The independent synthesiser's take (tools/elkmoor_takes) as labelled spans (breath kinds "mouth",
    "nose" and "tilted"). */
std::vector<LabelledSpan> spansOf (const takes::Take& take);
} // namespace elkmoor::weights
