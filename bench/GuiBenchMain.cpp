// The main of the benchmark programs that put editors on a display: JUCE's GUI set up around
// Google Benchmark, X errors of the virtual display tolerated.
#include "tests/support/X11Errors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    qmtest::tolerateX11Errors();
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
