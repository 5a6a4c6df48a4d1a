// The FET compressor's editor as qm_render items, stereo and mono, powered and not.

#include "effects/merrowk/MerrowkAudioProcessor.h"
#include "framework/ui/render/EditorItem.h"

namespace
{
const qmrender::EditorItem<MerrowkAudioProcessor>::Registrations editors { "merrowk-editor" };
} // namespace
