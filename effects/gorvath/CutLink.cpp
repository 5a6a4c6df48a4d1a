/*
 * Carries a move of one of eight cut values over to the others in its group, shifting them by the
 * same amount so that their differences hold. linkCuts compares raw with seen to find moves and
 * keeps the result in linked. CutLinkLock is a spinning lock that its owning thread may take
 * again.
 */
#include "effects/gorvath/CutLink.h"

#include <algorithm>
#include <cmath>

namespace gorvath
{
namespace
{
constexpr float moveThreshold = 0.001f;
constexpr float floorDb = -60.0f;

bool inGroup (int i, int j, int mode) noexcept
{
    if (mode == linked)
        return true;
    if (mode == oddEven)
        return (i % 2) == (j % 2);
    return i == j;
}
} // namespace

int linkCuts (float linked[8], float seen[8], const float raw[8], int mode) noexcept
{
    int mask = 0;
    for (int i = 0; i < 8; ++i)
    {
        if (std::abs (raw[i] - seen[i]) < moveThreshold)
            continue;
        seen[i] = raw[i];
        auto delta = raw[i] - linked[i];
        // A raw value that already matches its linked value moves no other cut, so results written
        // back to raw set off no further move.
        if (std::abs (delta) < moveThreshold)
        {
            linked[i] = raw[i];
            continue;
        }

        if (delta <= 0.0f)
        {
            // The member nearest the floor limits the whole group: with -10 and -50 linked, a move
            // of -20 becomes -10 and gives -20 and -60.
            auto limit = -1.0e9f;
            for (int j = 0; j < 8; ++j)
                if (inGroup (i, j, mode))
                    limit = std::max (limit, floorDb - linked[j]);
            delta = std::max (delta, limit);
        }
        else
        {
            auto limit = 1.0e9f;
            for (int j = 0; j < 8; ++j)
                if (inGroup (i, j, mode))
                    limit = std::min (limit, 0.0f - linked[j]);
            delta = std::min (delta, limit);
        }

        for (int j = 0; j < 8; ++j)
        {
            if (! inGroup (i, j, mode))
                continue;
            linked[j] = std::min (0.0f, std::max (floorDb, linked[j] + delta));
            if (std::abs (raw[j] - linked[j]) >= moveThreshold)
                mask |= 1 << j;
        }
    }
    return mask;
}

bool CutLinkLock::tryLock() noexcept
{
    const auto me = std::this_thread::get_id();
    if (owner.load (std::memory_order_acquire) == me)
    {
        ++depth;
        return true;
    }
    std::thread::id none;
    if (owner.compare_exchange_strong (none, me, std::memory_order_acquire))
    {
        depth = 1;
        return true;
    }
    return false;
}

void CutLinkLock::lock() noexcept
{
    while (! tryLock())
        std::this_thread::yield();
}

// The owning thread has to call this once per successful lock, since only the outermost call frees
// it.
void CutLinkLock::unlock() noexcept
{
    if (--depth == 0)
        owner.store (std::thread::id {}, std::memory_order_release);
}
} // namespace gorvath
