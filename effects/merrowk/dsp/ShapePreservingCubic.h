#pragma once

#include "framework/dsp/ShapePreservingCubic.h"

namespace merrowk::dsp
{
/** The monotone cubic the measured curve tables are filled with (the framework's). */
using ShapePreservingCubic = qmfx::dsp::ShapePreservingCubic;
} // namespace merrowk::dsp
