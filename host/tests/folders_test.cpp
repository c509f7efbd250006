// The per-user folders from the environment: relative XDG values are
// ignored, a missing or relative home leaves the folders empty, and a
// documents folder that is the home (or holds it) is refused.
#include "folders.h"

#include <gtest/gtest.h>

#include <map>

#include "support.h"

namespace qim {
namespace {

// The lambda captures its own copy of the map, so the lookup outlives the argument; a name not in
// the map reads as unset.
EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

constexpr std::string_view kBundle = "io.qimsoft.generator";

// A relative XDG_DATA_HOME and an empty XDG_CONFIG_HOME both fall back to the home's defaults
// without a warning, while the absolute cache value is kept with its trailing slash dropped before
// the bundle name is joined.
TEST(Folders, XdgValuesCountOnlyWhenAbsolute) {
  std::string warnings;
  Folders f = user_folders(env_of({{"HOME", "/home/u"},
                                   {"XDG_DATA_HOME", "relative/data"},
                                   {"XDG_CONFIG_HOME", ""},
                                   {"XDG_CACHE_HOME", "/var/cache/u/"}}),
                           kBundle, &warnings);
  EXPECT_EQ(f.home, "/home/u");
  EXPECT_EQ(f.data, "/home/u/.local/share/io.qimsoft.generator");
  EXPECT_EQ(f.config, "/home/u/.config/io.qimsoft.generator");
  EXPECT_EQ(f.cache, "/var/cache/u/io.qimsoft.generator");
  EXPECT_EQ(f.documents, "/home/u/Documents");
  EXPECT_EQ(warnings, "");
}

TEST(Folders, WithoutAUsableHomeNothingIsRelative) {
  // An empty, relative or "." home is unusable: every folder stays empty, even data, whose
  // relative XDG value has nothing absolute to join.
  for (const char* home : {"", "relative/home", "."}) {
    std::string warnings;
    Folders f = user_folders(env_of({{"HOME", home}, {"XDG_DATA_HOME", "data"}}), kBundle, &warnings);
    EXPECT_EQ(f.home, "") << home;
    EXPECT_EQ(f.data, "") << home;
    EXPECT_EQ(f.config, "") << home;
    EXPECT_EQ(f.cache, "") << home;
    EXPECT_EQ(f.documents, "") << home;
    EXPECT_NE(warnings.find("no usable home folder"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("the store is not kept"), std::string::npos) << warnings;
  }
  // An absolute XDG value still holds without a home.
  Folders f = user_folders(env_of({{"XDG_DATA_HOME", "/srv/data"}}), kBundle);
  EXPECT_EQ(f.data, "/srv/data/io.qimsoft.generator");
  EXPECT_EQ(f.config, "");
}

TEST(Folders, DocumentsFolderFromUserDirs) {
  struct Row {
    const char* text;
    std::optional<std::string> documents;
  };
  // Only a double-quoted value counts, and $HOME expands only as a whole part: "$HOME/" gives the
  // home, "$HOMEx/y" gives nothing, and a trailing slash is dropped.
  const Row rows[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "/home/u/Docs"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"/data/docs/\"\n", "/data/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/u"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEx/y\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"relative\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"$HOME/unclosed\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(documents_in_user_dirs(r.text, "/home/u"), r.documents) << r.text;
}

TEST(Folders, TheHomeOrAFolderAboveItIsNoDocumentsFolder) {
  struct Row {
    const char* documents;
    bool usable;
  };
  // Refused are the home, with or without a trailing slash or a ".." step, and any folder above
  // it; /home/u2 shares the text prefix but passes, so whole path parts are compared.
  const Row rows[] = {
      {"/home/u/Documents", true}, {"/home/u/", false},     {"/home/u", false},      {"/home", false},
      {"/", false},                {"/home/u/../u", false}, {"/home/user2", true},   {"/home/u2", true},
      {"relative", false},         {"", false},
  };
  for (const Row& r : rows) EXPECT_EQ(usable_documents_folder(r.documents, "/home/u"), r.usable) << r.documents;
}

TEST(Folders, ADocumentsLineThatNamesTheHomeLeavesNoDocumentsScope) {
  test::TempDir dir;
  std::string config = dir / "config";
  g_mkdir_with_parents(config.c_str(), 0700);
  test::spit(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
  std::string warnings;
  // Here the real file is read from the config folder, and a documents line naming the home leaves
  // documents empty with a warning.
  Folders f = user_folders(env_of({{"HOME", dir.path()}, {"XDG_CONFIG_HOME", config}}), kBundle, &warnings);
  EXPECT_EQ(f.documents, "");
  EXPECT_NE(warnings.find("is the home folder or holds it"), std::string::npos) << warnings;
  // A link to the home counts as the home.
  ASSERT_EQ(symlink(dir.path().c_str(), (dir / "home-link").c_str()), 0);
  // The line now names a symlink to the home, which is refused as well, so the check resolves
  // links instead of comparing text.
  test::spit(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (dir / "home-link") + "\"\n");
  EXPECT_EQ(user_folders(env_of({{"HOME", dir.path()}, {"XDG_CONFIG_HOME", config}}), kBundle).documents, "");
}

}  // namespace
}  // namespace qim
