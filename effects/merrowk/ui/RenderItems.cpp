// The FET compressor's editor as qm_render items, stereo and mono, powered and not.

#include "effects/merrowk/MerrowkAudioProcessor.h"
#include "tools/render/EditorItem.h"
#include "tools/render/RenderRegistry.h"

namespace
{
using EditorItem = qmrender::EditorItem<MerrowkAudioProcessor>;
using Layout = qmfx::ChannelLayout;
const qmrender::Registration stereo { "merrowk-editor-stereo", [] { return std::make_unique<EditorItem> (Layout::stereo, true); } };
const qmrender::Registration mono { "merrowk-editor-mono", [] { return std::make_unique<EditorItem> (Layout::mono, true); } };
const qmrender::Registration stereoOff { "merrowk-editor-stereo-off",
                                         [] { return std::make_unique<EditorItem> (Layout::stereo, false); } };
} // namespace
