#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bressik::ui
{
/** The 14-segment pattern of a character (upper-cased first); 0 for characters without one. */
int segmentMask (juce::juce_wchar character) noexcept;

/** A layout point (u across, v down) of a cell, leaning forward by 6 % of its height. */
juce::Point<float> segmentPoint (juce::Rectangle<float> innerBox, float u, float v) noexcept;

/** One slanted 14-segment character with its decimal point in a cell. */
void drawSegmentGlyph (juce::Graphics& g, juce::juce_wchar character, juce::Rectangle<float> cell, bool powered, bool decimalPoint, float gap);

/** The glass area inside a display's bounds. */
juce::Rectangle<float> ledGlassArea (juce::Rectangle<float> bounds) noexcept;

/** One decoded cell of a digit row: the character and whether its decimal point is lit. */
struct DigitCell
{
    juce::juce_wchar character = ' ';
    bool point = false;
};

/** The five cells a row shows for a text: full stops become the point of the character before
    them, the text is right-aligned and only its last five characters show. */
std::array<DigitCell, 5> digitCells (const juce::String& text);

/** The display's cell geometry: five cells of width c with gaps f, ending one gap before the
    row's right edge. */
struct DigitRowGeometry
{
    float gap, cellWidth, firstX;
};
DigitRowGeometry digitRowGeometry (juce::Rectangle<float> row) noexcept;

/** The amber LED readout of the delay: one large row, or two rows with labels, and the MS, NOTE
    and BPM lamps. The editor writes its state each frame; it repaints only on a change. */
class LedDisplay : public juce::Component
{
public:
    LedDisplay();

    void setTexts (const juce::String& main, const juce::String& second, const juce::String& mainLabelText,
                   const juce::String& secondLabelText);
    void setModeLamps (bool ms, bool note, bool bpm);
    void setPowered (bool on);

    void paint (juce::Graphics& g) override;
    void drawDigitRow (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> row) const;

    /** Width of five cells and four gaps for a row height and an available width. */
    static float digitRowWidth (float h, float w) noexcept;

    /** The rows and the lamp centres this display lays out at its size (tests, drawing). */
    struct Layout
    {
        juce::Rectangle<float> glass, singleRow, firstRow, secondRow;
        float lampX;
        float lampY[3];
    };
    Layout layout() const noexcept;

    juce::String mainText, secondText, mainLabel, secondLabel;
    bool msLamp = false, noteLamp = true, bpmLamp = false;
    bool powered = true;
};
} // namespace bressik::ui
