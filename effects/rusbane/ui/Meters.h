#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The click remover's two meters, passive displays fed by the editor's frame; a click on either
    calls onClick (the editor resets its output peak holds). */
namespace rusbane::ui
{
/** The round "CLICKS" meter: a needle over -30..0 dB of the loudest removed sample. */
class NeedleMeter : public juce::Component
{
public:
    explicit NeedleMeter (float faceSize);
    ~NeedleMeter() override;

    std::function<void()> onClick;
    const float faceSize;
    float level = -100.0f; // dB
    bool lit = true;

    /** Stores and repaints when the level moved by more than 0.01 dB or lit changed. */
    void setLevel (float levelDb, bool isLit);
    /** Needle angle of a level: -0.9226646 (rest, at and below -30 dB) to +0.8726645 (0 dB and up). */
    static float needleAngle (float levelDb) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** How often the face was rendered (tests: a power switch renders it once). */
    int faceRenders() const noexcept { return renders; }

private:
    void renderFace (juce::Graphics& g);
    qmfx::ui::ArtworkCache face;
    bool faceLit = true;
    int renders = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeedleMeter)
};

/** The output meter: per channel a 20-segment bar (segment j lit from -39 + 2 j dBFS, as counted
    by the editor) under a readout of the held peak. */
class OutBars : public juce::Component
{
public:
    explicit OutBars (int channelMode);
    ~OutBars() override;

    std::function<void()> onClick;
    const int channels;
    float level[2] = { -150.0f, -150.0f };
    float hold[2] = { -150.0f, -150.0f };
    int litCount[2] = { 0, 0 };
    bool lit = true;

    static constexpr int segments = 20;
    /** Lit segments for a level: the count of j in 0..19 with level >= 2 j - 39. */
    static int segmentsFor (float levelDb) noexcept;
    /** The readout: "--" when unlit or below -60, else one decimal. */
    static juce::String readoutText (float holdDb, bool isLit);
    /** Red from -0.05 dBFS up, else amber; unlit a faint brown. */
    static juce::Colour readoutColour (float holdDb, bool isLit);

    /** Stores the levels, holds and lit counts; repaints when a count changed, a hold moved by
        more than 0.05 dB or lit changed. */
    void setLevels (const float* levels, const float* holds, const int* counts, bool isLit);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutBars)
};
} // namespace rusbane::ui
