/*
 * Checks which preset one step forward or back reaches in a ring made of the factory presets
 * followed by the user presets. A table covers single steps, mostly at the seams, and a second
 * test feeds each result back in as the next position to walk whole laps. The step function gets
 * plain values, so neither a processor nor preset files are involved.
 */
#include "framework/ui/PresetRing.h"

#include <gtest/gtest.h>

namespace
{
// One step and its outcome. The expected index is compared only for a factory result and the
// expected user name only for a user result, so the other field holds a filler, -1 or "".
struct RingCase
{
    const char* label;
    int factory;
    juce::StringArray users;
    int currentFactory;
    bool userActive;
    const char* currentName;
    int delta;
    bool expectFactory;
    int expectIndex;
    const char* expectUser;
};

TEST (PresetRing, StepTable)
{
    const juce::StringArray none;
    const juce::StringArray ab { "A", "B" };
    // With 20 factory presets and users A, B the ring has 22 places: 0 to 19, then A, then B. An
    // active, listed user name sets the position and the factory index is ignored, so A with index
    // 3 steps back to 19. If the name is not listed, the step starts from the factory index:
    // "Gone" with 6 goes to 7 or 5.
    const RingCase cases[] = {
        { "back from 0 without users wraps to last factory", 20, none, 0, false, "P0", -1, true, 19, "" },
        { "forward from last factory without users wraps to 0", 20, none, 19, false, "P19", +1, true, 0, "" },
        { "forward inside factory", 20, none, 4, false, "P4", +1, true, 5, "" },
        { "forward from last factory reaches first user", 20, ab, 19, false, "P19", +1, false, -1, "A" },
        { "forward from A to B", 20, ab, 19, true, "A", +1, false, -1, "B" },
        { "forward from last user wraps to factory 0", 20, ab, 7, true, "B", +1, true, 0, "" },
        { "back from factory 0 reaches last user", 20, ab, 0, false, "P0", -1, false, -1, "B" },
        { "back from first user reaches last factory", 20, ab, 3, true, "A", -1, true, 19, "" },
        { "back from B to A", 20, ab, 3, true, "B", -1, false, -1, "A" },
        { "user preset gone from disk steps from last factory", 20, ab, 6, true, "Gone", +1, true, 7, "" },
        { "gone user preset steps back from last factory", 20, ab, 6, true, "Gone", -1, true, 5, "" },
        { "user name matches case exactly", 3, ab, 1, true, "a", +1, true, 2, "" },
        { "inactive flag ignores a listed name", 3, ab, 1, false, "A", +1, true, 2, "" },
        { "single factory preset, no users", 1, none, 0, false, "Only", +1, true, 0, "" },
        { "single factory preset, back to last user", 1, ab, 0, false, "Only", -1, false, -1, "B" },
    };

    for (const auto& c : cases)
    {
        const auto t = qmfx::ui::presetRingStep (c.factory, c.currentFactory, c.userActive, c.currentName, c.users,
                                                 c.delta);
        EXPECT_EQ (t.isFactory, c.expectFactory) << c.label;
        if (c.expectFactory)
            EXPECT_EQ (t.factoryIndex, c.expectIndex) << c.label;
        else
            EXPECT_EQ (t.userName, juce::String (c.expectUser)) << c.label;
    }
}

TEST (PresetRing, FullLapVisitsEveryPresetOnceInEachDirection)
{
    const juce::StringArray users { "A", "B", "C" };
    for (int delta : { +1, -1 })
    {
        int factory = 2;
        bool userActive = false;
        juce::String name = "F2";
        juce::StringArray visited;
        // Five factory and three user presets make eight places, so eight steps from F2 must end
        // on F2 again.
        for (int i = 0; i < 8; ++i)
        {
            const auto t = qmfx::ui::presetRingStep (5, factory, userActive, name, users, delta);
            userActive = ! t.isFactory;
            // The factory index keeps its last value while a user preset is active, as it would in
            // use. Going back, it is still 0 when A is left, yet the next stop must be F4.
            if (t.isFactory)
                factory = t.factoryIndex;
            name = t.isFactory ? "F" + juce::String (t.factoryIndex) : t.userName;
            visited.add (name);
        }
        const auto expected = delta > 0 ? "F3,F4,A,B,C,F0,F1,F2" : "F1,F0,C,B,A,F4,F3,F2";
        EXPECT_EQ (visited.joinIntoString (","), juce::String (expected));
    }
}
} // namespace
