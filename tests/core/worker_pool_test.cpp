#include "core/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <stdexcept>

namespace osk {
namespace {

using namespace std::chrono_literals;

// Waits for a task as start-up's taker does, a little at a time.
WorkerPool::State finish(WorkerPool& pool, std::size_t task) {
    WorkerPool::State s;
    while ((s = pool.wait_for(task, 1ms)) == WorkerPool::State::waiting) {
    }
    return s;
}

// Tasks whose holds are given back only as the taker comes to them: the
// tasks between their hold and their end at once, at most.
std::size_t most_at_once(unsigned threads, std::size_t budget, std::size_t each) {
    WorkerPool pool(threads, budget);
    std::atomic<int> now{0}, most{0};
    std::vector<std::size_t> tasks;
    for (int i = 0; i < 12; ++i)
        tasks.push_back(pool.add([&](WorkerPool::Task& t) {
            if (!t.hold(each)) return;
            const int n = ++now;
            for (int m = most; n > m && !most.compare_exchange_weak(m, n);) {
            }
            std::this_thread::sleep_for(3ms);
            --now;
        }));
    for (std::size_t t : tasks) {
        EXPECT_EQ(finish(pool, t), WorkerPool::State::done);
        pool.give_back(each);
    }
    return static_cast<std::size_t>(most.load());
}

// Tasks hold what fits in the budget at once, and beyond it only the first
// task not done goes on, so that the taker waiting for it is never kept
// waiting for ever; with room for all, every thread works at once.
TEST(WorkerPool, HoldsBeyondTheBudgetGoOnOneAtATime) {
    EXPECT_EQ(most_at_once(4, 0, 1), 1u);
    EXPECT_LE(most_at_once(4, 12, 6), 3u);
    EXPECT_GT(most_at_once(4, 100, 6), 1u);
    EXPECT_LE(most_at_once(4, 100, 6), 4u);
}

// Every task runs once, whatever it throws; with no thread, the taker runs
// the tasks itself, in their order, up to the one it waits for.
TEST(WorkerPool, EveryTaskRunsOnceAndWithNoThreadTheTakerRunsThem) {
    for (unsigned threads : {0u, 1u, 4u}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads, 0);
        EXPECT_EQ(pool.threads(), threads);
        std::vector<int> runs(20, 0);
        std::vector<std::size_t> order;
        std::mutex m;
        for (int i = 0; i < 20; ++i)
            pool.add([&, i](WorkerPool::Task&) {
                {
                    std::lock_guard lock(m);
                    order.push_back(static_cast<std::size_t>(i));
                }
                ++runs[static_cast<std::size_t>(i)];
                if (i % 3 == 0) throw std::runtime_error("a task's own failure");
            });
        EXPECT_EQ(finish(pool, 9), WorkerPool::State::done);
        if (threads == 0) {
            EXPECT_EQ(order.size(), 10u) << "the taker ran up to what it waited for";
        }
        for (std::size_t t = 0; t < 20; ++t) EXPECT_EQ(finish(pool, t), WorkerPool::State::done);
        EXPECT_EQ(runs, std::vector<int>(20, 1));
        if (threads <= 1) {
            EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        }
    }
}

// Ending lets the tasks begun finish (a hold then answers no) and drops the
// others.
TEST(WorkerPool, EndingFinishesWhatIsBegunAndDropsTheRest) {
    WorkerPool pool(2, 0);
    std::atomic<int> began{0}, held{0}, refused{0};
    std::vector<std::size_t> tasks;
    for (int i = 0; i < 8; ++i)
        tasks.push_back(pool.add([&](WorkerPool::Task& t) {
            ++began;
            std::this_thread::sleep_for(20ms);
            (t.hold(1) ? held : refused) += 1;
        }));
    while (began < 2) std::this_thread::sleep_for(1ms);
    pool.end();
    EXPECT_TRUE(pool.ended());
    EXPECT_EQ(began.load(), 2);
    EXPECT_EQ(refused.load(), 2) << "both begun tasks finished, their holds refused";
    EXPECT_EQ(held.load(), 0);
    int dropped = 0;
    for (std::size_t t : tasks) dropped += pool.wait_for(t, 0ms) == WorkerPool::State::dropped;
    EXPECT_EQ(dropped, 6);
    pool.add([](WorkerPool::Task&) { ADD_FAILURE() << "a task ran after the end"; });
    EXPECT_EQ(pool.wait_for(8, 10ms), WorkerPool::State::dropped);
}

// Whoever calls exit while tasks run (Xlib's handler of a lost display, a
// library giving up), the pools end before any other exit handler runs:
// one registered before the pool was made, as a library's cleanup is, and
// OpenSSL's, which it registers as it is first used, here by the workers.
// A task that runs on past a cleanup ends the process with status 9 (or a
// signal, where the library it used is gone).
TEST(WorkerPool, NoTaskRunsWhileTheExitHandlersDo) {
    // Threads run in the process: each death test starts afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static std::atomic<bool> cleaned{false};
    const auto spin = [](const std::function<bool()>& step) {
        for (const auto until = std::chrono::steady_clock::now() + 150ms; std::chrono::steady_clock::now() < until;)
            if (!step()) {
                std::fputs("a task ran on past an exit handler\n", stderr);
                std::_Exit(9);
            }
    };
    struct Case {
        const char* what;
        std::function<void()> before;  // before the pool is made
        std::function<bool()> step;    // a task's step: false when it finds itself past a cleanup
    };
    const Case cases[] = {
        {"a cleanup registered before the pool", [] { std::atexit([] { cleaned = true; }); }, [] { return !cleaned; }},
        {"OpenSSL first used by a worker", [] {},
         [] {
             const unsigned char key[20] = {1}, data[64] = {2};
             unsigned char mac[EVP_MAX_MD_SIZE];
             unsigned int size = 0;
             return HMAC(EVP_sha1(), key, sizeof key, data, sizeof data, mac, &size) != nullptr && size == 20;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                c.before();
                WorkerPool pool(3, 0);
                std::atomic<int> began{0};
                for (int i = 0; i < 6; ++i)
                    pool.add([&](WorkerPool::Task&) {
                        ++began;
                        spin(c.step);
                    });
                while (began < 3) std::this_thread::sleep_for(1ms);
                std::exit(3);
            },
            ::testing::ExitedWithCode(3), "");
    }
}

}  // namespace
}  // namespace osk
