// The opener, dialog, file-system and window-state plugins.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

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

// Keeps size, position and the state flags of each window between runs. The
// file is written when the window has settled after a change, when the page
// asks, and at exit; never more than one write at a time, so a folder that
// does not answer holds one thread however often the window changes.
class WindowStatePlugin final : public Plugin {
 public:
  static constexpr std::string_view kFileName = ".window-state.json";
  // How long the window must keep its size, position, maximised and
  // full-screen state after a change before that state is written.
  static constexpr std::chrono::milliseconds kSettle{1000};

  // `writes`: where the file is written (off the main thread, where the
  // other file commands run).
  explicit WindowStatePlugin(Executor& writes, std::string folder = {})
      : writes_(writes), folder_(std::move(folder)) {}
  std::string_view name() const override { return "window-state"; }
  std::span<const std::string_view> allowed() const override;
  Runs runs_on(std::string_view) const override { return Runs::Main; }
  // Removes what interrupted writes left and reads the kept states.
  void start(Services& services) override;
  void run(Call call, Reply reply) override;
  // Records the state of every window and writes nothing more on the
  // window's changes or the page's calls (main thread).
  void exit() override;
  // Writes the states recorded last, after any write under way.
  void write_at_exit() override;

  // A new window (main thread): applies its kept state and follows its
  // changes from then on.
  void window_created(Window& window);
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
  // Takes the window's state into the table; answers whether it differs
  // from the one there (main thread).
  bool record();
  void window_changed();
  void window_settled();
  // Asks for a write of the table; `reply` (may be empty) gets its outcome.
  // A request made while a write is under way waits for the next one, which
  // takes the table as it is when it begins (main thread).
  void request_write(Reply reply);
  // Writes until no request is left, on the calling thread.
  void drain();
  // Writes the table to the file (the table's lock is not held while the
  // file is written).
  std::optional<std::string> write();

  Executor& writes_;
  std::string folder_;
  Services* services_ = nullptr;
  unsigned settle_timer_ = 0;  // main thread
  std::mutex mutex_;  // over the table
  std::map<std::string, WindowState> table_;
  // The writes: whether one is under way, whether another was asked for
  // since it began, the replies waiting for the next one, and whether the
  // application is closing (only the write at exit is left then).
  std::mutex write_mutex_;
  std::condition_variable written_;
  bool writing_ = false, again_ = false, closing_ = false;
  std::vector<Reply> waiting_;
};

}  // namespace qim
