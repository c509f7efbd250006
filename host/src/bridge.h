// The host side of the page's channel: the per-launch key check, the
// permission check built from the plugins' command lists, and dispatch of a
// call to the worker pool or the main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "plugin.h"

namespace qim {

// Runs tasks off the main thread.
class Executor {
 public:
  virtual ~Executor() = default;
  virtual void run(std::function<void()> task) = 0;
};

// The resolved allow-list of window "main" in the application's own origin.
class Permissions {
 public:
  Permissions(std::string window_label, std::string local_origin)
      : window_(std::move(window_label)), origin_(std::move(local_origin)) {}
  void allow(std::string wire_command) { allowed_.insert(std::move(wire_command)); }
  // Whether the window may call the plugin command (wire name "plugin:g|c").
  [[nodiscard]] bool check(std::string_view window, std::string_view origin, std::string_view wire_command) const;
  [[nodiscard]] const std::set<std::string, std::less<>>& allowed() const { return allowed_; }

 private:
  std::string window_, origin_;
  std::set<std::string, std::less<>> allowed_;
};

// One call as it arrives from the page.
struct Request {
  std::string key;      // the per-launch key the page sent
  std::string command;  // wire name: "plugin:group|command" or an application command
  std::string window;   // label of the calling window
  std::string origin;   // origin of the calling page
  Call call;            // command filled in by the bridge
};

class Bridge {
 public:
  using AppCommand = std::function<Answer(const Call&)>;

  Bridge(std::string key, Services& services, Executor& workers, std::string local_origin);

  // Plugins in registration order; each one's allowed list joins the permissions.
  void add_plugin(std::unique_ptr<Plugin> plugin);
  // The plugin's worker commands run on `lane` instead of the shared workers
  // (the store's calls never wait behind file or HTTP work).
  void use_lane(std::string_view plugin, Executor& lane);
  // An application command (a name without "plugin:"); runs on the main
  // thread without a permission entry.
  void add_app_command(std::string name, AppCommand command);

  // Main thread. Answers through `reply` exactly once (perhaps later, from
  // another thread).
  void handle(Request request, Reply reply);

  const Permissions& permissions() const { return permissions_; }
  const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }
  const std::string& key() const { return key_; }
  // Where the plugins' commands run off the main thread.
  Executor& workers() const { return workers_; }

 private:
  std::string key_;
  Services& services_;
  Executor& workers_;
  Permissions permissions_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::map<std::string, Plugin*, std::less<>> by_name_;
  std::map<const Plugin*, Executor*> lanes_;
  std::map<std::string, AppCommand, std::less<>> app_commands_;
};

// The text of a refused call without the right per-launch key.
inline constexpr std::string_view kBadKeyText = "call refused: missing or wrong per-launch key";

}  // namespace qim
