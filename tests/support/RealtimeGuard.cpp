#include "tests/support/RealtimeGuard.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void __libc_free (void*);
}

namespace
{
struct Counters
{
    bool armed = false;
    int allocations = 0;
    int frees = 0;
    int locks = 0;
    int contended = 0;
    // The mutexes locked, so a test can tell one lock taken per block from many. Past the table's
    // size the count stays at one more than it holds.
    static constexpr int maxMutexes = 256;
    const void* mutexes[maxMutexes] {};
    int distinctMutexes = 0;

    void noteMutex (const void* mutex) noexcept
    {
        for (int i = 0; i < std::min (distinctMutexes, maxMutexes); ++i)
            if (mutexes[i] == mutex)
                return;
        if (distinctMutexes < maxMutexes)
            mutexes[distinctMutexes] = mutex;
        distinctMutexes = std::min (distinctMutexes + 1, maxMutexes + 1);
    }
};

// Plain thread-local POD: reading it never allocates.
thread_local Counters counters;
} // namespace

extern "C"
{
void* malloc (size_t size)
{
    if (counters.armed)
        ++counters.allocations;
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    if (counters.armed)
        ++counters.allocations;
    return __libc_calloc (count, size);
}

void* realloc (void* p, size_t size)
{
    if (counters.armed)
        ++counters.allocations;
    return __libc_realloc (p, size);
}

void free (void* p)
{
    if (counters.armed && p != nullptr)
        ++counters.frees;
    __libc_free (p);
}

// Exported, so that modules the test loads lock through it too (the build hides symbols by default).
__attribute__ ((visibility ("default"))) int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (counters.armed)
    {
        ++counters.locks;
        counters.noteMutex (mutex);
        // A lock another thread holds is a wait: counted, then waited for as usual.
        if (pthread_mutex_trylock (mutex) == 0)
            return 0;
        ++counters.contended;
    }
    using LockFn = int (*) (pthread_mutex_t*);
    static std::atomic<LockFn> real { nullptr };
    auto fn = real.load (std::memory_order_acquire);
    if (fn == nullptr)
    {
        fn = reinterpret_cast<LockFn> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        real.store (fn, std::memory_order_release);
    }
    return fn (mutex);
}
}

namespace qmtest
{
RealtimeGuard::RealtimeGuard() noexcept
{
    counters = {};
    counters.armed = true;
}

RealtimeGuard::~RealtimeGuard()
{
    counters.armed = false;
}

int RealtimeGuard::allocations() const noexcept { return counters.allocations; }
int RealtimeGuard::frees() const noexcept { return counters.frees; }
int RealtimeGuard::locks() const noexcept { return counters.locks; }
int RealtimeGuard::contendedLocks() const noexcept { return counters.contended; }
int RealtimeGuard::distinctMutexes() const noexcept { return counters.distinctMutexes; }
} // namespace qmtest
