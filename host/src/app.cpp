#include "app.h"

#include <glib.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "assembly.h"
#include "assets.h"
#include "bridge.h"
#include "config.h"
#include "folders.h"
#include "platform/gtk_host.h"
#include "plugins/core.h"
#include "plugins/services_plugins.h"
#include "plugins/store.h"
#include "pool.h"
#include "z85.h"

namespace qim {

namespace {

constexpr size_t kContextStack = 8 * 1024 * 1024;
constexpr unsigned kWorkers = 4;
// How long the exit waits for the commands under way (files, HTTP) and the
// writes at exit before the process ends without them.
constexpr std::chrono::milliseconds kExitWait{2000};

// The work at exit, each piece on a thread of its own so that one folder
// that does not answer holds up neither the others nor the main thread,
// whose event loop keeps turning meanwhile (a stop signal is still heard).
class ExitWork {
 public:
  explicit ExitWork(GtkHost& host) : host_(host) {}
  ExitWork(const ExitWork&) = delete;
  ExitWork& operator=(const ExitWork&) = delete;
  ~ExitWork() {
    for (auto& t : threads_) {
      if (t.joinable()) t.detach();
    }
  }

  void start(std::function<void()> work) {
    ++left_;
    threads_.emplace_back([this, work = std::move(work)] {
      work();
      host_.post_to_main([this] { --left_; });
    });
  }

  // Answers whether every piece finished within `limit`. A piece still
  // running then is left to the end of the process.
  bool finish_within(std::chrono::milliseconds limit) {
    bool all = host_.wait_for([this] { return left_ == 0; }, limit);
    for (auto& t : threads_) {
      if (all) t.join();
      else t.detach();
    }
    return all;
  }

 private:
  GtkHost& host_;
  std::vector<std::thread> threads_;
  unsigned left_ = 0;  // main thread only
};

// What the context-creation thread builds.
struct Context {
  std::string policy;
  std::unique_ptr<AssetServer> assets;
  std::vector<std::string> page_scripts;  // the injected scripts, before the page's own
  std::string error;                      // set when building failed
};

void build_context(Context& ctx) {
  const EmbeddedTable& table = embedded_table();
  ctx.policy = config::content_security_policy();
  ctx.assets = std::make_unique<AssetServer>(table, ctx.policy);
  if (!ctx.assets->has("/index.html")) {
    ctx.error = "the embedded file table has no /index.html";
    return;
  }
  for (const InjectedScript& s : table.scripts) ctx.page_scripts.emplace_back(s.source);
}

Folders folders_of_this_user() {
  std::string warnings;
  Folders f = user_folders(process_environment(), config::kBundleId, &warnings);
  size_t i = 0;
  while (i < warnings.size()) {
    size_t end = warnings.find('\n', i);
    fprintf(stderr, "%s: %s\n", std::string(config::kProductName).c_str(), warnings.substr(i, end - i).c_str());
    i = end + 1;
  }
  return f;
}

HostOptions test_switches() {
  HostOptions o;
  const char* automation = g_getenv("QIM_AUTOMATION");
  o.automation = automation && std::string_view(automation) == "1";
  if (const char* log = g_getenv("QIM_TEST_OPENER_LOG")) o.opener_log = log;
  if (const char* pick = g_getenv("QIM_TEST_DIALOG_PICK")) {
    o.dialog_answer_set = true;
    o.dialog_answer = pick;
  }
  return o;
}

[[noreturn]] void fail_run(const std::string& error) {
  fprintf(stderr, "error while running %s: %s\n", std::string(config::kProductName).c_str(), error.c_str());
  exit(1);
}

}  // namespace

int app_entry() {
  // 1. The builder: the per-launch key and the host's own groups.
  auto key = make_launch_key();
  if (!key) fail_run("cannot read the operating system's entropy source");
  Folders folders = folders_of_this_user();
  EventHub hub;
  auto host = make_gtk_host(folders, test_switches(), hub);
  WorkerPool workers(kWorkers);
  Bridge bridge(*key, *host, workers, std::string(config::kAppOrigin));
  // 2. The six plugins in their order; 3. the application's own command.
  PathScope fs_scope;
  // Declared after the host, so every listener has stopped before the host goes.
  LoopbackListeners listeners(
      [&host = *host](std::string payload) { host.emit("oauth-redirect", json::Value(std::move(payload))); });
  Assembly assembly = assemble(bridge, hub, fs_scope, listeners);
  // The store's calls have a thread of their own, in the order they arrive.
  WorkerPool store_lane(1);
  bridge.use_lane("store", store_lane);
  StorePlugin* store_plugin = assembly.store;
  WindowStatePlugin* window_state_plugin = assembly.window_state;

  // 4. The context, on its own thread with an 8 MiB stack.
  Context ctx;
  pthread_attr_t attr;
  pthread_t thread;
  bool started = pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, kContextStack) == 0 &&
                 pthread_create(
                     &thread, &attr,
                     [](void* p) -> void* {
                       build_context(*static_cast<Context*>(p));
                       return nullptr;
                     },
                     &ctx) == 0;
  pthread_attr_destroy(&attr);
  // 5. Failures of the context.
  if (!started) {
    fprintf(stderr, "unable to create thread with 8MiB stack\n");
    exit(101);
  }
  pthread_join(thread, nullptr);
  if (!ctx.error.empty()) {
    fprintf(stderr, "the generated application context failed during its creation: %s\n", ctx.error.c_str());
    exit(101);
  }

  // 6. The application: display, plugins started, window "main" with its view.
  if (auto err = platform_init()) fail_run(*err);
  for (auto& p : bridge.plugins()) p->start(*host);
  std::vector<std::string> scripts;
  scripts.push_back("Object.defineProperty(globalThis,'__QIM_LAUNCH_KEY__',{value:" + json::quote(*key) +
                    ",configurable:true,enumerable:false,writable:false});");
  scripts.insert(scripts.end(), ctx.page_scripts.begin(), ctx.page_scripts.end());
  // 7. Failure to build it.
  if (auto err = host->create_window(*ctx.assets, bridge, scripts,
                                     [&](Window& w) { window_state_plugin->window_created(w); })) {
    fail_run(*err);
  }

  // 8. The event loop, until the window closes: the page has saved its last
  // change by then (or did not answer within the close's bound).
  host->run();

  // At exit: the plugins' own exit work while the window still exists (the
  // window state is taken from it; HTTP requests under way are stopped).
  // Then the window is hidden and the page's process ended, so nothing of
  // the application stays on screen whatever the writes do. Then, off the
  // main thread, the commands under way finish, the stores are written after
  // the store's calls under way (only what those did not put on disk) and
  // the window state is written, all within one bound. Failures are ignored.
  // What is still blocked then (a folder on a network share that went away,
  // say) does not hold the process: it ends at once.
  for (auto& p : bridge.plugins()) p->exit();
  host->withdraw();
  ExitWork work(*host);
  work.start([&] { workers.shutdown(); });
  work.start([&] {
    store_lane.shutdown();
    store_plugin->write_at_exit();
  });
  work.start([&] {
    for (auto& p : bridge.plugins()) {
      if (p.get() != store_plugin) p->write_at_exit();
    }
  });
  if (!work.finish_within(kExitWait)) {
    fflush(nullptr);
    _exit(0);
  }
  host->close();
  return 0;
}

}  // namespace qim
