#pragma once

#include <atomic>
#include <thread>

namespace gorvath
{
/** Link modes of the eight harmonic cuts ("link" parameter). */
enum LinkMode
{
    unlinked = 0, // each cut on its own
    oddEven = 1,  // harmonics 1, 3, 5, 7 together and 2, 4, 6, 8 together
    linked = 2    // all eight together
};

/** Moves the cuts' linked values after raw parameter changes. A raw value that moved 0.001 dB or
    more from `seen` shifts its whole group by the same number of decibels, held so that no member
    leaves -60..0 (the dragged cut is held back with the others). Answers a mask whose bit i means
    "the parameter of harmonic i + 1 must be set to linked[i]". */
int linkCuts (float linked[8], float seen[8], const float raw[8], int mode) noexcept;

/** A recursive lock the audio thread can try without a system call: an atomic owner and a depth
    only the owner touches. The message thread's lock() yields while the audio thread holds it,
    which is only ever for one run of the link logic. */
class CutLinkLock
{
public:
    bool tryLock() noexcept;
    void lock() noexcept;
    void unlock() noexcept;

    /** Scoped holder for lock() and unlock(). */
    struct Scoped
    {
        explicit Scoped (CutLinkLock& l) noexcept : lock (l) { lock.lock(); }
        ~Scoped() { lock.unlock(); }
        Scoped (const Scoped&) = delete;
        Scoped& operator= (const Scoped&) = delete;
        CutLinkLock& lock;
    };

private:
    std::atomic<std::thread::id> owner {};
    int depth = 0;
};
} // namespace gorvath
