#include "platform/os/ReadAhead.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zv::os {

struct ReadAhead::Job {
    enum State { Queued, Running, Done, Dropped };

    const File *file;
    uint64_t offset;
    size_t n;
    uint64_t tag;
    std::vector<uint8_t> bytes;
    Result<size_t> got = size_t(0);
    std::atomic<int> state{Queued};
};

namespace {

// Waits up to `budget` for `ready()` without giving up the processor. A
// walk hands a block over every few tens of microseconds; waking a sleeping
// thread can take as long as the read itself.
template <typename Ready>
void spinFor(std::chrono::microseconds budget, Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + budget;
    do {
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return;
#if defined(__x86_64__)
            __builtin_ia32_pause();
#endif
        }
    } while (std::chrono::steady_clock::now() < until);
}

constexpr std::chrono::microseconds kSpin{200};

// The one thread that does every read ahead, in the order they were asked for.
class Reader {
public:
    static Reader &instance()
    {
        // Never destroyed: the thread may still wait for work at exit.
        static Reader *reader = new Reader;
        return *reader;
    }

    void post(std::shared_ptr<ReadAhead::Job> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(job));
        }
        m_posted.fetch_add(1, std::memory_order_release);
        m_wake.notify_one();
    }

private:
    Reader()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        for (;;) {
            std::shared_ptr<ReadAhead::Job> job;
            const auto idleSince = std::chrono::steady_clock::now();
            if (m_spin)
                spinFor(kSpin, [&] { return m_posted.load(std::memory_order_acquire) != m_taken; });
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return !m_queue.empty(); });
                job = std::move(m_queue.front());
                m_queue.pop_front();
                ++m_taken;
            }
            // Waiting awake pays only when jobs come soon after each other; a
            // walk that spends longer on each window would keep a processor busy.
            m_spin = std::chrono::steady_clock::now() - idleSince < kSpin;
            int queued = ReadAhead::Job::Queued;
            if (!job->state.compare_exchange_strong(queued, ReadAhead::Job::Running))
                continue; // dropped before it began
            job->got = job->file->readAt(job->offset, job->bytes.data(), job->n);
            job->state.store(ReadAhead::Job::Done, std::memory_order_release);
            job->state.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<ReadAhead::Job>> m_queue;
    std::atomic<uint64_t> m_posted{0}; // jobs posted, seen without the lock
    uint64_t m_taken = 0;              // jobs taken off the queue (the thread's own)
    bool m_spin = true;                // the last job came within kSpin (the thread's own)
};

// Waits until the thread has finished a job it began.
void waitForRunning(ReadAhead::Job &job)
{
    for (int s; (s = job.state.load(std::memory_order_acquire)) == ReadAhead::Job::Running;)
        job.state.wait(s, std::memory_order_acquire);
}

} // namespace

void ReadAhead::start(const File &file, uint64_t offset, size_t n, uint64_t tag)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->file = &file;
    job->offset = offset;
    job->n = n;
    job->tag = tag;
    job->bytes = std::move(m_spare);
    job->bytes.resize(n);
    m_job = job;
    Reader::instance().post(std::move(job));
}

std::optional<Result<size_t>> ReadAhead::take(uint64_t offset, size_t n, uint64_t tag,
                                              std::vector<uint8_t> &buffer)
{
    if (!m_job || m_job->offset != offset || m_job->n != n || m_job->tag != tag) {
        cancel();
        return std::nullopt;
    }
    spinFor(kSpin, [&] { return m_job->state.load(std::memory_order_acquire) == Job::Done; });
    for (int st; (st = m_job->state.load(std::memory_order_acquire)) != Job::Done;)
        m_job->state.wait(st, std::memory_order_acquire);
    std::swap(buffer, m_job->bytes);
    m_spare = std::move(m_job->bytes);
    Result<size_t> got = std::move(m_job->got);
    m_job.reset();
    return got;
}

void ReadAhead::cancel()
{
    if (!m_job)
        return;
    int queued = Job::Queued;
    if (!m_job->state.compare_exchange_strong(queued, Job::Dropped))
        waitForRunning(*m_job);
    m_spare = std::move(m_job->bytes); // the thread is done with them
    m_job.reset();
}

} // namespace zv::os
