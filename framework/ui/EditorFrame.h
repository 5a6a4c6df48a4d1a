#pragma once

#include "framework/ui/EditorSizer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qmfx::ui
{
/** The resized body of the products' scaled editors: the sizer takes the new size, then the
    content component (the whole design) gets a uniform scale of editor width / design width. */
void scaleContentToEditor (EditorSizer& sizer, const juce::Component& editor, juce::Component& content, int designWidth);

/** The paint body of the products' editors: the whole editor in its background colour. */
void fillEditorBackground (juce::Graphics& g, juce::Colour background);
} // namespace qmfx::ui
