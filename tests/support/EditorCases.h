#pragma once

// Table-driven editor cases a product feeds with its design sizes: where a fresh editor opens,
// the sizer's limits, and the scale the processor keeps for the next editor.

#include "framework/ChannelLayout.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <initializer_list>
#include <memory>

namespace qmtest
{
/** A product's editor as its processor creates it, or null. */
template <typename Editor, typename P>
std::unique_ptr<Editor> createEditorOf (P& p)
{
    return std::unique_ptr<Editor> (dynamic_cast<Editor*> (p.createEditor()));
}

/** A processor of one layout with its editor open; the editor is handed back to the processor
    before both go. */
template <typename P, typename Editor>
struct OpenedEditor
{
    explicit OpenedEditor (qmfx::ChannelLayout layout = qmfx::ChannelLayout::stereo) : p (layout), editor (createEditorOf<Editor> (p)) {}
    ~OpenedEditor() { p.editorBeingDeleted (editor.get()); }
    P p;
    std::unique_ptr<Editor> editor;
};

/** An editor's sizes: where it opens on a fresh config home, its limits (half and twice the
    design), and a size at scale 1.5. */
struct EditorSizeLimits
{
    int width, height;
    int minWidth, minHeight, maxWidth, maxHeight;
    int scaledWidth, scaledHeight;
};

/** On a fresh config home the editor opens at its size with its limits; resized to the scaled
    size the processor keeps scale 1.5 (and `content`, when given, is drawn at 1.5); the next
    editor opens at that size. */
template <typename Editor, typename P>
void expectEditorSizeLimitsAndScale (P& p, const EditorSizeLimits& s, const std::function<juce::Component& (Editor&)>& content = {})
{
    {
        auto editor = createEditorOf<Editor> (p);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), s.width);
        EXPECT_EQ (editor->getHeight(), s.height);
        const auto& limits = editor->getSizer().getConstrainer();
        EXPECT_EQ (limits.getMinimumWidth(), s.minWidth);
        EXPECT_EQ (limits.getMinimumHeight(), s.minHeight);
        EXPECT_EQ (limits.getMaximumWidth(), s.maxWidth);
        EXPECT_EQ (limits.getMaximumHeight(), s.maxHeight);
        editor->setSize (s.scaledWidth, s.scaledHeight);
        EXPECT_NEAR (p.getEditorScale().scale.load(), 1.5f, 1e-4);
        if (content != nullptr)
        {
            EXPECT_NEAR (content (*editor).getTransform().mat00, 1.5f, 1e-4);
        }
        p.editorBeingDeleted (editor.get());
    }
    auto again = createEditorOf<Editor> (p);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getWidth(), s.scaledWidth);
    p.editorBeingDeleted (again.get());
}

/** expectEditorSizeLimitsAndScale on a new processor of each layout, each on a fresh config home,
    its content (the editor's getContent()) drawn at the scale; the config home is cleared after. */
template <typename P, typename Editor>
void expectEditorSizeLimitsAndScaleInEachLayout (std::initializer_list<qmfx::ChannelLayout> layouts, const EditorSizeLimits& s)
{
    for (const auto layout : layouts)
    {
        clearConfigHome();
        P p (layout);
        expectEditorSizeLimitsAndScale<Editor> (p, s, [] (Editor& e) -> juce::Component& { return e.getContent(); });
    }
    clearConfigHome();
}
} // namespace qmtest
