/*
 * Runs the application's one window on GTK and WebKitGTK: a web view loads the start page from a
 * private URI scheme whose handler serves assets and, under "/ipc/", takes posted calls that go to
 * the Bridge and are answered on the main thread with the call's id and an ok flag in headers.
 * Work from other threads reaches the main loop as idle sources (post), and events reach the page
 * as scripts built by the EventHub. The window manager's delete, the web view's close and the
 * first stop signal each go through request_close, which lets the page run its close hooks within
 * a time bound before the loop quits. GtkMainWindow tracks the window's normal geometry and its
 * maximized and fullscreen state, and restores kept state fitted to the monitors.
 */
#include "platform/gtk_host.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "config.h"
#include "request.h"

namespace qim {

namespace {

// How long a close request waits for the page to flush its pending changes.
constexpr guint kCloseWaitMs = 2000;

// Runs the page's close hooks (the bridge's closeRequested) and answers once
// their work has settled.
constexpr char kCloseScript[] =
    "const host = globalThis.__QIM_HOST__;"
    "if (host && typeof host.closeRequested === 'function') await host.closeRequested();"
    "return true;";

// ---------------------------------------------------------------- main-thread tasks

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  // Removing the source makes each task run once; the heap std::function is freed by delete_task,
  // the source's destroy notify, whether the task ran or its source was removed first.
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

void post(std::function<void()> task) {
  // g_idle_add_full may be called from any thread; the task runs on the thread that runs the
  // default main context, so this is the way other threads hand work to the main loop.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), delete_task);
}

// ---------------------------------------------------------------- stop signals

// Stop signals (SIGTERM, SIGINT, SIGHUP) that arrive within this time of the
// first one are that one stop: systemd ends a session by sending its
// processes SIGTERM and SIGCONT and, at once, SIGHUP.
constexpr int64_t kOneStopUs = 250'000;

// When the first stop signal arrived (CLOCK_MONOTONIC, microseconds; 0 while
// none has). Written by the signal handler on whatever thread it runs.
std::atomic<int64_t> first_stop_at{0};
// Only a lock-free atomic may be touched from a signal handler, so the build stops if this one is
// not.
static_assert(std::atomic<int64_t>::is_always_lock_free);
// The handler wakes the main loop through this pipe.
int stop_pipe[2] = {-1, -1};

int64_t monotonic_us() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The result is never below 1, because 0 in first_stop_at means that no stop has arrived yet; a
  // clock reading of 0 s and 500 ns would give 0 and is raised to 1.
  return std::max<int64_t>(1, int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1000);
}

// Async-signal-safe calls only. The arrival time is taken here, not when the
// main loop gets to it, and a later stop ends the process from here, so
// neither depends on the main thread answering.
void on_stop_signal(int sig) {
  int saved_errno = errno;
  int64_t now = monotonic_us();
  int64_t first = 0;
  // On the first signal the exchange stores `now` and succeeds; otherwise it loads the stored time
  // into `first`. Example: SIGTERM at 1,000,000 us, then SIGHUP at 1,100,000 us: 100,000 <
  // 250,000, so both only wake the loop; a SIGINT at 2,000,000 us is 1,000,000 us later and takes
  // the branch that ends the process.
  if (first_stop_at.compare_exchange_strong(first, now) || now - first < kOneStopUs) {
    char wake = 0;
    // The pipe is non-blocking, so a full pipe makes this write fail at once instead of stalling
    // the handler.
    ssize_t n = write(stop_pipe[1], &wake, 1);  // a full pipe has woken the loop already
    (void)n;
  } else {
    // A later stop: the user will not wait for the close. The signal is
    // blocked while its handler runs, so the process ends by it on return.
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigaction(sig, &by_default, nullptr);
    raise(sig);
  }
  // The handler's own calls may set errno; restoring it keeps the interrupted code from seeing a
  // changed value.
  errno = saved_errno;
}

// Answers an error text when the signals cannot be caught.
std::optional<std::string> catch_stop_signals() {
  // The pipe is made only while stop_pipe[0] is still -1, so later calls reuse it. O_NONBLOCK lets
  // the handler's write and the drain in on_stop_heard return instead of blocking; O_CLOEXEC keeps
  // it out of started programs.
  if (stop_pipe[0] < 0 && pipe2(stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return std::string("cannot make the stop signals' pipe: ") + g_strerror(errno);
  }
  struct sigaction handler {};
  handler.sa_handler = on_stop_signal;
  sigemptyset(&handler.sa_mask);
  // With SA_RESTART, system calls that the handler interrupts are resumed rather than failing with
  // EINTR.
  handler.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // The three signals share one handler; the first sigaction that fails ends the loop with its
    // errno text, and any signal set before it stays caught.
    if (sigaction(sig, &handler, nullptr) != 0) return std::string("cannot catch the stop signals: ") + g_strerror(errno);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- the window

class GtkMainWindow final : public Window {
 public:
  // The extra reference keeps the GtkWindow alive as long as this object; the handler ids are kept
  // so the destructor can disconnect them, since the handlers get `this` and would otherwise run
  // after it is gone.
  explicit GtkMainWindow(GtkWindow* window) : window_(window) {
    g_object_ref(window_);
    handlers_[0] = g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
    handlers_[1] = g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);
  }
  GtkMainWindow(const GtkMainWindow&) = delete;
  GtkMainWindow& operator=(const GtkMainWindow&) = delete;
  ~GtkMainWindow() override {
    for (gulong h : handlers_) g_signal_handler_disconnect(window_, h);
    g_object_unref(window_);
  }

  std::string_view label() const override { return config::kMainWindow.label; }

  // Only one callback is kept; a later watch replaces it. on_configure and on_state call it,
  // through changed(), after each real change.
  void watch(std::function<void()> changed) override { changed_ = std::move(changed); }

  // Starts from normal_, the last geometry seen while neither maximized nor fullscreen, and reads
  // the live size and position only in that normal state, so a maximized window reports the size
  // and place it returns to.
  WindowState state() const override {
    WindowState s = normal_;
    if (!maximized_ && !fullscreen_) {
      gtk_window_get_size(window_, &s.width, &s.height);
      gtk_window_get_position(window_, &s.x, &s.y);
    }
    s.prev_x = s.x;
    s.prev_y = s.y;
    s.maximized = maximized_;
    s.fullscreen = fullscreen_;
    s.visible = gtk_widget_get_visible(GTK_WIDGET(window_));
    s.decorated = gtk_window_get_decorated(window_);
    return s;
  }

  // `flags` picks which parts of `s` take effect. Size and position are applied before maximize
  // and fullscreen, so normal_ already holds them when the resulting state events arrive.
  void apply(const WindowState& s, unsigned flags) override {
    // What the monitors can show: a kept size is no larger than the area they
    // span together, and a kept position that would put the window on none
    // of them is left to the platform.
    std::vector<GdkRectangle> screens = monitors();
    GdkRectangle span{};
    for (const GdkRectangle& r : screens) gdk_rectangle_union(&span, &r, &span);
    // Example with one 1920x1080 monitor and a kept 3000x500: the width becomes min(3000, 1920) =
    // 1920, and the height stays 500 unless the configured minimum is larger.
    int w = std::max(s.width, config::kMainWindow.min_width);
    int h = std::max(s.height, config::kMainWindow.min_height);
    if (!screens.empty()) {
      // The inner max lets the configured minimum win over monitors that together are smaller than
      // it.
      w = std::min(w, std::max(span.width, config::kMainWindow.min_width));
      h = std::min(h, std::max(span.height, config::kMainWindow.min_height));
    }
    if (flags & kStateSize) {
      gtk_window_resize(window_, w, h);
      gtk_window_set_default_size(window_, w, h);
      // Recorded in normal_ so that state() reports this size even while the window is maximized
      // or fullscreen.
      normal_.width = w;
      normal_.height = h;
    }
    GdkRectangle placed{s.x, s.y, w, h};
    // With no monitors known every position counts as visible. Otherwise the window at the kept
    // place, with the fitted size, must overlap at least one monitor; a kept x of 5000 on a single
    // 1920-wide monitor at 0 leaves the platform's placement and normal_ unchanged.
    bool visible_somewhere = screens.empty();
    for (const GdkRectangle& r : screens) visible_somewhere = visible_somewhere || gdk_rectangle_intersect(&r, &placed, nullptr);
    if ((flags & kStatePosition) && visible_somewhere) {
      gtk_window_move(window_, s.x, s.y);
      normal_.x = s.x;
      normal_.y = s.y;
    }
    if (flags & kStateDecorations) gtk_window_set_decorated(window_, s.decorated);
    if (flags & kStateMaximized) {
      if (s.maximized) gtk_window_maximize(window_);
      else gtk_window_unmaximize(window_);
    }
    if (flags & kStateFullscreen) {
      if (s.fullscreen) gtk_window_fullscreen(window_);
      else gtk_window_unfullscreen(window_);
    }
    // A kept "hidden" is not applied: the only window of the application
    // would stay invisible with no way to show it.
    if ((flags & kStateVisible) && s.visible) gtk_widget_show(GTK_WIDGET(window_));
  }

 private:
  // Records the normal geometry only while neither maximized nor fullscreen, and returns before
  // notifying when nothing moved, so repeated configure events without a change do not call the
  // watcher. FALSE lets GTK go on handling the event.
  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self) {
    auto* w = static_cast<GtkMainWindow*>(self);
    if (!w->maximized_ && !w->fullscreen_) {
      int width, height, x, y;
      gtk_window_get_size(w->window_, &width, &height);
      gtk_window_get_position(w->window_, &x, &y);
      WindowState& n = w->normal_;
      if (width == n.width && height == n.height && x == n.x && y == n.y) return FALSE;
      n.width = width;
      n.height = height;
      n.x = x;
      n.y = y;
      w->changed();
    }
    return FALSE;
  }
  // Only the maximized and fullscreen bits count; a state event that changes other bits alone
  // neither updates nor notifies.
  static gboolean on_state(GtkWidget*, GdkEventWindowState* e, gpointer self) {
    auto* w = static_cast<GtkMainWindow*>(self);
    bool maximized = e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
    bool fullscreen = e->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
    if (maximized == w->maximized_ && fullscreen == w->fullscreen_) return FALSE;
    w->maximized_ = maximized;
    w->fullscreen_ = fullscreen;
    w->changed();
    return FALSE;
  }
  void changed() const {
    if (changed_) changed_();
  }

  // Monitors with no area are skipped, and a window without a display yields an empty list, which
  // apply treats as no limit.
  std::vector<GdkRectangle> monitors() const {
    std::vector<GdkRectangle> out;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    int n = display ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < n; ++i) {
      GdkRectangle r;
      gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &r);
      if (r.width > 0 && r.height > 0) out.push_back(r);
    }
    return out;
  }

  GtkWindow* window_;
  // In the order of connection: configure-event, then window-state-event.
  gulong handlers_[2] = {};
  // Until the first configure event or apply, the normal geometry is the configured size.
  WindowState normal_{config::kMainWindow.width, config::kMainWindow.height};
  bool maximized_ = false, fullscreen_ = false;
  std::function<void()> changed_;
};

