// The platform seam on GTK 3 and WebKitGTK: the window, its web view, the
// private URL scheme that serves the page and carries the page's calls,
// native dialogs and the opener. Nothing outside this folder includes GTK or
// WebKit headers, except the HTTP plugin (libsoup).
#pragma once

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
  // `write_now` runs (main thread) as soon as the window is asked to close,
  // before the page is asked to flush.
  virtual void on_close_request(std::function<void()> write_now) = 0;
  // Runs the event loop until the window closes or a stop signal arrives.
  virtual void run() = 0;
  // Destroys the window (after the exit writes).
  virtual void close() = 0;
};

}  // namespace qim
