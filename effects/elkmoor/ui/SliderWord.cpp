/*
 * Paints a fixed word, with a light copy offset right and down under the dark one for an engraved
 * look; setHidden() only stores a flag, so the caller must repaint for it to show.
 */
#include "effects/elkmoor/ui/SliderWord.h"

#include "framework/ui/FamilyFont.h"

namespace elkmoor::ui
{
SliderWord::SliderWord()
{
    setInterceptsMouseClicks (false, false);
}

void SliderWord::paint (juce::Graphics& g)
{
    if (hidden)
        return;
    const float x = (float) getWidth() / 2.0f, y = (float) getHeight() / 2.0f;
    qmfx::ui::drawCentredText (g, "THRESHOLD", x + 0.5f, y + 0.8f, 12.0f, juce::Colour (0xbff6ead0), 0.1f);
    qmfx::ui::drawCentredText (g, "THRESHOLD", x, y, 12.0f, juce::Colour (0xff5a3f26), 0.1f);
}
} // namespace elkmoor::ui
