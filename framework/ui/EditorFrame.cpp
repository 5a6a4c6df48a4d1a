/*
 * Fits a design of fixed size to the editor's width; the sizer goes first because its snapshot
 * needs the content's old transform.
 */
#include "framework/ui/EditorFrame.h"

namespace qmfx::ui
{
void scaleContentToEditor (EditorSizer& sizer, const juce::Component& editor, juce::Component& content, int designWidth)
{
    sizer.editorResized();
    const float scale = (float) editor.getWidth() / (float) designWidth;
    content.setTransform (juce::AffineTransform::scale (scale));
}

void fillEditorBackground (juce::Graphics& g, juce::Colour background) { g.fillAll (background); }
} // namespace qmfx::ui
