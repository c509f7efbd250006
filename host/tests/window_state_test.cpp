// The kept window state: sizes and positions within bounds at load and at
// save, a state file that is not a regular file, when the file is written
// (the window settled after a change, the page's save, the exit) and that
// only one write is ever under way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "plugins/services_plugins.h"
#include "support.h"

namespace qim {
namespace {

std::string record(int width, int height, int x, int y) {
  return R"({"main":{"width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height) + R"(,"x":)" +
         std::to_string(x) + R"(,"y":)" + std::to_string(y) + R"(,"prev_x":)" + std::to_string(x) +
         R"(,"prev_y":)" + std::to_string(y) +
         R"(,"maximized":false,"visible":true,"decorated":true,"fullscreen":false}})";
}

TEST(WindowStateFile, SizesAndPositionsAreBoundedAtLoad) {
  constexpr int kMax = WindowStatePlugin::kMaxSize;
  struct Row {
    int width, height, x, y;
    int want_width, want_height, want_x, want_y;
  };
  const Row rows[] = {
      {820, 610, 37, 52, 820, 610, 37, 52},
      {32767, 32767, 0, 0, kMax, kMax, 0, 0},
      {999999, 20000, -999999, 999999, kMax, kMax, -kMax, kMax},
      {8192, 8193, -8192, 8193, kMax, kMax, -kMax, kMax},
  };
  for (const Row& r : rows) {
    auto table = WindowStatePlugin::from_json(record(r.width, r.height, r.x, r.y));
    ASSERT_EQ(table.count("main"), 1u) << r.width;
    const WindowState& s = table["main"];
    EXPECT_EQ(std::vector<int>({s.width, s.height, s.x, s.y, s.prev_x, s.prev_y}),
              std::vector<int>({r.want_width, r.want_height, r.want_x, r.want_y, r.want_x, r.want_y}))
        << r.width << "x" << r.height;
  }
  // Beyond any sane value the record is dropped (the window opens at its configured size).
  EXPECT_TRUE(WindowStatePlugin::from_json(record(2000000, 600, 0, 0)).empty());
  EXPECT_TRUE(WindowStatePlugin::from_json(record(0, 600, 0, 0)).empty());
}

// The page's save_window_state, answered through `reply`.
void save_window_state(WindowStatePlugin& plugin, std::function<void(Answer)> reply) {
  Call c;
  c.command = "save_window_state";
  plugin.run(std::move(c), std::move(reply));
}

Answer save_now(WindowStatePlugin& plugin) {
  Answer out = Answer::error("no answer");
  save_window_state(plugin, [&](Answer a) { out = std::move(a); });
  return out;
}

// Keeps the tasks it is given until told to run them.
class HeldExecutor final : public Executor {
 public:
  void run(std::function<void()> task) override { held.push_back(std::move(task)); }
  std::vector<std::function<void()>> held;
};

TEST(WindowStateFile, AHugeWindowIsNotWrittenBack) {
  test::TempDir dir;
  test::FakeServices services(dir.path());
  services.main.current = WindowState{32767, 32767, 40000, -40000, 0, 0};
  test::InlineExecutor writes;
  WindowStatePlugin plugin(writes, dir / "config");
  plugin.start(services);
  ASSERT_TRUE(save_now(plugin).ok);
  auto table = WindowStatePlugin::from_json(test::slurp(dir / "config/.window-state.json"));
  const WindowState& s = table["main"];
  EXPECT_EQ(std::vector<int>({s.width, s.height, s.x, s.y}),
            std::vector<int>({WindowStatePlugin::kMaxSize, WindowStatePlugin::kMaxSize, WindowStatePlugin::kMaxSize,
                              -WindowStatePlugin::kMaxSize}));
}

TEST(WindowStateFile, AFifoAsTheStateFileDoesNotBlockTheStart) {
  test::TempDir dir;
  g_mkdir_with_parents((dir / "config").c_str(), 0700);
  ASSERT_EQ(mkfifo((dir / "config/.window-state.json").c_str(), 0600), 0);
  test::FakeServices services(dir.path());
  test::InlineExecutor writes;
  WindowStatePlugin plugin(writes, dir / "config");
  plugin.start(services);  // would wait for a writer for ever
  plugin.restore(services.main);
  EXPECT_EQ(services.main.applied_flags, 0u);  // nothing kept, nothing applied
}

TEST(WindowStateFile, WithoutAConfigurationFolderNothingIsKept) {
  test::TempDir dir;
  test::FakeServices services(dir.path());
  services.folders_.config.clear();
  test::InlineExecutor writes;
  WindowStatePlugin plugin(writes);
  plugin.start(services);
  Answer a = save_now(plugin);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.text, "cannot save the window state: no configuration folder");
}

// The page's save takes the window's state where it is called (the main
// thread) and leaves the file, which may be on a folder that does not
// answer, to the executor of file commands.
TEST(WindowStateFile, ThePagesSaveWritesTheFileOffTheCallingThread) {
  test::TempDir dir;
  test::FakeServices services(dir.path());
  HeldExecutor writes;
  WindowStatePlugin plugin(writes, dir / "config");
  plugin.start(services);
  services.main.current = WindowState{800, 600, 10, 20, 10, 20};
  std::optional<Answer> answer;
  save_window_state(plugin, [&](Answer a) { answer = std::move(a); });
  const std::string file = dir / "config/.window-state.json";
  EXPECT_FALSE(answer) << "answered before the file was written";
  EXPECT_FALSE(g_file_test(file.c_str(), G_FILE_TEST_EXISTS));
  ASSERT_EQ(writes.held.size(), 1u);

  services.main.current = WindowState{1200, 900, 0, 0, 0, 0};  // moved after the call
  writes.held.front()();
  ASSERT_TRUE(answer && answer->ok);
  auto table = WindowStatePlugin::from_json(test::slurp(file));
  const WindowState& s = table["main"];
  EXPECT_EQ(std::vector<int>({s.width, s.height, s.x, s.y}), std::vector<int>({800, 600, 10, 20}));
}

