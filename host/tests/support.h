// Test helpers: a temporary folder, fake host services and a synchronous
// executor.
#pragma once

#include <glib.h>
#include <glib/gstdio.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "bridge.h"
#include "services.h"

namespace qim::test {

class TempDir {
 public:
  TempDir() {
    char* p = g_dir_make_tmp("qim-host-test-XXXXXX", nullptr);
    path_ = p;
    g_free(p);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::string cmd = "rm -rf '" + path_ + "'";
    (void)system(cmd.c_str());
  }
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void spit(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Runs everything at once on the calling thread.
class InlineExecutor final : public Executor {
 public:
  void run(std::function<void()> task) override { task(); }
};

class FakeWindow final : public Window {
 public:
  std::string_view label() const override { return "main"; }
  WindowState state() const override { return current; }
  void apply(const WindowState& s, unsigned flags) override {
    applied = s;
    applied_flags = flags;
  }
  void watch(std::function<void()> f) override { changed = std::move(f); }
  // Moves or resizes the window as its events would report it.
  void change_to(const WindowState& s) {
    current = s;
    if (changed) changed();
  }
  WindowState current;
  std::function<void()> changed;
  WindowState applied;
  unsigned applied_flags = 0;
};

class FakeServices final : public Services {
 public:
  explicit FakeServices(const std::string& root) {
    folders_ = {root + "/data", root + "/config", root + "/cache", root + "/Documents", root};
    g_mkdir_with_parents(folders_.documents.c_str(), 0700);
  }
  const Folders& folders() const override { return folders_; }
  void post_to_main(std::function<void()> task) override { task(); }
  void emit(std::string_view event, const json::Value& payload) override {
    emitted.emplace_back(std::string(event), payload);
  }
  std::optional<std::string> open_url(const std::string& url) override {
    opened.push_back(url);
    return std::nullopt;
  }
  void file_dialog(const DialogRequest& req,
                   std::function<void(std::vector<std::string>, std::string)> done) override {
    last_dialog = req;
    done(dialog_answer, {});
  }
  Window* window(std::string_view label) override { return label == "main" ? &main : nullptr; }
  // Timers run only when the test says their time has come.
  unsigned run_after(std::chrono::milliseconds delay, std::function<void()> task) override {
    timers.emplace(++last_timer, Timer{delay, std::move(task)});
    return last_timer;
  }
  void cancel_timer(unsigned id) override { timers.erase(id); }
  // Runs the timers that are due, as the event loop would once their delay
  // has passed; answers how many ran.
  size_t run_timers() {
    auto due = std::exchange(timers, {});
    for (auto& [id, t] : due) t.task();
    return due.size();
  }
  void run_script(const std::string& script) override { scripts.push_back(script); }

  Folders folders_;
  std::vector<std::pair<std::string, json::Value>> emitted;
  std::vector<std::string> opened, scripts;
  std::vector<std::string> dialog_answer;
  DialogRequest last_dialog;
  FakeWindow main;
  struct Timer {
    std::chrono::milliseconds delay;
    std::function<void()> task;
  };
  std::map<unsigned, Timer> timers;
  unsigned last_timer = 0;
};

}  // namespace qim::test
