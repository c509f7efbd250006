// The host's tests run with a temporary HOME and XDG folders, never the
// user's own: GTK, GIO and the host's code write below them (settings
// caches, stores). The folder is made before the first test and removed after
// the last.
#include <glib.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support.h"

namespace {

std::string temporary_home;

class TemporaryHome final : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<qim::test::TempDir>();
    temporary_home = home_->path();
    setenv("HOME", temporary_home.c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
      std::string dir = *home_ / name;
      g_mkdir(dir.c_str(), 0700);
      setenv(name, dir.c_str(), 1);
    }
  }
  void TearDown() override { home_.reset(); }

 private:
  std::unique_ptr<qim::test::TempDir> home_;
};

[[maybe_unused]] const auto* const kTemporaryHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

bool below(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

TEST(TestHome, IsATemporaryFolderAndNotTheUsersOwn) {
  ASSERT_FALSE(temporary_home.empty());
  // GLib keeps the first answers it gives: they must already be the temporary ones.
  EXPECT_EQ(std::string(g_get_home_dir()), temporary_home);
  EXPECT_TRUE(below(temporary_home, g_get_tmp_dir())) << temporary_home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
    EXPECT_NE(temporary_home, user->pw_dir);
  }
  for (const char* dir : {g_get_user_data_dir(), g_get_user_config_dir(), g_get_user_cache_dir(),
                          g_get_user_state_dir(), g_get_user_runtime_dir()}) {
    EXPECT_TRUE(below(dir, temporary_home)) << dir;
  }
}

}  // namespace
