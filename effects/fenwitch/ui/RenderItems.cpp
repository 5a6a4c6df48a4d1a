// The Fenwitch bus compressor's editor as qm_render items, stereo and mono, powered and not.

#include "effects/fenwitch/FenwitchAudioProcessor.h"
#include "framework/ui/render/EditorItem.h"

namespace
{
const qmrender::EditorItem<FenwitchAudioProcessor>::Registrations editors { "fenwitch-editor" };
} // namespace
