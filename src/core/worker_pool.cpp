#include "core/worker_pool.hpp"

#include <algorithm>
#include <cstdlib>
#include <openssl/crypto.h>
#include <system_error>

namespace osk {

namespace {

// The pools alive, for exit's handler; once it has run, no pool starts a
// thread.
std::mutex g_pools_mutex;
std::vector<WorkerPool*> g_pools;
bool g_exiting = false;

void end_every_pool() {
    std::lock_guard lock(g_pools_mutex);
    g_exiting = true;
    for (WorkerPool* pool : g_pools) pool->end();
}

// Before a pool's threads start: the libraries its tasks use that register
// a cleanup at exit as they start, then the end of every pool, after them.
// (OpenSSL asked for nothing does nothing: the ciphers and digests the
// seals are opened with start it.)
void end_before_exit_handlers() {
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    std::atexit(end_every_pool);
}

}  // namespace

bool WorkerPool::Task::hold(std::size_t bytes) {
    WorkerPool& p = pool_;
    std::unique_lock lock(p.mutex_);
    p.room_.wait(lock, [&] { return p.ending_ || number_ == p.first_undone_ || p.held_ + bytes <= p.budget_; });
    if (p.ending_) return false;
    p.held_ += bytes;
    return true;
}

WorkerPool::WorkerPool(unsigned threads, std::size_t budget) : budget_(budget) {
    end_before_exit_handlers();
    std::lock_guard lock(g_pools_mutex);
    if (g_exiting) return;
    threads_.reserve(threads);
    try {
        for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
        // Fewer threads, or none: the taker makes up for them.
    }
    started_ = threads_.size();
    g_pools.push_back(this);
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(g_pools_mutex);
        g_pools.erase(std::remove(g_pools.begin(), g_pools.end(), this), g_pools.end());
    }
    end();
}

std::size_t WorkerPool::add(std::function<void(Task&)> work) {
    std::lock_guard lock(mutex_);
    tasks_.push_back({std::move(work)});
    begin_.notify_one();
    return tasks_.size() - 1;
}

void WorkerPool::run_next(std::unique_lock<std::mutex>& lock) {
    const std::size_t number = next_++;
    auto work = std::move(tasks_[number].work);
    lock.unlock();
    Task task(*this, number);
    try {
        work(task);
    } catch (...) {
        // The task's own business: it keeps what it failed with itself.
    }
    lock.lock();
    tasks_[number].done = true;
    while (first_undone_ < tasks_.size() && tasks_[first_undone_].done) ++first_undone_;
    finished_.notify_all();
    room_.notify_all();
}

void WorkerPool::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        begin_.wait(lock, [&] { return ending_ || next_ < tasks_.size(); });
        if (ending_) return;
        run_next(lock);
    }
}

WorkerPool::State WorkerPool::wait_for(std::size_t number, std::chrono::microseconds wait) {
    std::unique_lock lock(mutex_);
    const auto done = [&] { return number < tasks_.size() && tasks_[number].done; };
    if (started_ == 0)
        while (!ending_ && !done() && next_ < tasks_.size() && next_ <= number) run_next(lock);
    if (done()) return State::done;
    if (ending_ && number >= next_) return State::dropped;
    return finished_.wait_for(lock, wait, done) ? State::done : State::waiting;
}

void WorkerPool::give_back(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    held_ -= std::min(bytes, held_);
    room_.notify_all();
}

void WorkerPool::end() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        begin_.notify_all();
        room_.notify_all();
    }
    std::lock_guard joining(joining_);
    for (std::thread& t : threads_) {
        if (t.get_id() == std::this_thread::get_id()) t.detach();
        else t.join();
    }
    threads_.clear();
}

bool WorkerPool::ended() const {
    std::lock_guard lock(mutex_);
    return ending_;
}

}  // namespace osk
