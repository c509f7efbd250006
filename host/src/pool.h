// A fixed pool of worker threads for the plugins' commands.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bridge.h"

namespace qim {

class WorkerPool final : public Executor {
 public:
  explicit WorkerPool(unsigned threads) : state_(std::make_shared<State>()) {
    state_->running = threads;
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([state = state_] { loop(*state); });
  }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool() override { shutdown(); }

  void run(std::function<void()> task) override {
    {
      std::lock_guard lock(state_->mutex);
      if (state_->stopping) return;
      state_->tasks.push_back(std::move(task));
    }
    state_->wake.notify_one();
  }

  // Finishes the queued tasks, then ends the threads.
  void shutdown() { (void)shutdown_within(std::chrono::milliseconds::max()); }

  // Like shutdown(), but waits at most `limit` for the tasks under way; a
  // thread still busy then is left to finish on its own (it keeps what it
  // uses alive). Answers whether every thread ended.
  bool shutdown_within(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->mutex);
    if (left_) return false;  // an earlier bounded shutdown left a thread running
    state_->stopping = true;
    state_->wake.notify_all();
    auto done = [this] { return state_->running == 0; };
    bool all = limit == std::chrono::milliseconds::max() ? (state_->ended.wait(lock, done), true)
                                                           : state_->ended.wait_for(lock, limit, done);
    left_ = !all;
    lock.unlock();
    for (auto& t : threads_) {
      if (!t.joinable()) continue;
      if (all) t.join();
      else t.detach();
    }
    return all;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable wake, ended;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    unsigned running = 0;
  };

  static void loop(State& s) {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(s.mutex);
        s.wake.wait(lock, [&s] { return s.stopping || !s.tasks.empty(); });
        if (s.tasks.empty()) {
          --s.running;
          s.ended.notify_all();
          return;
        }
        task = std::move(s.tasks.front());
        s.tasks.pop_front();
      }
      task();
    }
  }

  std::shared_ptr<State> state_;
  std::vector<std::thread> threads_;
  bool left_ = false;
};

}  // namespace qim
