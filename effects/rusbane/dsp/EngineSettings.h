#pragma once

namespace rusbane::dsp
{
/** The processor's per-block snapshot of the parameters, written whole before applySettings. */
struct EngineSettings
{
    double threshold = 0.0; // 0..100; 0 switches detection off
    double shape = 50.0;    // 0..100; sets the merge gap
    bool monitorDifference = false;
    bool active = true; // power on and bypass off
};
} // namespace rusbane::dsp
