/*
 * Keeps a map from names to factories and turns the components they make into pictures.
 * Registration objects fill the map during static initialisation. After that a caller takes a name
 * from itemNames, gets a fresh component from createItem, paints it with renderComponent and saves
 * the image with writePng.
 */
#include "framework/ui/render/RenderRegistry.h"

#include <map>

namespace qmrender
{
namespace
{
std::map<juce::String, Factory>& items()
{
    // Function-local so registrations from any file's static initialisation find it built.
    static std::map<juce::String, Factory> map;
    return map;
}
} // namespace

void registerItem (const juce::String& name, Factory factory)
{
    items()[name] = std::move (factory);
}

Registration::Registration (const char* name, Factory factory)
{
    registerItem (name, std::move (factory));
}

juce::StringArray itemNames()
{
    juce::StringArray names;
    for (const auto& item : items())
        names.add (item.first);
    return names;
}

std::unique_ptr<juce::Component> createItem (const juce::String& name)
{
    const auto it = items().find (name);
    if (it == items().end())
        return {};
    return it->second();
}

juce::Image renderComponent (juce::Component& component, float scale)
{
    const int w = juce::roundToInt ((float) component.getWidth() * scale);
    const int h = juce::roundToInt ((float) component.getHeight() * scale);
    // A component of zero size still gets a 1 × 1 image, and the image starts cleared, so
    // unpainted parts stay transparent.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid() || ! file.getParentDirectory().isDirectory())
        return false;

    // Encoding goes to memory first, so a failed encoding leaves an existing file as it was.
    juce::MemoryOutputStream png;
    juce::PNGImageFormat format;
    if (! format.writeImageToStream (image, png))
        return false;

    return file.replaceWithData (png.getData(), png.getDataSize());
}
} // namespace qmrender