// ---------------------------------------------------------------- the host

class Host final : public GtkHost {
 public:
  Host(Folders folders, HostOptions options, EventHub& hub)
      : folders_(std::move(folders)), options_(std::move(options)), hub_(hub) {
    // From the start, so that a stop signal during start-up still ends the
    // run through the writes at exit (it is handled once the loop runs).
    if (auto err = catch_stop_signals()) {
      fprintf(stderr, "%s: %s\n", std::string(config::kProductName).c_str(), err->c_str());
    } else {
      // When the handler writes to the pipe, on_stop_heard runs on the main loop; with no watch
      // (stop_watch_ left 0) signals are still caught but only a later stop ends the process.
      stop_watch_ = g_unix_fd_add(stop_pipe[0], G_IO_IN, on_stop_heard, this);
    }
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  // The stop watch goes first so that no stop callback reaches a Host being destroyed; close()
  // then releases the window, view and context.
  ~Host() override {
    if (stop_watch_) g_source_remove(stop_watch_);
    close();
  }

  const Folders& folders() const override { return folders_; }
  void post_to_main(std::function<void()> task) override { post(std::move(task)); }

  unsigned run_after(std::chrono::milliseconds delay, std::function<void()> task) override {
    // The answer is the GLib source id for cancel_timer; the task runs once, after at least
    // `delay`, and its std::function is freed by delete_task when the source ends.
    return g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), run_task,
                              new std::function<void()>(std::move(task)), delete_task);
  }
  void cancel_timer(unsigned id) override { g_source_remove(id); }

  void emit(std::string_view event, const json::Value& payload) override {
    // The event name and payload are copied into the task, so the caller's values may go away; the
    // delivery scripts are built and run on the main thread whatever thread emits.
    post([this, event = std::string(event), payload] {
      for (const std::string& script : hub_.delivery_scripts(event, payload)) run_script(script);
    });
  }

  void run_script(const std::string& script) override {
    // Without a view (before create_window or after close) the script is dropped; the evaluation's
    // result is never collected.
    if (!view_) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  }

  std::optional<std::string> open_url(const std::string& url) override {
    // With an opener log set, the address is appended to that file, one per line, and nothing is
    // opened; the answer is an error text or nullopt on success, as below.
    if (!options_.opener_log.empty()) {
      FILE* f = fopen(options_.opener_log.c_str(), "a");
      if (!f) return "cannot record the address: " + options_.opener_log;
      fprintf(f, "%s\n", url.c_str());
      fclose(f);
      return std::nullopt;
    }
    GError* error = nullptr;
    if (!gtk_show_uri_on_window(window_, url.c_str(), GDK_CURRENT_TIME, &error)) {
      std::string text = error ? error->message : "cannot open the address";
      g_clear_error(&error);
      return text;
    }
    return std::nullopt;
  }

  void file_dialog(const DialogRequest& req,
                   std::function<void(std::vector<std::string>, std::string)> done) override {
    // A preset answer ends the request at once without a dialog: an empty preset means no path, as
    // when the user cancels. The second argument to done is empty on every path here.
    if (options_.dialog_answer_set) {
      std::vector<std::string> paths;
      if (!options_.dialog_answer.empty()) paths.push_back(options_.dialog_answer);
      done(std::move(paths), {});
      return;
    }
    // Saving wins over choosing a folder; a request with neither opens files.
    GtkFileChooserAction action = req.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : req.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
    std::string title = req.title.empty() ? std::string(config::kProductName) : req.title;
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new(title.c_str(), window_, action, nullptr, nullptr);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_select_multiple(fc, req.multiple && !req.save);
    if (req.save) gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
    // An absolute folder becomes the start folder. Any other absolute path splits into folder and
    // proposed name when saving ("/home/u/a.txt" gives folder "/home/u", name "a.txt") and
    // preselects that file when opening. A relative path is proposed as a name in the documents
    // folder when saving and is ignored when opening.
    if (!req.default_path.empty()) {
      if (req.default_path.front() == '/') {
        if (g_file_test(req.default_path.c_str(), G_FILE_TEST_IS_DIR)) {
          gtk_file_chooser_set_current_folder(fc, req.default_path.c_str());
        } else if (req.save) {
          char* dir = g_path_get_dirname(req.default_path.c_str());
          char* base = g_path_get_basename(req.default_path.c_str());
          gtk_file_chooser_set_current_folder(fc, dir);
          gtk_file_chooser_set_current_name(fc, base);
          g_free(dir);
          g_free(base);
        } else {
          gtk_file_chooser_set_filename(fc, req.default_path.c_str());
        }
      } else if (req.save) {
        gtk_file_chooser_set_current_folder(fc, folders_.documents.c_str());
        gtk_file_chooser_set_current_name(fc, req.default_path.c_str());
      }
    }
    for (const FileFilter& f : req.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const std::string& ext : f.extensions) {
        // "txt" becomes the pattern "*.txt"; a lone "*" stays "*" and matches every file.
        gtk_file_filter_add_pattern(filter, ext == "*" ? "*" : ("*." + ext).c_str());
      }
      gtk_file_chooser_add_filter(fc, filter);
    }
    // `done` moves to the heap because the dialog answers later; the closure's destroy notify
    // below deletes it when the handler is disconnected.
    auto* callback = new std::function<void(std::vector<std::string>, std::string)>(std::move(done));
    g_signal_connect_data(
        chooser, "response",
        G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
          auto* cb = static_cast<std::function<void(std::vector<std::string>, std::string)>*>(data);
          std::vector<std::string> paths;
          if (response == GTK_RESPONSE_ACCEPT) {
            // Each returned file name is owned by the list, so it is copied into `paths` and freed
            // before the list itself.
            GSList* list = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
            for (GSList* l = list; l; l = l->next) {
              paths.emplace_back(static_cast<char*>(l->data));
              g_free(l->data);
            }
            g_slist_free(list);
          }
          (*cb)(std::move(paths), {});
          // Drops the reference from gtk_file_chooser_native_new; once the chooser is finalized
          // its handler is disconnected, which frees the callback through the destroy notify.
          g_object_unref(dialog);
        }),
        callback, +[](gpointer data, GClosure*) {
          delete static_cast<std::function<void(std::vector<std::string>, std::string)>*>(data);
        },
        GConnectFlags(0));
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }

  Window* window(std::string_view label) override {
    // Only the main window exists; any other label, or any label before create_window or after
    // close, gives nullptr.
    return main_window_ && label == main_window_->label() ? main_window_.get() : nullptr;
  }

  std::optional<std::string> create_window(const AssetServer& assets, Bridge& bridge,
                                           const std::vector<std::string>& page_scripts,
                                           std::function<void(Window&)> on_created) override {
    // Kept as plain pointers: on_scheme_request and body_read use them for every later request, so
    // both must outlive the view.
    assets_ = &assets;
    bridge_ = &bridge;

    std::string data_dir = folders_.data + "/webview";
    std::string cache_dir = folders_.cache + "/webview";
    // Without the user's folders the web view keeps nothing on disk.
    WebKitWebsiteDataManager* data =
        folders_.data.empty() || folders_.cache.empty()
            ? webkit_website_data_manager_new_ephemeral()
            : webkit_website_data_manager_new("base-data-directory", data_dir.c_str(), "base-cache-directory",
                                              cache_dir.c_str(), nullptr);
    // The context keeps its own reference to the data manager, so the local one is released at
    // once.
    context_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
    g_object_unref(data);
    if (!context_) return "cannot create the web context";

    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    std::string scheme(config::kScheme);
    // Registered as secure so that pages from the private scheme count as a secure context, and
    // registered before the view is created so its first load is served by on_scheme_request.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_web_context_register_uri_scheme(context_, scheme.c_str(), on_scheme_request, this, nullptr);

    if (options_.automation) {
      webkit_web_context_set_automation_allowed(context_, TRUE);
      g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started), this);
    }

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    for (const std::string& source : page_scripts) {
      // Each page script is added to the top frame only and runs at document start, before any
      // script of the page.
      WebKitUserScript* script =
          webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, script);
      webkit_user_script_unref(script);
    }

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                         content, "is-controlled-by-automation", options_.automation, nullptr));
    g_object_unref(content);
    if (!view_) return "cannot create the web view";
    // Taking the floating reference makes view_ owned here, so it survives the window's
    // destruction in close() and is released by g_clear_object.
    g_object_ref_sink(view_);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // The Morse view plays its code as tones through Web Audio.
    webkit_settings_set_enable_webaudio(settings, TRUE);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer self) {
                       // Each committed load, reloads included, clears the hub before the new page
                       // runs.
                       if (e == WEBKIT_LOAD_COMMITTED) static_cast<Host*>(self)->hub_.clear();
                     }),
                     this);
    // A page that closes itself goes through the same bounded close as the window manager's
    // delete.
    g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                       static_cast<Host*>(self)->request_close();
                     }),
                     this);

    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    if (!window_) return "cannot create the window";
    g_object_ref_sink(window_);
    const config::WindowConfig& wc = config::kMainWindow;
    std::string title(wc.title);
    gtk_window_set_title(window_, title.c_str());
    gtk_window_set_default_size(window_, wc.width, wc.height);
    GdkGeometry hints{};
    hints.min_width = wc.min_width;
    hints.min_height = wc.min_height;
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_window_set_resizable(window_, wc.resizable);
    gtk_window_set_decorated(window_, wc.decorations);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                       static_cast<Host*>(self)->request_close();
                       // TRUE stops GTK from destroying the window; request_close decides when the
                       // loop ends.
                       return TRUE;
                     }),
                     this);
    main_window_ = std::make_unique<GtkMainWindow>(window_);

    gtk_widget_show(GTK_WIDGET(view_));
    // on_created gets the window before it is shown, so state it applies is in place when the
    // window first appears.
    on_created(*main_window_);
    gtk_widget_show(GTK_WIDGET(window_));
    std::string start(config::kStartUrl);
    webkit_web_view_load_uri(view_, start.c_str());
    return std::nullopt;
  }

  void run() override {
    // A close requested before the loop exists has already called quit(), so the loop is never
    // entered.
    if (stop_requested_) return;
    loop_ = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop_);
    g_main_loop_unref(loop_);
    loop_ = nullptr;
  }

  bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) override {
    // Set first so that a close request arriving while this loop runs is ignored. done() is tested
    // before any iteration, so a condition already met returns true without waiting.
    closing_ = true;
    gint64 end = g_get_monotonic_time() + std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
    // Wakes the wait when the limit has passed.
    GSource* timer = g_timeout_source_new(static_cast<guint>(limit.count()));
    // The timer does nothing itself: it only wakes the blocking iteration below when the limit
    // passes, so the deadline check can end the wait even when no other source fires.
    g_source_set_callback(timer, +[](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(timer, nullptr);
    bool finished = done();
    while (!finished && g_get_monotonic_time() < end) {
      g_main_context_iteration(nullptr, TRUE);
      finished = done();
    }
    g_source_destroy(timer);
    g_source_unref(timer);
    return finished;
  }

  void withdraw() override {
    if (window_) gtk_widget_hide(GTK_WIDGET(window_));
    // The page has answered its close or had its time: nothing of it is
    // needed any more.
    if (view_) webkit_web_view_terminate_web_process(view_);
    // The display has taken the unmap before any write at exit starts.
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  }

  void close() override {
    // Stops a close under way: the timer is removed and the cancellable cancelled, so the page's
    // answer arrives as cancelled and returns without touching the Host. Every member is cleared,
    // so a second close() finds nothing left to release.
    if (close_timer_) g_source_remove(close_timer_);
    close_timer_ = 0;
    if (close_cancel_) {
      g_cancellable_cancel(close_cancel_);
      g_clear_object(&close_cancel_);
    }
    // The wrapper disconnects its handlers while the GtkWindow is still alive; then the window is
    // destroyed and this object's reference dropped, before the view and context go.
    main_window_.reset();
    if (window_) {
      gtk_widget_destroy(GTK_WIDGET(window_));
      g_clear_object(&window_);
    }
    g_clear_object(&view_);
    g_clear_object(&context_);
  }

 private:
  void quit() {
    // The flag outlives the loop, so a run() that starts later returns at once.
    stop_requested_ = true;
    if (loop_) g_main_loop_quit(loop_);
  }

  // The window is asked to close (by the window manager, the web view or a
  // stop signal): the page first flushes what it has not saved yet (its close
  // hooks, whose store calls this loop still serves), then the loop ends. A
  // page that does not answer within kCloseWaitMs does not keep it open.
  void request_close() {
    // Only the first request acts. Without a running loop or a view there is no page to ask, so
    // the host quits at once. Otherwise the timer and the page's answer race: the timer cancels
    // the call, so its callback returns early; the answer removes the timer before quitting.
    if (closing_) return;
    closing_ = true;
    if (!loop_ || !view_) return quit();
    close_cancel_ = g_cancellable_new();
    close_timer_ = g_timeout_add(kCloseWaitMs, +[](gpointer self) -> gboolean {
      auto* host = static_cast<Host*>(self);
      host->close_timer_ = 0;
      // A page that has not answered may be busy for good (a script that
      // never returns): its web process ends now, with the window, rather
      // than on its own some seconds after the application.
      g_cancellable_cancel(host->close_cancel_);
      webkit_web_view_terminate_web_process(host->view_);
      host->quit();
      return G_SOURCE_REMOVE;
    }, this);
    // kCloseScript is the body of an async function, which is why it may use await; its result is
    // only awaited, never read.
    webkit_web_view_call_async_javascript_function(
        view_, kCloseScript, -1, nullptr, nullptr, nullptr, close_cancel_,
        +[](GObject* view, GAsyncResult* result, gpointer self) {
          GError* error = nullptr;
          JSCValue* value =
              webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
          if (value) g_object_unref(value);
          // Only cancellation skips the quit; a script error or a lost web process counts as an
          // answer and ends the loop.
          bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
          g_clear_error(&error);
          if (cancelled) return;  // the host is closing the window itself
          auto* host = static_cast<Host*>(self);
          if (host->close_timer_) g_source_remove(host->close_timer_);
          host->close_timer_ = 0;
          host->quit();
        },
        this);
  }

  // The first stop signal asks the window to close, or joins the close under
  // way with its bound: a session that ends may close the window and then
  // send SIGTERM, and the close must still keep the last change. The signals
  // of that same stop join it too; a later one ends the process at once
  // (on_stop_signal).
  static gboolean on_stop_heard(gint fd, GIOCondition, gpointer self) {
    char drained[64];
    // Reads until the non-blocking pipe is empty (read then fails with EAGAIN), so one wake-up
    // covers every byte written so far.
    while (read(fd, drained, sizeof drained) > 0) {
    }
    auto* host = static_cast<Host*>(self);
    // Only the first wake prints and starts the close; the wakes of the same stop are just
    // drained. The watch stays so later writes are drained too.
    if (!host->stop_heard_) {
      host->stop_heard_ = true;
      fprintf(stderr, "%s: closing; another stop signal ends it at once\n",
              std::string(config::kProductName).c_str());
      host->request_close();
    }
    return G_SOURCE_CONTINUE;
  }

  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    std::string name(config::kProductName);
    webkit_application_info_set_name(info, name.c_str());
    webkit_application_info_set_version(info, 0, 1, 3);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // The automation session drives the existing view instead of getting a new one.
    g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer s) {
                       return static_cast<Host*>(s)->view_;
                     }),
                     self);
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) {
    // Only navigation actions are judged; FALSE leaves every other decision to WebKit's default.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string_view u = uri ? uri : "";
    // The window shows the application's own page only.
    if (u.starts_with(std::string(config::kAppOrigin) + "/") || u == "about:blank") return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  // ---------------------------------------------------------------- the private scheme

  static void finish_text(WebKitURISchemeRequest* request, int status, const char* reason, std::string text) {
    finish_bytes(request, std::vector<uint8_t>(text.begin(), text.end()), "text/plain; charset=utf-8", nullptr,
                 status, reason);
  }

  // Answers the request; takes ownership of `headers`.
  static void finish_bytes(WebKitURISchemeRequest* request, std::vector<uint8_t> data, const std::string& type,
                           SoupMessageHeaders* headers, int status = 200, const char* reason = "OK") {
    // The size is taken before the move; the bytes stay in the heap vector, which the GBytes frees
    // when the stream no longer needs it, so the data is handed over without copying.
    size_t size = data.size();
    auto* owned = new std::vector<uint8_t>(std::move(data));
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), size, [](gpointer p) {
      delete static_cast<std::vector<uint8_t>*>(p);
    }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    webkit_uri_scheme_response_set_status(response, status, reason);
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    if (headers) {
      // Set headers replace the whole set: the media type must be among them.
      soup_message_headers_replace(headers, "Content-Type", type.c_str());
      webkit_uri_scheme_response_set_http_headers(response, headers);
    }
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
  }

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
    auto* host = static_cast<Host*>(self);
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::string_view p = path ? path : "/";
    // The prefix is cut off whole: "/ipc/save%20all" passes "save%20all" on to handle_call.
    if (p.starts_with("/ipc/")) {
      host->handle_call(request, p.substr(5));
      return;
    }
    auto asset = host->assets_->get(p);
    // A path with no asset answers 404 with the path in the text.
    if (!asset) {
      finish_text(request, 404, "Not Found", "not found: " + std::string(p));
      return;
    }
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!asset->policy.empty()) soup_message_headers_append(headers, "Content-Security-Policy", asset->policy.c_str());
    finish_bytes(request, std::move(asset->bytes), asset->mime, headers);
  }

  // Carries a call across the asynchronous body read: it holds a reference to the request and owns
  // the memory sink, and body_read deletes it.
  struct PendingCall {
    Host* host;
    WebKitURISchemeRequest* request;
    std::string command, id, key, type, args_header;
    GOutputStream* sink;
  };

  void handle_call(WebKitURISchemeRequest* request, std::string_view encoded_command) {
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    // Every method other than POST, or none, is refused with 405 before any header or body is
    // read.
    if (!method || std::string_view(method) != "POST") {
      finish_text(request, 405, "Method Not Allowed", "calls are posted");
      return;
    }
    std::string encoded(encoded_command);
    // Unescapes the command ("save%2Fall" gives "save/all"); GLib answers null for an invalid
    // escape, which leaves the command empty.
    char* command = g_uri_unescape_string(encoded.c_str(), nullptr);
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    auto header = [&](const char* name) {
      const char* v = headers ? soup_message_headers_get_one(headers, name) : nullptr;
      return std::string(v ? v : "");
    };
    auto* pending = new PendingCall{this,
                                    WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
                                    command ? command : "",
                                    header("Qim-Invoke-Id"),
                                    header("Qim-Invoke-Key"),
                                    header("Content-Type"),
                                    header("Qim-Invoke-Args"),
                                    g_memory_output_stream_new_resizable()};
    g_free(command);
    GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
    if (!body) {
      body_read(pending);
      return;
    }
    // Copies the whole body into the memory sink and closes both streams; a failed splice is
    // ignored, so body_read sees whatever arrived.
    g_output_stream_splice_async(
        pending->sink, body, GOutputStreamSpliceFlags(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
        G_PRIORITY_DEFAULT, nullptr,
        +[](GObject* sink, GAsyncResult* result, gpointer data) {
          g_output_stream_splice_finish(G_OUTPUT_STREAM(sink), result, nullptr);
          auto* pc = static_cast<PendingCall*>(data);
          pc->host->body_read(pc);
        },
        pending);
    g_object_unref(body);
  }

  void body_read(PendingCall* pc) {
    GMemoryOutputStream* sink = G_MEMORY_OUTPUT_STREAM(pc->sink);
    const uint8_t* data = static_cast<const uint8_t*>(g_memory_output_stream_get_data(sink));
    size_t size = g_memory_output_stream_get_data_size(sink);

    Request req;
    req.key = pc->key;
    req.command = pc->command;
    req.window = std::string(config::kMainWindow.label);
    req.origin = origin_of(pc->request);
    // The body is read in place from the sink's buffer, which is why the sink is released only
    // after this call.
    auto parse_error = read_call_body(pc->type, pc->args_header,
                                      std::string_view(reinterpret_cast<const char*>(data), size), req.call);
    WebKitURISchemeRequest* request = pc->request;
    std::string id = pc->id;
    g_object_unref(pc->sink);
    delete pc;

    // Whatever thread the Bridge answers on, finish_call runs on the main thread through post, and
    // the request reference taken in handle_call is dropped after the answer is finished.
    Reply reply = [this, request, id](Answer answer) {
      post([this, request, id, answer = std::move(answer)]() mutable {
        finish_call(request, id, std::move(answer));
        g_object_unref(request);
      });
    };
    if (parse_error) {
      // A body that cannot be read is answered as an error without reaching the Bridge.
      reply(Answer::error("invalid arguments: " + *parse_error));
      return;
    }
    bridge_->handle(std::move(req), std::move(reply));
  }

  static std::string origin_of(WebKitURISchemeRequest* request) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    if (!uri) return {};
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return {};
    std::string origin = std::string(g_uri_get_scheme(parsed)) + "://" + (g_uri_get_host(parsed) ? g_uri_get_host(parsed) : "");
    if (g_uri_get_port(parsed) > 0) origin += ":" + std::to_string(g_uri_get_port(parsed));
    g_uri_unref(parsed);
    return origin;
  }

  // The response headers carry the call's id and an ok flag of "1" or "0" and forbid caching;
  // finish_bytes adds the media type picked from the answer's body kind.
  static void finish_call(WebKitURISchemeRequest* request, const std::string& id, Answer answer) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Qim-Invoke-Id", id.c_str());
    soup_message_headers_append(headers, "Qim-Invoke-Ok", answer.ok ? "1" : "0");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    std::vector<uint8_t> body;
    std::string type;
    switch (answer.body) {
      case Answer::Body::Json: {
        std::string text = json::write(answer.json);
        body.assign(text.begin(), text.end());
        type = "application/json";
        break;
      }
      case Answer::Body::Text:
        body.assign(answer.text.begin(), answer.text.end());
        type = "text/plain; charset=utf-8";
        break;
      case Answer::Body::Bytes:
        body = std::move(answer.bytes);
        type = "application/octet-stream";
        break;
    }
    finish_bytes(request, std::move(body), type, headers);
  }

  Folders folders_;
  HostOptions options_;
  EventHub& hub_;
  const AssetServer* assets_ = nullptr;
  Bridge* bridge_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWindow* window_ = nullptr;
  std::unique_ptr<GtkMainWindow> main_window_;
  GMainLoop* loop_ = nullptr;
  bool stop_requested_ = false;
  bool closing_ = false;
  bool stop_heard_ = false;
  guint stop_watch_ = 0;
  guint close_timer_ = 0;
  GCancellable* close_cancel_ = nullptr;
};

}  // namespace

std::optional<std::string> platform_init() {
  // gtk_init_check answers false when no display can be opened; GTK must be set up this way before
  // the host creates any widget.
  if (!gtk_init_check(nullptr, nullptr)) return std::string("cannot open the display");
  return std::nullopt;
}

std::unique_ptr<GtkHost> make_gtk_host(Folders folders, HostOptions options, EventHub& hub) {
  // Building the host already installs the stop-signal handlers and their pipe watch.
  return std::make_unique<Host>(std::move(folders), std::move(options), hub);
}

}  // namespace qim
