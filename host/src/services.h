// What the plugins may ask of the host around them. The platform layer
// (window, web view, dialogs, opener) implements it; tests use a fake.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"

namespace qim {

// Per-user folders, named by the bundle identifier.
struct Folders {
  std::string data;       // the store files
  std::string config;     // the window state
  std::string cache;      // the cookie jar
  std::string documents;  // the file-system scope
  std::string home;       // the user's home folder
  // Every folder is empty when it cannot be had (no usable home): nothing of
  // it is kept in this run.
};

struct WindowState {
  int width = 0, height = 0, x = 0, y = 0, prev_x = 0, prev_y = 0;
  bool maximized = false, visible = true, decorated = true, fullscreen = false;
  bool operator==(const WindowState&) const = default;
};

// The window-state flags: which kept properties are applied.
enum StateFlags : unsigned {
  kStateSize = 1u << 0,
  kStatePosition = 1u << 1,
  kStateMaximized = 1u << 2,
  kStateVisible = 1u << 3,
  kStateDecorations = 1u << 4,
  kStateFullscreen = 1u << 5,
  kStateAll = 0x3f,
};

class Window {
 public:
  virtual ~Window() = default;
  virtual std::string_view label() const = 0;
  // The window's current state; size and position are those of its normal
  // (neither maximised nor full-screen) placement.
  virtual WindowState state() const = 0;
  virtual void apply(const WindowState& state, unsigned flags) = 0;
  // Calls `changed` (main thread) each time the window's own events report a
  // new size or position of its normal placement, or that it was maximised,
  // made full screen or brought back from either.
  virtual void watch(std::function<void()> changed) = 0;
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct DialogRequest {
  bool save = false;  // save dialog, else open dialog
  std::string title;
  std::string default_path;
  std::vector<FileFilter> filters;
  bool multiple = false;
  bool directory = false;
};

class Services {
 public:
  virtual ~Services() = default;

  virtual const Folders& folders() const = 0;
  // Runs `task` on the main thread's event loop (from any thread).
  virtual void post_to_main(std::function<void()> task) = 0;
  // Sends an event to the page's subscriptions (from any thread).
  virtual void emit(std::string_view event, const json::Value& payload) = 0;

  // Main thread only from here on.
  // Runs `task` on the main thread once `delay` has passed, unless
  // cancel_timer takes it back before; answers the timer's id (never 0).
  virtual unsigned run_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  // Takes back a timer that has not run yet.
  virtual void cancel_timer(unsigned id) = 0;
  // Opens the address in the default browser; answers an error text or nothing.
  virtual std::optional<std::string> open_url(const std::string& url) = 0;
  // Shows a native file chooser; `done` gets the chosen paths (empty when the
  // user cancelled) or an error text.
  virtual void file_dialog(const DialogRequest& request,
                           std::function<void(std::vector<std::string> paths, std::string error)> done) = 0;
  // Windows by label; nullptr when none.
  virtual Window* window(std::string_view label) = 0;
  // Evaluates a script in the page of the window "main".
  virtual void run_script(const std::string& script) = 0;
};

}  // namespace qim
