#include "plugins/store.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support.h"

namespace qim {
namespace {

class Store : public ::testing::Test {
 protected:
  Answer call(std::string command, json::Object args) {
    Call c;
    c.command = std::move(command);
    c.args = json::Value(std::move(args));
    return plugin.answer(c);
  }
  double load(const char* path = "qim.json") {
    Answer a = call("load", {{"path", json::Value(path)},
                             {"options", json::Object{{"autoSave", json::Value(false)}, {"defaults", json::Object{}}}}});
    EXPECT_TRUE(a.ok) << a.text;
    return a.json.as_number();
  }
  std::string file(const char* name = "qim.json") { return dir / name; }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    DIR* d = opendir(dir.path().c_str());
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") out.push_back(n);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
  }

  test::TempDir dir;
  StorePlugin plugin{dir.path()};
};

TEST_F(Store, WritesPrettyJsonWithNestedKeysInByteOrder) {
  double rid = load();
  auto value = json::parse(R"({"settings":{"tab":"nick","lang":"uk","forms":{"word":{"count":10,"case":"capital"}}},"v":1,"history":[{"values":["Ёж","b"],"id":"x"}]})");
  ASSERT_TRUE(value.value);
  ASSERT_TRUE(call("set", {{"rid", json::Value(rid)}, {"key", json::Value("data")}, {"value", *value.value}}).ok);
  ASSERT_TRUE(call("set", {{"rid", json::Value(rid)}, {"key", json::Value("secret:google_refresh")},
                           {"value", json::Value("tok")}}).ok);
  ASSERT_TRUE(call("save", {{"rid", json::Value(rid)}}).ok);
  EXPECT_EQ(test::slurp(file()),
            "{\n"
            "  \"data\": {\n"
            "    \"history\": [\n"
            "      {\n"
            "        \"id\": \"x\",\n"
            "        \"values\": [\n"
            "          \"Ёж\",\n"
            "          \"b\"\n"
            "        ]\n"
            "      }\n"
            "    ],\n"
            "    \"settings\": {\n"
            "      \"forms\": {\n"
            "        \"word\": {\n"
            "          \"case\": \"capital\",\n"
            "          \"count\": 10\n"
            "        }\n"
            "      },\n"
            "      \"lang\": \"uk\",\n"
            "      \"tab\": \"nick\"\n"
            "    },\n"
            "    \"v\": 1\n"
            "  },\n"
            "  \"secret:google_refresh\": \"tok\"\n"
            "}");
  // No temporary file is left behind.
  EXPECT_EQ(names(), std::vector<std::string>{"qim.json"});
}

TEST_F(Store, GetSetDeleteAnswerWhatThePageExpects) {
  double rid = load();
  Answer missing = call("get", {{"rid", json::Value(rid)}, {"key", json::Value("data")}});
  EXPECT_EQ(json::write(missing.json), "[null,false]");
  call("set", {{"rid", json::Value(rid)}, {"key", json::Value("data")}, {"value", json::Value(json::Array{})}});
  EXPECT_EQ(json::write(call("get", {{"rid", json::Value(rid)}, {"key", json::Value("data")}}).json), "[[],true]");
  EXPECT_EQ(json::write(call("delete", {{"rid", json::Value(rid)}, {"key", json::Value("data")}}).json), "true");
  EXPECT_EQ(json::write(call("delete", {{"rid", json::Value(rid)}, {"key", json::Value("data")}}).json), "false");
  // Loading the same file again gives the same store.
  EXPECT_EQ(load(), rid);
  Answer bad = call("get", {{"rid", json::Value(rid + 7)}, {"key", json::Value("data")}});
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.text.empty());
  EXPECT_FALSE(call("get", {{"rid", json::Value(rid)}}).ok);
}

TEST_F(Store, MissingEmptyAndInvalidFilesLoadEmpty) {
  struct Row {
    const char* name;
    const char* content;  // nullptr: no file
  };
  const Row rows[] = {{"missing.json", nullptr}, {"empty.json", ""},          {"garbage.json", "{\"data\": {"},
                      {"list.json", "[1,2]"},     {"text.json", "\"data\""},  {"binary.json", "\xff\xfe\x00\x01"}};
  for (const Row& r : rows) {
    if (r.content) test::spit(file(r.name), r.content);
    double rid = load(r.name);
    Answer keys = call("keys", {{"rid", json::Value(rid)}});
    EXPECT_EQ(json::write(keys.json), "[]") << r.name;
  }
}

TEST_F(Store, ReadsWhatItWrote) {
  test::spit(file(), R"({"data":{"b":[1,2.5,"x"],"a":null},"n":-3})");
  double rid = load();
  EXPECT_EQ(json::write(call("get", {{"rid", json::Value(rid)}, {"key", json::Value("data")}}).json),
            R"([{"a":null,"b":[1,2.5,"x"]},true])");
  EXPECT_EQ(json::write(call("length", {{"rid", json::Value(rid)}}).json), "2");
}

