// The store's files in a hostile local environment: leftovers of a save that
// never finished, a store file that is a link or a FIFO, and a home that is
// a file.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plugins/store.h"
#include "support.h"

namespace qim {
namespace {

class StoreFiles : public ::testing::Test {
 protected:
  // Calls answer directly, so each command completes before call returns, with no executor
  // involved.
  Answer call(StorePlugin& p, std::string command, json::Object args) {
    Call c;
    c.command = std::move(command);
    c.args = json::Value(std::move(args));
    return p.answer(c);
  }
  Answer load(StorePlugin& p, const char* path = "qim.json") {
    return call(p, "load", {{"path", json::Value(path)}, {"options", json::Object{{"defaults", json::Object{}}}}});
  }
  // Returns the folder's entries sorted, without "." and "..", so they can be compared with a
  // fixed list.
  std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> out;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") out.push_back(n);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
  }
  test::TempDir dir;
};

TEST_F(StoreFiles, LeftoversOfAnUnfinishedSaveAreRemovedAtLoad) {
  std::string data = dir / "data";
  g_mkdir_with_parents(data.c_str(), 0700);
  test::spit(data + "/qim.json", R"({"data":{"v":1}})");
  // What a host killed between the temporary write and the rename leaves.
  test::spit(data + "/qim.json.tmp-a1B2c3", R"({"data":{"v":1,"secret":"x"}})");
  test::spit(data + "/qim.json.tmp-ZZZZZZ", "{");
  // Not ours: other names stay.
  test::spit(data + "/qim.json.tmp-long-name", "keep");
  test::spit(data + "/other.json.tmp-a1B2c3", "keep");
  test::spit(data + "/qim.json.unreadable-1", "keep");
  StorePlugin store{data};
  // After load, the two names with a six-character suffix after ".tmp-" are gone. A longer suffix,
  // another store's name and a different ending all stay.
  ASSERT_TRUE(load(store).ok);
  EXPECT_EQ(names(data), (std::vector<std::string>{"other.json.tmp-a1B2c3", "qim.json", "qim.json.tmp-long-name",
                                                   "qim.json.unreadable-1"}));
}

TEST_F(StoreFiles, AStoreFileThatIsALinkIsWrittenThroughToItsTarget) {
  std::string data = dir / "data", synced = dir / "synced";
  g_mkdir_with_parents(data.c_str(), 0700);
  g_mkdir_with_parents(synced.c_str(), 0700);
  test::spit(synced + "/qim.json", R"({"data":{"v":1}})");
  ASSERT_EQ(symlink("../synced/qim.json", (data + "/qim.json").c_str()), 0);
  StorePlugin store{data};
  Answer rid = load(store);
  ASSERT_TRUE(rid.ok);
  // The value is read through the link from the target file, returned together with true.
  EXPECT_EQ(json::write(call(store, "get", {{"rid", rid.json}, {"key", json::Value("data")}}).json),
            R"([{"v":1},true])");
  call(store, "set", {{"rid", rid.json}, {"key", json::Value("data")}, {"value", json::Value(2)}});
  ASSERT_TRUE(call(store, "save", {{"rid", rid.json}}).ok);
  struct stat st;
  ASSERT_EQ(lstat((data + "/qim.json").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  // The save went to the target: it holds the new value, written with two-space indentation, and
  // its folder has no leftover temporary file.
  EXPECT_EQ(test::slurp(synced + "/qim.json"), "{\n  \"data\": 2\n}");
  EXPECT_EQ(names(synced), std::vector<std::string>{"qim.json"});  // replaced beside the target, atomically
}

TEST_F(StoreFiles, AFifoAsTheStoreFileIsNotWaitedOn) {
  std::string data = dir / "data";
  g_mkdir_with_parents(data.c_str(), 0700);
  ASSERT_EQ(mkfifo((data + "/qim.json").c_str(), 0600), 0);
  StorePlugin store{data};
  // Load succeeds with an empty store, as keys returning [] shows, instead of blocking on the
  // FIFO.
  Answer rid = load(store);  // would block for ever waiting for a writer
  ASSERT_TRUE(rid.ok);
  EXPECT_EQ(json::write(call(store, "keys", {{"rid", rid.json}}).json), "[]");
}

TEST_F(StoreFiles, AHomeThatIsAFileGivesTheRealCause) {
  test::spit(dir / "home", "");
  StorePlugin store{dir / "home/.local/share/io.qimsoft.generator"};
  Answer rid = load(store);
  // Load succeeds because there is nothing to read. Save fails, and its text names the full store
  // path with the operating system's reason rather than a later symptom.
  ASSERT_TRUE(rid.ok);
  Answer saved = call(store, "save", {{"rid", rid.json}});
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.text, "cannot save store " + (dir / "home/.local/share/io.qimsoft.generator/qim.json") +
                            ": Not a directory (os error 20)");
}

TEST_F(StoreFiles, WithoutADataFolderTheStoreSaysSo) {
  StorePlugin store{""};
  Answer rid = load(store);
  // With an empty folder path, load itself fails and explains that the store cannot be kept.
  EXPECT_FALSE(rid.ok);
  EXPECT_EQ(rid.text, "no data folder (no usable home folder): the store is not kept");
}

}  // namespace
}  // namespace qim
