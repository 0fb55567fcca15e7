// Syncs of many files handed to the kernel as one batch (io_uring). One ring
// serves the process, made at the first batch and kept: making and letting
// go of one costs eight system calls, more than the syncs of a small flush.
// Its teardown would not wait, unlike that of the older asynchronous
// interface (a grace period of tens of milliseconds at every batch).
#include "Runtime/PlatformSyncBatch.h"

#include <linux/io_uring.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace
{
// The kernel's submission ring, mapped for batches of syncs.
class SyncRing
{
public:
    explicit SyncRing(unsigned a_Entries)
    {
        io_uring_params params{};
        m_Fd = static_cast<int>(::syscall(__NR_io_uring_setup, a_Entries, &params));
        if (m_Fd < 0)
            return;
        m_Params = params;
        m_SqSize = params.sq_off.array + params.sq_entries * sizeof(unsigned);
        m_CqSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
        m_Single = (params.features & IORING_FEAT_SINGLE_MMAP) != 0;
        if (m_Single)
            m_SqSize = m_CqSize = std::max(m_SqSize, m_CqSize);
        m_SqesSize = params.sq_entries * sizeof(io_uring_sqe);
        m_Sq = Map(m_SqSize, IORING_OFF_SQ_RING);
        m_Cq = m_Single ? m_Sq : Map(m_CqSize, IORING_OFF_CQ_RING);
        m_Sqes = static_cast<io_uring_sqe*>(Map(m_SqesSize, IORING_OFF_SQES));
    }
    ~SyncRing()
    {
        if (m_Sqes != nullptr)
            ::munmap(m_Sqes, m_SqesSize);
        if (m_Cq != nullptr && !m_Single)
            ::munmap(m_Cq, m_CqSize);
        if (m_Sq != nullptr)
            ::munmap(m_Sq, m_SqSize);
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    SyncRing(const SyncRing&) = delete;
    SyncRing& operator=(const SyncRing&) = delete;

    bool Ready() const { return m_Sq != nullptr && m_Cq != nullptr && m_Sqes != nullptr; }
    unsigned Entries() const { return m_Params.sq_entries; }

    // Syncs a_Count files of a_Fds from a_First (at most the ring's entries);
    // a_Tried[i] tells whether the kernel took a_Fds[i], a_Synced[i] whether
    // it reached the disk. Handing the batch over and waiting for it is one
    // call.
    void Sync(const std::vector<int>& a_Fds, size_t a_First, size_t a_Count, std::vector<char>& a_Tried,
              std::vector<char>& a_Synced)
    {
        auto* sqTail = At<unsigned>(m_Sq, m_Params.sq_off.tail);
        const unsigned sqMask = *At<unsigned>(m_Sq, m_Params.sq_off.ring_mask);
        auto* array = At<unsigned>(m_Sq, m_Params.sq_off.array);
        const unsigned tail = *sqTail;
        const auto count = static_cast<unsigned>(std::min<size_t>(a_Count, m_Params.sq_entries));
        for (unsigned i = 0; i < count; ++i)
        {
            io_uring_sqe& entry = m_Sqes[i];
            entry = io_uring_sqe{};
            entry.opcode = IORING_OP_FSYNC;
            entry.fd = a_Fds[a_First + i];
            entry.user_data = a_First + i;
            array[(tail + i) & sqMask] = i;
        }
        __atomic_store_n(sqTail, tail + count, __ATOMIC_RELEASE);
        // The kernel stops before the wait when it took fewer than it was
        // given, so the wait is never for answers that cannot come.
        long submitted = -1;
        do
            submitted = ::syscall(__NR_io_uring_enter, m_Fd, count, count, IORING_ENTER_GETEVENTS, nullptr, 0);
        while (submitted < 0 && errno == EINTR);
        // Entries it did not take would go with the next batch: the ring is
        // not used again after that.
        if (submitted <= 0 || static_cast<unsigned>(submitted) < count)
            m_Broken = true;
        if (submitted <= 0)
            return;
        // The entries are taken in order: the first ones went.
        std::fill(a_Tried.begin() + static_cast<long>(a_First), a_Tried.begin() + static_cast<long>(a_First) + submitted,
                  1);
        auto* cqHead = At<unsigned>(m_Cq, m_Params.cq_off.head);
        auto* cqTail = At<unsigned>(m_Cq, m_Params.cq_off.tail);
        const unsigned cqMask = *At<unsigned>(m_Cq, m_Params.cq_off.ring_mask);
        auto* entries = At<io_uring_cqe>(m_Cq, m_Params.cq_off.cqes);
        long reaped = 0;
        for (;;)
        {
            unsigned head = *cqHead;
            const unsigned ready = __atomic_load_n(cqTail, __ATOMIC_ACQUIRE);
            for (; head != ready; ++head, ++reaped)
            {
                const io_uring_cqe& done = entries[head & cqMask];
                if (done.user_data < a_Synced.size())
                    a_Synced[done.user_data] = done.res == 0;
            }
            __atomic_store_n(cqHead, head, __ATOMIC_RELEASE);
            if (reaped >= submitted)
                break;
            const long waited = ::syscall(__NR_io_uring_enter, m_Fd, 0u, static_cast<unsigned>(submitted - reaped),
                                          IORING_ENTER_GETEVENTS, nullptr, 0);
            if (waited < 0 && errno != EINTR)
            {
                // The unseen answers count as failed, and could still come
                // into a later batch: this ring is not used again.
                m_Broken = true;
                break;
            }
        }
    }
    // A batch went wrong in a way that could leave answers or entries behind.
    bool Broken() const { return m_Broken; }

private:
    void* Map(size_t a_Size, off_t a_Offset) const
    {
        void* at = ::mmap(nullptr, a_Size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_Fd, a_Offset);
        return at == MAP_FAILED ? nullptr : at;
    }
    template <typename T>
    static T* At(void* a_Base, uint32_t a_Offset)
    {
        return reinterpret_cast<T*>(static_cast<char*>(a_Base) + a_Offset);
    }

    int m_Fd = -1;
    io_uring_params m_Params{};
    bool m_Single = false;
    bool m_Broken = false;
    size_t m_SqSize = 0, m_CqSize = 0, m_SqesSize = 0;
    void* m_Sq = nullptr;
    void* m_Cq = nullptr;
    io_uring_sqe* m_Sqes = nullptr;
};

// Syncs as many as a flush keeps open at once go in one batch.
constexpr unsigned RING_ENTRIES = 64;

// The process's ring. Taken by one thread at a time; a thread that finds it
// busy makes a ring of its own for its batch, as every batch once did. A
// child process made by fork does not use its parent's: the mappings are
// shared with the parent, so it makes its own. A ring the kernel would not
// make is not asked for again, nor one that failed a batch.
struct KeptRing
{
    std::mutex mutex;
    SyncRing* ring = nullptr;
    bool refused = false;
};

KeptRing& Kept();

void ForgetInChild()
{
    // The parent's ring is left alone (and its memory to the child).
    Kept().ring = nullptr;
    Kept().refused = false;
}

KeptRing& Kept()
{
    // Never destroyed: settings are flushed at exit, after static objects go.
    static KeptRing* s_Kept = [] {
        ::pthread_atfork(nullptr, nullptr, &ForgetInChild);
        return new KeptRing;
    }();
    return *s_Kept;
}

void SyncWith(SyncRing& a_Ring, const std::vector<int>& a_Fds, std::vector<char>& a_Tried,
              std::vector<char>& a_Synced)
{
    for (size_t first = 0; first < a_Fds.size() && !a_Ring.Broken(); first += a_Ring.Entries())
        a_Ring.Sync(a_Fds, first, std::min<size_t>(a_Ring.Entries(), a_Fds.size() - first), a_Tried, a_Synced);
}
} // namespace

void PlatformSyncAll(const std::vector<int>& a_Fds, std::vector<char>& a_Synced)
{
    a_Synced.assign(a_Fds.size(), 0);
    std::vector<char> tried(a_Fds.size(), 0);
    if (a_Fds.size() > 1)
    {
        KeptRing& kept = Kept();
        std::unique_lock lock(kept.mutex, std::try_to_lock);
        if (lock.owns_lock())
        {
            if (kept.ring == nullptr && !kept.refused)
            {
                kept.ring = new SyncRing(RING_ENTRIES);
                if (!kept.ring->Ready())
                {
                    delete kept.ring;
                    kept.ring = nullptr;
                    kept.refused = true;
                }
            }
            if (kept.ring != nullptr)
            {
                SyncWith(*kept.ring, a_Fds, tried, a_Synced);
                if (kept.ring->Broken())
                {
                    // What failed once fails again: syncs go one by one.
                    delete kept.ring;
                    kept.ring = nullptr;
                    kept.refused = true;
                }
            }
        }
        else
        {
            SyncRing ring(static_cast<unsigned>(std::min<size_t>(a_Fds.size(), RING_ENTRIES)));
            if (ring.Ready())
                SyncWith(ring, a_Fds, tried, a_Synced);
        }
    }
    for (size_t i = 0; i < a_Fds.size(); ++i)
        if (!tried[i])
            a_Synced[i] = ::fsync(a_Fds[i]) == 0;
}
