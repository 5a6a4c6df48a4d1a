// The imager's editor as qm_render items: powered and off, the left/right and the mid/side view
// with some signal on the meters and a widened, turned image in the field.

#include "effects/cobrevin/CobrevinAudioProcessor.h"
#include "effects/cobrevin/ui/CobrevinEditor.h"
#include "framework/ui/render/EditorItem.h"

#include <cmath>

namespace
{
class ImagerItem : public qmrender::EditorItem<CobrevinAudioProcessor, CobrevinEditor>
{
public:
    ImagerItem (bool powered, bool midSide) : EditorItem (OpenLater {})
    {
        auto& p = getProcessor();
        p.setCurrentProgram (midSide ? 11 : 8);
        if (! powered)
            p.parameterById (cobrevin::ids::power).setValueNotifyingHost (0.0f);
        p.metersMidSide.store (midSide);
        openEditor();
        p.prepareToPlay (48000.0, 512);
        runTicks (6, 3, 512, [] (int channel, int n) {
            const double t = n / 48000.0;
            return (float) ((channel == 0 ? 0.5 : 0.3) * std::sin (2.0 * M_PI * (channel == 0 ? 220.0 : 330.0) * t)); },
                  [this] { getEditor().update (0.033f, false); });
    }

private:
    CobrevinEditor& getEditor() { return *dynamic_cast<CobrevinEditor*> (getChildComponent (0)); }
};

const qmrender::Registration lr ("cobrevin-editor", [] { return std::make_unique<ImagerItem> (true, false); });
const qmrender::Registration off ("cobrevin-editor-off", [] { return std::make_unique<ImagerItem> (false, false); });
const qmrender::Registration ms ("cobrevin-editor-ms", [] { return std::make_unique<ImagerItem> (true, true); });
} // namespace
