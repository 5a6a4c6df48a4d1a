#pragma once

#include "VoiceCorpus.h"
#include "effects/elkmoor/dsp/ScoreNetwork.h"

#include <array>
#include <vector>

namespace elkmoor::weights
{
/** Score-network inputs of every scored frame of a signal, as the engine's own front end measures
    them, with the frame's label (breath or not) from the synthesis timeline. */
struct FrameSet
{
    std::vector<std::array<double, dsp::featureCount>> features;
    std::vector<bool> breath;

    void append (const FrameSet& other);
};

/** Runs the front end over a 44100 Hz signal; labels[t] says whether sample t is breath (empty:
    nothing is). The frame's label is that of its centre sample. */
FrameSet measureFrames (const std::vector<float>& samples, const std::vector<bool>& labels);

/** measureFrames on a corpus, labelled from its timeline. */
FrameSet measureCorpus (const corpus::Corpus& c);
} // namespace elkmoor::weights
