// Syncs of many files handed to the kernel as one batch (io_uring): the
// ring is made for the batch and let go at once; its teardown does not wait,
// unlike that of the older asynchronous interface (a grace period of tens of
// milliseconds at every batch).
#include "Runtime/PlatformSyncBatch.h"

#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace
{
// The kernel's submission ring, mapped for one batch of syncs.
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

    // Syncs a_Fds (at most the ring's entries); a_Tried[i] tells whether the
    // kernel took a_Fds[i], a_Synced[i] whether it reached the disk.
    void Sync(const std::vector<int>& a_Fds, std::vector<char>& a_Tried, std::vector<char>& a_Synced)
    {
        auto* sqTail = At<unsigned>(m_Sq, m_Params.sq_off.tail);
        const unsigned sqMask = *At<unsigned>(m_Sq, m_Params.sq_off.ring_mask);
        auto* array = At<unsigned>(m_Sq, m_Params.sq_off.array);
        const unsigned tail = *sqTail;
        const auto count = static_cast<unsigned>(std::min<size_t>(a_Fds.size(), m_Params.sq_entries));
        for (unsigned i = 0; i < count; ++i)
        {
            io_uring_sqe& entry = m_Sqes[i];
            entry = io_uring_sqe{};
            entry.opcode = IORING_OP_FSYNC;
            entry.fd = a_Fds[i];
            entry.user_data = i;
            array[(tail + i) & sqMask] = i;
        }
        __atomic_store_n(sqTail, tail + count, __ATOMIC_RELEASE);
        long submitted = -1;
        do
            submitted = ::syscall(__NR_io_uring_enter, m_Fd, count, 0u, 0u, nullptr, 0);
        while (submitted < 0 && errno == EINTR);
        if (submitted <= 0)
            return;
        // The entries are taken in order: the first ones went.
        std::fill(a_Tried.begin(), a_Tried.begin() + submitted, 1);
        auto* cqHead = At<unsigned>(m_Cq, m_Params.cq_off.head);
        auto* cqTail = At<unsigned>(m_Cq, m_Params.cq_off.tail);
        const unsigned cqMask = *At<unsigned>(m_Cq, m_Params.cq_off.ring_mask);
        auto* entries = At<io_uring_cqe>(m_Cq, m_Params.cq_off.cqes);
        long reaped = 0;
        while (reaped < submitted)
        {
            const long waited = ::syscall(__NR_io_uring_enter, m_Fd, 0u, static_cast<unsigned>(submitted - reaped),
                                          IORING_ENTER_GETEVENTS, nullptr, 0);
            if (waited < 0 && errno != EINTR)
                break; // the unseen answers count as failed
            unsigned head = *cqHead;
            const unsigned ready = __atomic_load_n(cqTail, __ATOMIC_ACQUIRE);
            for (; head != ready; ++head, ++reaped)
            {
                const io_uring_cqe& done = entries[head & cqMask];
                if (done.user_data < a_Synced.size())
                    a_Synced[done.user_data] = done.res == 0;
            }
            __atomic_store_n(cqHead, head, __ATOMIC_RELEASE);
        }
    }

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
    size_t m_SqSize = 0, m_CqSize = 0, m_SqesSize = 0;
    void* m_Sq = nullptr;
    void* m_Cq = nullptr;
    io_uring_sqe* m_Sqes = nullptr;
};

} // namespace

void PlatformSyncAll(const std::vector<int>& a_Fds, std::vector<char>& a_Synced)
{
    a_Synced.assign(a_Fds.size(), 0);
    std::vector<char> tried(a_Fds.size(), 0);
    if (a_Fds.size() > 1)
    {
        SyncRing ring(static_cast<unsigned>(a_Fds.size()));
        if (ring.Ready())
            ring.Sync(a_Fds, tried, a_Synced);
    }
    for (size_t i = 0; i < a_Fds.size(); ++i)
        if (!tried[i])
            a_Synced[i] = ::fsync(a_Fds[i]) == 0;
}

