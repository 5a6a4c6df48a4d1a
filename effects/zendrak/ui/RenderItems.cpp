// The bass channel strip's editor as qm_render items: both builds, powered and not.

#include "effects/zendrak/ZendrakAudioProcessor.h"
#include "framework/ui/render/EditorItem.h"

namespace
{
using Item = qmrender::EditorItem<ZendrakAudioProcessor>;

// A namespace-scope constant registers its name and factory while static initialization runs; the
// editor item itself is created only when the factory is called.
const qmrender::Registration stereo ("zendrak-editor-stereo", [] { return std::make_unique<Item> (qmfx::ChannelLayout::stereo, true); });
const qmrender::Registration monoStereo ("zendrak-editor-mono-stereo",
                                         [] { return std::make_unique<Item> (qmfx::ChannelLayout::monoToStereo, true); });
// The off items repeat the two layouts above with false as the last argument, which selects the
// unpowered state.
const qmrender::Registration stereoOff ("zendrak-editor-stereo-off", [] { return std::make_unique<Item> (qmfx::ChannelLayout::stereo, false); });
const qmrender::Registration monoStereoOff ("zendrak-editor-mono-stereo-off",
                                            [] { return std::make_unique<Item> (qmfx::ChannelLayout::monoToStereo, false); });
} // namespace
