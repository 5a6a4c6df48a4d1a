// qm_render: paints a registered editor or widget into a PNG at a given scale.
//   qm_render <item> <output.png> [scale]     (scale 0.25..8, default 1)
//   qm_render --list
// Runs headless under Xvfb (xvfb-run -a qm_render ...).

#include "framework/ui/render/RenderRegistry.h"

#include <iostream>

namespace
{
// Exit code 2 means a bad command line, while 1 is kept for an unknown item or a failed write.
int usage()
{
    std::cerr << "usage: qm_render <item> <output.png> [scale]\n       qm_render --list\n";
    return 2;
}

int run (const juce::StringArray& args)
{
    // The option counts only when it stands alone; with an output path after it, it is looked up
    // as an item name.
    if (args.size() == 1 && args[0] == "--list")
    {
        for (const auto& name : qmrender::itemNames())
            std::cout << name << "\n";
        return 0;
    }

    if (args.size() < 2 || args.size() > 3)
        return usage();

    float scale = 1.0f;
    if (args.size() == 3)
    {
        scale = args[2].getFloatValue();
        // getFloatValue reads a leading number and ignores the rest, so "2x" would pass as 2
        // without the character test. An empty argument reads as 0 and fails the range.
        if (! args[2].containsOnly ("0123456789.") || scale < 0.25f || scale > 8.0f)
        {
            std::cerr << "qm_render: scale must be a number from 0.25 to 8\n";
            return 2;
        }
    }

    auto component = qmrender::createItem (args[0]);
    if (component == nullptr)
    {
        std::cerr << "qm_render: unknown item \"" << args[0] << "\"; known items:\n";
        for (const auto& name : qmrender::itemNames())
            std::cerr << "  " << name << "\n";
        return 1;
    }

    // A relative path is resolved against the working directory, an absolute one is used as it is.
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);
    const auto image = qmrender::renderComponent (*component, scale);
    component.reset();

    if (! qmrender::writePng (image, output))
    {
        std::cerr << "qm_render: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << output.getFullPathName() << " " << image.getWidth() << "x" << image.getHeight() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // This must outlive the component, which run creates and destroys before it returns.
    juce::ScopedJuceInitialiser_GUI juce;
    return run (args);
}
