/*
 * Keeps wake-ups as a semaphore count: posting adds one, waiting takes one before a monotonic
 * deadline and then drains the rest.
 */
#include "framework/realtime/WakeSignal.h"

#include <cerrno>
#include <ctime>

namespace qmfx::realtime
{
WakeSignal::WakeSignal() noexcept
{
    sem_init (&semaphore, 0, 0);
}

WakeSignal::~WakeSignal()
{
    sem_destroy (&semaphore);
}

void WakeSignal::post() noexcept
{
    sem_post (&semaphore);
}

bool WakeSignal::wait (int timeoutMs) noexcept
{
    timespec deadline {};
    clock_gettime (CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;
    // Nanoseconds must stay below one second: 1300 ms after 5.8 s gives 6 s and 1100000000 ns,
    // carried to 7 s and 100000000 ns.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    int result;
    // The deadline is absolute, so retrying after a signal handler interrupts does not lengthen
    // the wait.
    do
        result = sem_clockwait (&semaphore, CLOCK_MONOTONIC, &deadline);
    while (result != 0 && errno == EINTR);

    const bool woken = result == 0;
    while (sem_trywait (&semaphore) == 0) {} // collapse the posts that piled up
    return woken;
}
} // namespace qmfx::realtime
