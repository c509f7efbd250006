// Worker threads: the store's calls never wait behind blocked file or HTTP
// work, and the exit waits for work under way only within a bound.
#include <gtest/gtest.h>

#include <future>

#include "assembly.h"
#include "config.h"
#include "pool.h"
#include "support.h"

namespace qim {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";

// Stands for a file read on a FIFO or a hung share: its calls block until released.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    open_.wait(lock, [this] { return opened_; });
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      opened_ = true;
    }
    open_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  bool opened_ = false;
};

TEST(Lanes, StoreCallsDoNotWaitBehindBlockedFileCalls) {
  test::TempDir dir;
  test::FakeServices services(dir.path());
  Gate gate;
  {
    WorkerPool workers(4);
    WorkerPool store_lane(1);
    EventHub hub;
    PathScope scope;
    LoopbackListeners listeners{[](std::string) {}};
    Bridge bridge{std::string(kKey), services, workers, std::string(config::kAppOrigin)};
    assemble(bridge, hub, scope, listeners);
    bridge.use_lane("store", store_lane);
    for (auto& p : bridge.plugins()) p->start(services);

    auto call = [&](std::string command, json::Object args, std::function<void(Answer)> done) {
      Request r{std::string(kKey), std::move(command), "main", std::string(config::kAppOrigin), {}};
      r.call.args = json::Value(std::move(args));
      bridge.handle(std::move(r), std::move(done));
    };
    // Every shared worker is taken by work that does not end.
    std::atomic<int> blocked = 0;
    for (int i = 0; i < 6; ++i) workers.run([&] {
      ++blocked;
      gate.wait();
    });
    for (int i = 0; i < 500 && blocked < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(blocked, 4);
    std::promise<Answer> loaded;
    call("plugin:store|load", {{"path", json::Value("qim.json")}}, [&](Answer a) { loaded.set_value(std::move(a)); });
    auto answer = loaded.get_future();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the store call waited";
    EXPECT_TRUE(answer.get().ok);
    gate.open();
  }
}

TEST(Lanes, TheExitWaitsForBlockedWorkOnlyWithinItsBound) {
  Gate gate;
  auto pool = std::make_unique<WorkerPool>(2);
  std::atomic<bool> quick_done = false;
  pool->run([&] { gate.wait(); });
  pool->run([&] { quick_done = true; });
  EXPECT_FALSE(pool->shutdown_within(std::chrono::milliseconds(200)));
  EXPECT_TRUE(quick_done);
  pool.reset();  // the blocked thread keeps the pool's state alive on its own
  gate.open();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // lets the left thread end before the test's state goes

  WorkerPool finishing(2);
  std::atomic<int> ran = 0;
  for (int i = 0; i < 10; ++i) finishing.run([&] { ++ran; });
  EXPECT_TRUE(finishing.shutdown_within(std::chrono::milliseconds(5000)));
  EXPECT_EQ(ran, 10);
}

}  // namespace
}  // namespace qim
