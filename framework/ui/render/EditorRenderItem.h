#pragma once

#include "framework/ui/render/EditorItem.h"

#include <functional>
#include <utility>

namespace qmrender
{
/** A product's processor and its editor as one render item. `setUp` runs on the processor
    before the editor opens (scale, parameters, programme through it); the item takes the
    editor's size. */
template <typename Processor>
class EditorRenderItem : public EditorItem<Processor>
{
public:
    template <typename... Args>
    explicit EditorRenderItem (const std::function<void (Processor&)>& setUp, Args&&... processorArgs)
        : EditorItem<Processor> (typename EditorItem<Processor>::OpenLater {}, std::forward<Args> (processorArgs)...)
    {
        if (setUp != nullptr)
            setUp (this->processor);
        this->openEditor();
    }
};
} // namespace qmrender
