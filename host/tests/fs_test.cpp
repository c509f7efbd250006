// The file-system commands against hostile paths: links out of the
// documents folder (dangling ones too), FIFOs, and the application's own
// folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plugins/services_plugins.h"
#include "support.h"

namespace qim {
namespace {

class Fs : public ::testing::Test {
 protected:
  void SetUp() override {
    docs = dir / "Documents";
    outside = dir / "outside";
    g_mkdir_with_parents((docs + "/sub").c_str(), 0700);
    g_mkdir_with_parents(outside.c_str(), 0700);
    scope.allow_tree(docs);
  }
  Answer write(const std::string& path, const std::string& text = "written") {
    Call c;
    c.command = "write_text_file";
    c.args = json::Value(json::Object{{"path", json::Value(path)}, {"text", json::Value(text)}});
    return plugin.answer(c);
  }
  Answer write_bytes(const std::string& path) {
    Call c;
    c.command = "write_file";
    c.args = json::Value(json::Object{{"path", json::Value(path)}});
    c.has_bytes = true;
    c.bytes = {1, 2, 3};
    return plugin.answer(c);
  }
  Answer read(const std::string& path) {
    Call c;
    c.command = "read_text_file";
    c.args = json::Value(json::Object{{"path", json::Value(path)}});
    return plugin.answer(c);
  }
  void link(const std::string& target, const std::string& at) { ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0); }
  static bool exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
  }

  test::TempDir dir;
  std::string docs, outside;
  PathScope scope;
  FsPlugin plugin{scope};
};

TEST_F(Fs, DanglingLinksDoNotCarryAWriteOutOfTheFolder) {
  struct Row {
    std::string link, target, created;  // link inside docs -> target; the file a followed write would create
  };
  const Row rows[] = {
      {"/abs", outside + "/created.txt", outside + "/created.txt"},
      {"/rel", "../outside/rel.txt", outside + "/rel.txt"},
      {"/sub/deep", "../../outside/deep.txt", outside + "/deep.txt"},
      {"/chain1", docs + "/chain2", outside + "/chained.txt"},  // a link to a link that leaves
      {"/newdir", outside + "/missing-folder/x.txt", outside + "/missing-folder/x.txt"},
  };
  link(outside + "/chained.txt", docs + "/chain2");
  for (const Row& r : rows) link(r.target, docs + r.link);
  for (const Row& r : rows) {
    for (const Answer& a : {write(docs + r.link), write_bytes(docs + r.link), read(docs + r.link)}) {
      EXPECT_FALSE(a.ok) << r.link;
      EXPECT_EQ(a.text, "forbidden path: " + docs + r.link);
    }
    EXPECT_FALSE(exists(r.created)) << r.created;
  }
  // Through a folder link as well.
  link(outside + "/gone", docs + "/folder-out");
  EXPECT_FALSE(write(docs + "/folder-out/x.txt").ok);
  EXPECT_FALSE(exists(outside + "/gone"));
  // A link loop is refused, not followed forever.
  link(docs + "/loop-b", docs + "/loop-a");
  link(docs + "/loop-a", docs + "/loop-b");
  EXPECT_EQ(write(docs + "/loop-a").text, "forbidden path: " + docs + "/loop-a");
}

TEST_F(Fs, LinksThatStayInsideStillWork) {
  link("sub/target.txt", docs + "/in-dangling");  // dangling, but its target lies inside
  ASSERT_TRUE(write(docs + "/in-dangling", "through").ok);
  EXPECT_EQ(test::slurp(docs + "/sub/target.txt"), "through");
  struct stat st;
  ASSERT_EQ(lstat((docs + "/in-dangling").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link is left as it was
  Answer r = read(docs + "/in-dangling");
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.text, "through");
  ASSERT_TRUE(write(docs + "/sub/plain.txt", "plain").ok);
  EXPECT_EQ(read(docs + "/sub/plain.txt").text, "plain");
}

TEST_F(Fs, AFifoIsRefusedWithoutWaitingForAWriter) {
  std::string fifo = docs + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Answer r = read(fifo);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "failed to read " + fifo + ": not a regular file");
  EXPECT_FALSE(write(fifo).ok);
  EXPECT_FALSE(read(docs + "/sub").ok);  // nor a folder
}

TEST_F(Fs, TheApplicationsOwnFoldersStayOutOfTheScope) {
  // A documents folder that holds the application's data (a user's odd setting).
  std::string data = docs + "/data/io.qimsoft.generator";
  g_mkdir_with_parents(data.c_str(), 0700);
  test::spit(data + "/qim.json", "{}");
  scope.deny_tree(data);
  EXPECT_FALSE(read(data + "/qim.json").ok);
  EXPECT_FALSE(write(data + "/qim.json").ok);
  link(data, docs + "/via-link");
  EXPECT_FALSE(read(docs + "/via-link/qim.json").ok);
  EXPECT_TRUE(write(docs + "/data/other.txt").ok);
}

}  // namespace
}  // namespace qim
