#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Renders components to PNG so a person can look at them. Editors and widgets are registered by
    name (a `Registration` object in a source file compiled into qm_render) and created fresh for
    each render. */
namespace qmrender
{
using Factory = std::function<std::unique_ptr<juce::Component>()>;

/** Adds (or replaces) a named item. */
void registerItem (const juce::String& name, Factory factory);

/** Registers an item during static initialisation of the file that holds it. */
struct Registration
{
    Registration (const char* name, Factory factory);
};

juce::StringArray itemNames();

/** A new component of the named item, sized by its own constructor; null for an unknown name. */
std::unique_ptr<juce::Component> createItem (const juce::String& name);

/** The component and its children painted into an ARGB image of its size × scale, with the
    graphics context at that physical pixel scale. */
juce::Image renderComponent (juce::Component& component, float scale);

/** Writes the image as PNG, replacing the file. False when it cannot be written. */
bool writePng (const juce::Image& image, const juce::File& file);
} // namespace qmrender
