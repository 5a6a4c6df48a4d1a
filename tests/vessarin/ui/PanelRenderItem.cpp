// The reverb's faceplate with every widget in place, as qm_render items, one per build.

#include "tests/vessarin/ui/PanelFixture.h"
#include "tools/render/RenderRegistry.h"

namespace
{
const qmrender::Registration stereoPanel { "vessarin-panel-stereo", [] { return std::make_unique<vessarin_ui_test::PanelFixture> (2); } };
const qmrender::Registration monoPanel { "vessarin-panel-mono", [] { return std::make_unique<vessarin_ui_test::PanelFixture> (1); } };
} // namespace
