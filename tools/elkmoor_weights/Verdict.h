#pragma once

#include "effects/elkmoor/dsp/ScoreNetwork.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace elkmoor::weights
{
/** A labelled stretch of a 44100 Hz recording, as any generator or source describes it. */
struct LabelledSpan
{
    enum class What
    {
        speech,
        breath,
        other // pauses, the room, silence
    };
    int64_t start = 0, end = 0; // samples, end exclusive
    What what = What::other;
    std::string kind; // for breaths: what kind ("mouth", "nose", "dark" ...), reported apart;
                      // for speech: wordEndingKind on a word's last consonant
};

/** The kind of a speech span that is a word's last, unvoiced consonant. */
constexpr const char* wordEndingKind = "ending";

/** What a listener hears when the engine at its default settings (or the given breath threshold)
    runs over a recording: each breath's drop, speech cut, and room noise that is touched. */
struct Verdict
{
    struct Breaths
    {
        int count = 0, lowered = 0; // lowered: its energy came down by more than 10 dB
    };
    std::map<std::string, Breaths> breaths;
    double seconds = 0.0;
    double speechCutSeconds = 0.0; // 10 ms windows of speech above -50 dBFS cut by more than 6 dB
    double otherCutSeconds = 0.0;  // 10 ms windows of pauses and room above -80 dBFS cut by more than 6 dB
    double endingSeconds = 0.0;    // 10 ms windows of words' last consonants above -45 dBFS
    double endingCutSeconds = 0.0; // those of them cut by more than 6 dB

    int breathCount() const;
    int breathsLowered() const;
    double loweredShare (const std::string& kind) const;
    double speechCutPerMinute() const { return seconds > 0.0 ? speechCutSeconds * 60.0 / seconds : 0.0; }
    std::string summary() const;
};

/** Runs the engine over the recording (44100 Hz) and judges its output against the labels. */
Verdict judge (const std::vector<float>& samples, const std::vector<LabelledSpan>& spans, const dsp::ScoreWeights& w);
} // namespace elkmoor::weights