TEST_F(Store, InvalidFileIsKeptBesideTheNewOne) {
  const std::string damaged = "{\"data\": {\"history\": [ truncated";
  test::spit(file(), damaged);
  double rid = load();
  call("set", {{"rid", json::Value(rid)}, {"key", json::Value("data")}, {"value", json::Value(1)}});
  ASSERT_TRUE(call("save", {{"rid", json::Value(rid)}}).ok);
  EXPECT_EQ(test::slurp(file()), "{\n  \"data\": 1\n}");
  EXPECT_EQ(test::slurp(file("qim.json.unreadable-1")), damaged);
  // Only once: the next save simply replaces the file.
  ASSERT_TRUE(call("save", {{"rid", json::Value(rid)}}).ok);
  EXPECT_EQ(names(), (std::vector<std::string>{"qim.json", "qim.json.unreadable-1"}));
}

TEST_F(Store, ExitWritesEveryOpenStoreEvenWithoutSave) {
  double a = load("qim.json");
  double b = load("other.json");
  call("set", {{"rid", json::Value(a)}, {"key", json::Value("data")}, {"value", json::Value("kept")}});
  call("set", {{"rid", json::Value(b)}, {"key", json::Value("k")}, {"value", json::Value(true)}});
  EXPECT_FALSE(g_file_test(file().c_str(), G_FILE_TEST_EXISTS));
  plugin.write_at_exit();
  EXPECT_EQ(test::slurp(file()), "{\n  \"data\": \"kept\"\n}");
  EXPECT_EQ(test::slurp(file("other.json")), "{\n  \"k\": true\n}");
}

// A write replaces the file (a new inode); a store whose file already holds
// what memory holds is not written again at exit.
TEST_F(Store, ExitWritesOnlyWhatNoSaveHasPutOnDisk) {
  struct Row {
    const char* what;
    const char* file_before;  // nullptr: no file
    std::vector<const char*> calls;
    bool written_at_exit;
  };
  const Row rows[] = {
      {"saved after its last change", nullptr, {"set", "save"}, false},
      {"read whole and never changed", "{\"data\": 1}", {}, false},
      {"changed after its last save", nullptr, {"save", "set"}, true},
      {"changed and never saved", "{\"data\": 1}", {"set"}, true},
      {"a key deleted", "{\"data\": 1}", {"delete"}, true},
      {"no file yet", nullptr, {}, true},
      {"an unreadable file", "{not json", {}, true},
      {"reloaded from a whole file", "{\"data\": 1}", {"set", "reload"}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string name = std::string(r.what) + ".json";
    if (r.file_before) test::spit(file(name.c_str()), r.file_before);
    double rid = load(name.c_str());
    for (const char* c : r.calls) {
      json::Object args{{"rid", json::Value(rid)}, {"key", json::Value("data")}};
      if (std::string_view(c) == "set") args.emplace("value", json::Value(2));
      ASSERT_TRUE(call(c, std::move(args)).ok) << c;
    }
    struct stat before {};
    bool existed = stat(file(name.c_str()).c_str(), &before) == 0;
    plugin.write_at_exit();
    struct stat after {};
    ASSERT_EQ(stat(file(name.c_str()).c_str(), &after), 0);
    EXPECT_EQ(!existed || before.st_ino != after.st_ino, r.written_at_exit);
    // Whatever was written, the file now holds what memory holds.
    Answer got = call("get", {{"rid", json::Value(rid)}, {"key", json::Value("data")}});
    auto on_disk = json::parse(test::slurp(file(name.c_str())));
    ASSERT_TRUE(on_disk.value);
    const json::Value* data = on_disk.value->find("data");
    EXPECT_EQ(data ? json::write(*data) : "null", json::write(got.json.as_array()[0]));
  }
}

TEST_F(Store, CreatesTheDataFolderAndRefusesPathsOutsideIt) {
  StorePlugin nested{dir / "data/io.qimsoft.generator"};
  Call c;
  c.command = "load";
  c.args = json::Object{{"path", json::Value("qim.json")}};
  Answer rid = nested.answer(c);
  ASSERT_TRUE(rid.ok);
  c.command = "save";
  c.args = json::Object{{"rid", rid.json}};
  ASSERT_TRUE(nested.answer(c).ok);
  EXPECT_EQ(test::slurp(dir / "data/io.qimsoft.generator/qim.json"), "{}");

  for (const char* bad : {"../escape.json", "/etc/passwd", "", "a/../../b.json", "./x.json"}) {
    c.command = "load";
    c.args = json::Object{{"path", json::Value(bad)}};
    Answer a = nested.answer(c);
    EXPECT_FALSE(a.ok) << bad;
  }
}

TEST_F(Store, AFailedSaveReportsAndKeepsTheMemory) {
  test::spit(file("blocker"), "");
  StorePlugin blocked{dir / "blocker/sub"};  // a file where the folder should be
  Call c;
  c.command = "load";
  c.args = json::Object{{"path", json::Value("qim.json")}};
  Answer rid = blocked.answer(c);
  c.command = "set";
  c.args = json::Object{{"rid", rid.json}, {"key", json::Value("k")}, {"value", json::Value(1)}};
  ASSERT_TRUE(blocked.answer(c).ok);
  c.command = "save";
  c.args = json::Object{{"rid", rid.json}};
  Answer saved = blocked.answer(c);
  EXPECT_FALSE(saved.ok);
  EXPECT_NE(saved.text.find("cannot save store"), std::string::npos);
  c.command = "get";
  c.args = json::Object{{"rid", rid.json}, {"key", json::Value("k")}};
  EXPECT_EQ(json::write(blocked.answer(c).json), "[1,true]");
}

}  // namespace
}  // namespace qim
