// Compiled only by the DspFence test, as if it were DSP code: it must fail at this include.
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

int dspFenceProbe() { return 0; }
