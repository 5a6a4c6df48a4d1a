// The Hollimar compressor's editor as qm_render items, stereo and mono, powered and not.

#include "effects/hollimar/HollimarAudioProcessor.h"
#include "framework/ui/render/EditorItem.h"

namespace
{
const qmrender::EditorItem<HollimarAudioProcessor>::Registrations editors { "hollimar-editor" };
} // namespace
