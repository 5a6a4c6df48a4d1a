// The Dremmet noise reducer's editor in both modules as a host opens it: 1032 x 547 on a fresh
// config home, resizes within 600 x 318 .. 2400 x 1272 at the design's aspect, the scale kept in
// the user's Editor.xml and the state's "uiScale", a new instance opening at the kept size, and
// closing. (The preset bar's SIZE RESET lives in the module's own window, out of the host's reach:
// the editor tests press it.)
#include "effects/dremmet/PresetFiles.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

namespace
{
using namespace qmtest;

TEST (ModuleHostDremmetEditor, OpensResizesAndKeepsItsScale)
{
    qmtest::tolerateX11Errors();
    const auto& store = dremmet::presetStore();
    const auto modules = modulesOf ("dremmet");
    ASSERT_EQ (modules.size(), 2u);
    for (const auto* info : modules)
    {
        SCOPED_TRACE (info->name);
        const EditorSizes sizes { 1032, 547, { { 300, 159, 600, 318 }, { 4000, 2120, 2400, 1272 }, { 1800, 954, 1800, 954 } }, 1.5f, 1, 1200, 636 };
        auto plugin = expectEditorScaleSaved (*info, store, sizes);
        ASSERT_NE (plugin, nullptr);
        expectNewInstanceReadsTheScale (*info, sizes);

        plugin.reset();
        clearConfigHome();
    }
}
} // namespace
