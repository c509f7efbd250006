// The platform seam on GTK 3 and WebKitGTK: the window, its web view, the
// private URL scheme that serves the page and carries the page's calls,
// native dialogs and the opener. Nothing outside this folder includes GTK or
// WebKit headers, except the HTTP plugin (libsoup).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "assets.h"
#include "bridge.h"
#include "plugins/core.h"
#include "services.h"

namespace qim {

struct HostOptions {
  // Test-only switches, read from the environment by the entry; a normal
  // start has them all off.
  bool automation = false;         // QIM_AUTOMATION=1: allow WebDriver to drive the window
  std::string opener_log;          // QIM_TEST_OPENER_LOG=file: record addresses instead of opening them
  bool dialog_answer_set = false;  // QIM_TEST_DIALOG_PICK set: answer dialogs with it ("" = cancelled)
  std::string dialog_answer;
};

class GtkHost;

// Opens the display. Answers an error text when it cannot.
[[nodiscard]] std::optional<std::string> platform_init();

// Creates the host services (before the window exists).
std::unique_ptr<GtkHost> make_gtk_host(Folders folders, HostOptions options, EventHub& hub);

class GtkHost : public Services {
 public:
  // Creates the window "main" with its web view, serving `assets` and passing
  // calls to `bridge`. `on_created` runs once the window exists and before
  // it is shown (the window state is applied there). Answers an error text
  // when the window or the web view cannot be created.
  virtual std::optional<std::string> create_window(const AssetServer& assets, Bridge& bridge,
                                                   const std::vector<std::string>& page_scripts,
                                                   std::function<void(Window&)> on_created) = 0;
  // Runs the event loop until the window closes or a stop signal arrives.
  virtual void run() = 0;
  // After run(): keeps the event loop turning until `done` answers true
  // (checked after each event, such as a task posted with post_to_main) or
  // `limit` has passed; answers whether `done` came. A stop signal
  // that comes later than the one that began the close ends the process at
  // once meanwhile.
  virtual bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) = 0;
  // After run(), once the window state is taken: hides the window and ends
  // the page's web process, so that nothing of the application stays on
  // screen while the writes at exit run, however long a folder takes.
  virtual void withdraw() = 0;
  // Destroys the window (after the exit writes).
  virtual void close() = 0;
};

}  // namespace qim
