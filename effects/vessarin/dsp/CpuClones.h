/*
 * Makes VESSARIN_AVX2_CLONES a second name for the framework's QMFX_AVX2_CLONES macro.
 */
#pragma once

#include "framework/dsp/CpuClones.h"

#define VESSARIN_AVX2_CLONES QMFX_AVX2_CLONES
