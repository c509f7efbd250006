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

TEST(WindowStateFile, AHugeWindowIsNotWrittenBack) {
  test::TempDir dir;
  test::FakeServices services(dir.path());
  services.main.current = WindowState{32767, 32767, 40000, -40000, 0, 0};
  WindowStatePlugin plugin(dir / "config");
  plugin.start(services);
  ASSERT_FALSE(plugin.save());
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
  WindowStatePlugin plugin(dir / "config");
  plugin.start(services);  // would wait for a writer for ever
  plugin.restore(services.main);
  EXPECT_EQ(services.main.applied_flags, 0u);  // nothing kept, nothing applied
}

TEST(WindowStateFile, WithoutAConfigurationFolderNothingIsKept) {
  test::TempDir dir;
  test::FakeServices services(dir.path());
  services.folders_.config.clear();
  WindowStatePlugin plugin;
  plugin.start(services);
  EXPECT_EQ(plugin.save(), "no configuration folder");
}

}  // namespace
}  // namespace qim
