// A few threads working through tasks in the order they were added, for one
// thread (the taker) that waits for their ends: start-up's reading and
// decoding. A task may hold memory once it is done (a decoded picture)
// until its taker gives it back; it says how much as soon as it knows
// (`Task::hold`), and the tasks together hold at most the pool's budget,
// beyond which only the first task not yet done goes on, so that the taker
// is never kept waiting for ever.
//
// No pool's thread runs while the process's exit handlers do, whoever calls
// exit: handlers run in the reverse order of their registering, and each
// pool, before its threads start, registers one that ends every pool alive,
// so that it runs before the cleanups of whatever was started before it.
// A library that registers its cleanup as it is first used would register
// it after the pool's, from a worker, and have it run first: the one the
// tasks use, OpenSSL (the archives' seals), is started before the pool's is
// registered. A pool made once exit has begun gets no threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace osk {

class WorkerPool {
public:
    // What a running task may ask of its pool.
    class Task {
    public:
        // Waits until `bytes` more fit in the budget (at once for the first
        // task not done) and counts them held, until the taker gives them
        // back; false, holding nothing, when the pool ends meanwhile.
        bool hold(std::size_t bytes);

    private:
        friend class WorkerPool;
        Task(WorkerPool& pool, std::size_t number) : pool_(pool), number_(number) {}
        WorkerPool& pool_;
        std::size_t number_;
    };

    // Up to `threads` threads (fewer where the system gives fewer, or exit
    // has begun; with none, the taker runs each task itself when it waits
    // for it).
    WorkerPool(unsigned threads, std::size_t budget);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Adds a task, which a free thread begins once the tasks added before
    // it are begun; its number, counted from 0 in the order of adding. A
    // task catches its own errors: one it lets out is dropped.
    std::size_t add(std::function<void(Task&)> work);

    enum class State { waiting, done, dropped };
    // Task `number` done, still waiting after `wait`, or dropped by `end`.
    State wait_for(std::size_t number, std::chrono::microseconds wait);
    // What a done task held, given back by its taker.
    void give_back(std::size_t bytes);
    // The tasks running are let finish (their holds answer false), the
    // others dropped, the threads joined (a thread of its own that ends it,
    // a task calling exit, is let go on instead). Only the taker ends a
    // pool, and exit's handler.
    void end();
    bool ended() const;
    // The threads it started with.
    std::size_t threads() const { return started_; }

private:
    struct Slot {
        std::function<void(Task&)> work;
        bool done = false;
    };
    void run();
    // Runs the next task on the calling thread; the lock is let go meanwhile.
    void run_next(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable begin_, finished_, room_;
    std::deque<Slot> tasks_;
    std::size_t next_ = 0;          // the first task not begun
    std::size_t first_undone_ = 0;  // the first task not done
    std::size_t held_ = 0;
    const std::size_t budget_;
    bool ending_ = false;
    std::size_t started_ = 0;
    // The threads, joined by one ending at a time.
    std::mutex joining_;
    std::vector<std::thread> threads_;
};

}  // namespace osk
