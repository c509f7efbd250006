// The opener, dialog, file-system and window-state plugins.
#pragma once

#include <map>
#include <mutex>

#include "bridge.h"
#include "plugin.h"
#include "scope.h"
#include "services.h"

namespace qim {

// Opens links in the default browser, within the opener scopes.
class OpenerPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "opener"; }
  std::span<const std::string_view> allowed() const override;
  Runs runs_on(std::string_view) const override { return Runs::Main; }
  void start(Services& services) override { services_ = &services; }
  void run(Call call, Reply reply) override;

 private:
  Services* services_ = nullptr;
};

// Native open and save dialogs; every picked path joins the file-system scope.
class DialogPlugin final : public Plugin {
 public:
  explicit DialogPlugin(PathScope& scope) : scope_(scope) {}
  std::string_view name() const override { return "dialog"; }
  std::span<const std::string_view> allowed() const override;
  Runs runs_on(std::string_view) const override { return Runs::Main; }
  void start(Services& services) override { services_ = &services; }
  void run(Call call, Reply reply) override;

 private:
  PathScope& scope_;
  Services* services_ = nullptr;
};

// Reads and writes files inside the file-system scope.
class FsPlugin final : public Plugin {
 public:
  explicit FsPlugin(PathScope& scope) : scope_(scope) {}
  std::string_view name() const override { return "fs"; }
  std::span<const std::string_view> allowed() const override;
  void start(Services& services) override;
  void run(Call call, Reply reply) override { reply(answer(call)); }
  Answer answer(const Call& call);

 private:
  PathScope& scope_;
};

// Keeps size, position and the state flags of each window between runs.
class WindowStatePlugin final : public Plugin {
 public:
  static constexpr std::string_view kFileName = ".window-state.json";

  // `writes`: where the page's save_window_state writes the file (off the
  // main thread, where the other file commands run).
  explicit WindowStatePlugin(Executor& writes, std::string folder = {})
      : writes_(writes), folder_(std::move(folder)) {}
  std::string_view name() const override { return "window-state"; }
  std::span<const std::string_view> allowed() const override;
  Runs runs_on(std::string_view) const override { return Runs::Main; }
  void start(Services& services) override;
  void run(Call call, Reply reply) override;
  // Records the state of every window (main thread).
  void exit() override { record(); }
  // Writes the states recorded last.
  void write_at_exit() override { (void)write(); }

  // Applies the kept state of the window's label, if any (main thread).
  void restore(Window& window, unsigned flags = kStateAll);
  // The file's content for a table of states, and back (a damaged file or
  // record reads as nothing).
  static std::string to_json(const std::map<std::string, WindowState>& table);
  // The largest kept width or height, and the farthest kept position from
  // the origin: beyond it a window cannot be shown or its page not drawn.
  static constexpr int kMaxSize = 8192;
  // The state within those bounds.
  static WindowState clamp(WindowState state);
  static std::map<std::string, WindowState> from_json(std::string_view text);

 private:
  void record();
  // Writes the table to the file (any thread; the table's lock is not held
  // while the file is written). One write at a time, each with the table as
  // it is when that write begins, so the last write holds the last state.
  std::optional<std::string> write();

  Executor& writes_;
  std::string folder_;
  Services* services_ = nullptr;
  std::mutex write_mutex_;  // one write of the file at a time
  std::mutex mutex_;  // over the table
  std::map<std::string, WindowState> table_;
};

}  // namespace qim
