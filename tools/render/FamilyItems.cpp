// The framework's own render items.

#include "framework/ui/render/RenderRegistry.h"
#include "tools/render/SampleSheet.h"

namespace
{
const qmrender::Registration sampleSheet { "sample-sheet", [] { return std::make_unique<qmrender::SampleSheet>(); } };
} // namespace
