/*
 * Pins down how one moved cut carries its group along, and how the lock around that work behaves
 * between threads. linkCuts compares the raw values with those last seen, shifts the linked values
 * of the group in place and returns a bit mask of the parameters that must be written back. Bit 0
 * stands for harmonic 1. A shift is cut short for the whole group when one member reaches 0 or
 * -60, so the distances between cuts are kept.
 */
#include "effects/gorvath/CutLink.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

using Cuts = std::array<float, 8>;

TEST (GorvathCutLink, GroupsMoveTogetherAndStopAtTheLimits)
{
    struct Case
    {
        const char* what;
        int mode;
        Cuts before;   // linked = seen = raw before the move
        int moved;     // harmonic index whose raw value moves
        float to;
        Cuts expected; // linked values afterwards
        int mask;      // parameters to push
    };
    // In the first held case a move of -20 is asked, but harmonic 1 at -50 has room for -10 only,
    // so all move by -10. The moved cut ends at -30 instead of the -40 asked, which is why its own
    // bit is set too (0xff). Without a limit its bit stays clear, as in 0xf7 for index 3.
    const Case cases[] = {
        { "linked, all at -10, one to -30", gorvath::linked, { -10, -10, -10, -10, -10, -10, -10, -10 }, 3, -30,
          { -30, -30, -30, -30, -30, -30, -30, -30 }, 0xf7 },
        { "linked, shift held at -60", gorvath::linked, { -50, -20, -20, -20, -20, -20, -20, -20 }, 1, -40,
          { -60, -30, -30, -30, -30, -30, -30, -30 }, 0xff },
        { "linked, shift held at 0", gorvath::linked, { -5, -20, -20, -20, -20, -20, -20, -20 }, 2, -10,
          { 0, -15, -15, -15, -15, -15, -15, -15 }, 0xff },
        { "odd even: harmonic 2 moves 4, 6 and 8", gorvath::oddEven, { -45, -12, -42, -12, -38, -10, -34, -10 }, 1, -20,
          { -45, -20, -42, -20, -38, -18, -34, -18 }, 0xa8 },
        { "odd even: harmonic 1 moves the odd ones", gorvath::oddEven, { -45, -12, -42, -12, -38, -10, -34, -10 }, 0, -40,
          { -40, -12, -37, -12, -33, -10, -29, -10 }, 0x54 },
        { "unlinked: only its own", gorvath::unlinked, { -10, -10, -10, -10, -10, -10, -10, -10 }, 5, -30,
          { -10, -10, -10, -10, -10, -30, -10, -10 }, 0 },
        { "a move under 0.001 dB is no move", gorvath::linked, { -10, -10, -10, -10, -10, -10, -10, -10 }, 0, -10.0005f,
          { -10, -10, -10, -10, -10, -10, -10, -10 }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto linked = c.before, seen = c.before, raw = c.before;
        raw[(size_t) c.moved] = c.to;
        const auto mask = gorvath::linkCuts (linked.data(), seen.data(), raw.data(), c.mode);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NEAR (linked[i], c.expected[i], 1e-5f) << "harmonic " << i + 1;
        EXPECT_EQ (mask, c.mask);
    }
}

TEST (GorvathCutLink, SmallMovesCountOnceTheyAddUpToAThousandthOfADecibel)
{
    Cuts linked {}, seen {}, raw {};
    linked.fill (-10.0f);
    seen = raw = linked;
    raw[0] = -10.0006f;
    EXPECT_EQ (gorvath::linkCuts (linked.data(), seen.data(), raw.data(), gorvath::linked), 0);
    EXPECT_EQ (seen[0], -10.0f); // the seen value stays
    // Measured from the seen -10.0, this is 0.0012 dB and counts. Had the seen value followed the
    // first step, the second would be just 0.0006, and a slow ramp would be lost.
    raw[0] = -10.0012f;
    EXPECT_NE (gorvath::linkCuts (linked.data(), seen.data(), raw.data(), gorvath::linked), 0);
    EXPECT_NEAR (linked[5], -10.0012f, 1e-6f);
}

TEST (GorvathCutLink, LockIsRecursiveForItsOwnerAndOnlyTriedByOthers)
{
    gorvath::CutLinkLock lock;
    lock.lock();
    EXPECT_TRUE (lock.tryLock()); // recursion on the owning thread
    std::atomic<int> otherGot { -1 };
    std::thread other ([&] { otherGot = lock.tryLock() ? 1 : 0; });
    other.join();
    EXPECT_EQ (otherGot.load(), 0);
    // One unlock for each time the owner took the lock; a single one would leave it held.
    lock.unlock();
    lock.unlock();
    std::thread again ([&] {
        otherGot = lock.tryLock() ? 1 : 0;
        // Released on the thread that took it, as the lock belongs to its thread.
        if (otherGot == 1)
            lock.unlock();
    });
    again.join();
    EXPECT_EQ (otherGot.load(), 1);
}