// A plugin that follows the fake window "main", with its writes held.
class FollowedWindow : public ::testing::Test {
 protected:
  void begin() {
    plugin.start(services);
    plugin.window_created(services.main);
  }
  int kept_width() { return WindowStatePlugin::from_json(test::slurp(file))["main"].width; }

  test::TempDir dir;
  const std::string file = dir / "config/.window-state.json";
  test::FakeServices services{dir.path()};
  HeldExecutor writes;
  WindowStatePlugin plugin{writes, dir / "config"};
};

// The window's changes are written once it has kept its state for a while,
// and only when that state is not the one kept already.
TEST_F(FollowedWindow, AChangeIsWrittenOnceTheWindowHasSettled) {
  g_mkdir_with_parents((dir / "config").c_str(), 0700);
  test::spit(file, WindowStatePlugin::to_json({{"main", WindowState{800, 600, 10, 20, 10, 20}}}));
  begin();
  ASSERT_EQ(services.main.applied.width, 800);

  // The window reports the kept state: nothing to write.
  services.main.change_to(services.main.applied);
  EXPECT_EQ(services.run_timers(), 1u);
  EXPECT_TRUE(writes.held.empty());

  // A drag: each change starts the wait again, and only its end is written.
  for (int width : {810, 820, 830}) services.main.change_to(WindowState{width, 600, 10, 20, 10, 20});
  ASSERT_EQ(services.timers.size(), 1u);
  EXPECT_EQ(services.timers.begin()->second.delay, WindowStatePlugin::kSettle);
  EXPECT_TRUE(writes.held.empty()) << "written before the window settled";
  services.run_timers();
  ASSERT_EQ(writes.held.size(), 1u);
  writes.held.front()();
  EXPECT_EQ(kept_width(), 830);

  // Settled again where it was written: no second write.
  writes.held.clear();
  services.main.change_to(services.main.current);
  services.run_timers();
  EXPECT_TRUE(writes.held.empty());
}

// However many requests come while a write is under way (a folder that does
// not answer), they hold no more threads: the next write serves them all,
// with the newest state.
TEST_F(FollowedWindow, RequestsDuringAWriteShareTheNextOne) {
  begin();

  std::vector<Answer> answers;
  services.main.current = WindowState{700, 500, 0, 0, 0, 0};
  save_window_state(plugin, [&](Answer a) { answers.push_back(std::move(a)); });
  for (int i = 1; i <= 5; ++i) {
    services.main.change_to(WindowState{700 + i, 500, 0, 0, 0, 0});
    services.run_timers();
    save_window_state(plugin, [&](Answer a) { answers.push_back(std::move(a)); });
  }
  EXPECT_EQ(writes.held.size(), 1u) << "more than one write under way";
  EXPECT_TRUE(answers.empty());

  writes.held.front()();
  ASSERT_EQ(answers.size(), 6u);
  for (const Answer& a : answers) EXPECT_TRUE(a.ok) << a.text;
  EXPECT_EQ(writes.held.size(), 1u);
  EXPECT_EQ(kept_width(), 705);
}

// The write at exit comes after the write under way and takes the state at
// exit; from the exit on, neither the window nor the page starts a write.
TEST_F(FollowedWindow, TheWriteAtExitFollowsTheWriteUnderWay) {
  begin();
  services.main.current = WindowState{700, 500, 0, 0, 0, 0};
  std::optional<Answer> first;
  save_window_state(plugin, [&](Answer a) { first = std::move(a); });
  ASSERT_EQ(writes.held.size(), 1u);

  services.main.change_to(WindowState{900, 650, 5, 5, 5, 5});
  plugin.exit();
  EXPECT_TRUE(services.timers.empty()) << "a change still waits to be written after the exit";
  Answer late = save_now(plugin);
  EXPECT_FALSE(late.ok);
  EXPECT_EQ(late.text, "cannot save the window state: the application is closing");

  std::thread at_exit([&] { plugin.write_at_exit(); });
  writes.held.front()();  // the write under way ends, and the one at exit follows
  at_exit.join();
  EXPECT_TRUE(first && first->ok);
  EXPECT_EQ(writes.held.size(), 1u);
  EXPECT_EQ(kept_width(), 900);
}

TEST(WindowStateFile, WhatInterruptedWritesLeftIsRemovedAtStart) {
  test::TempDir dir;
  const std::string config = dir / "config";
  g_mkdir_with_parents(config.c_str(), 0700);
  for (const char* name : {".window-state.json.tmp-a1B2c3", ".window-state.json.tmp-long-name",
                           "qim.json.tmp-a1B2c3"}) {
    test::spit(config + "/" + name, "{");
  }
  test::FakeServices services(dir.path());
  test::InlineExecutor writes;
  WindowStatePlugin plugin(writes, config);
  plugin.start(services);
  EXPECT_FALSE(g_file_test((config + "/.window-state.json.tmp-a1B2c3").c_str(), G_FILE_TEST_EXISTS));
  EXPECT_TRUE(g_file_test((config + "/.window-state.json.tmp-long-name").c_str(), G_FILE_TEST_EXISTS));
  EXPECT_TRUE(g_file_test((config + "/qim.json.tmp-a1B2c3").c_str(), G_FILE_TEST_EXISTS));
}

}  // namespace
}  // namespace qim
