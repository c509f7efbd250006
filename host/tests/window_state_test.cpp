// The kept window state: sizes and positions within bounds at load and at
// save, and a state file that is not a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace qim
