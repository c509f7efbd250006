/*
 * Runs the opener, dialog, file-system and window-state commands. The opener passes a URL to the
 * services only after checking it against the opener scope. The dialog plugin adds each picked
 * path to the PathScope it shares with FsPlugin, which checks every read or write against that
 * scope after start has denied the application's data, config and cache folders. The window-state
 * plugin keeps a table of states under mutex_ and records the main window once it has settled. Its
 * writes go through request_write and drain, guarded by write_mutex_, so at most one runs at a
 * time; exit and then write_at_exit make the last write.
 */
#include "plugins/services_plugins.h"

#include <cmath>
#include <utility>

#include "config.h"
#include "files.h"

namespace qim {

namespace {

// The names the page may call; run answers only open_url and replies unsupported to the others.
constexpr std::string_view kOpener[] = {"open_url", "reveal_item_in_dir"};
constexpr std::string_view kDialog[] = {"open", "save"};
// answer handles only write_text_file, read_text_file and write_file; every other name here gets
// unsupported.
constexpr std::string_view kFs[] = {"copy_file", "create", "ftruncate", "mkdir", "open", "read_text_file",
                                    "remove", "rename", "truncate", "write", "write_file", "write_text_file"};
constexpr std::string_view kWindowState[] = {"filename", "restore_state", "save_window_state"};

// A present argument of the wrong type reads as missing, so callers report both cases the same
// way.
const json::Value* string_arg(const json::Value& args, std::string_view name) {
  const json::Value* v = args.find(name);
  return v && v->is_string() ? v : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- opener

std::span<const std::string_view> OpenerPlugin::allowed() const { return kOpener; }

void OpenerPlugin::run(Call call, Reply reply) {
  if (call.command != "open_url") return reply(unsupported(call.command));
  const json::Value* url = string_arg(call.args, "url");
  if (!url) return reply(Answer::error(missing_arg("open_url", "url")));
  // The scope check comes before the services are reached, so a URL outside the opener scope is
  // never opened.
  if (!url_in_scope(url->as_string(), config::opener_scope())) {
    return reply(Answer::error(config::url_not_allowed_to_open(url->as_string())));
  }
  if (auto err = services_->open_url(url->as_string())) return reply(Answer::error(*err));
  reply(Answer::value(json::Value()));
}

// ---------------------------------------------------------------- dialog

std::span<const std::string_view> DialogPlugin::allowed() const { return kDialog; }

void DialogPlugin::run(Call call, Reply reply) {
  // A missing or non-object options falls back to a static value, so the reference stays valid
  // after the lambda returns.
  const json::Value& options = [&]() -> const json::Value& {
    static const json::Value kNone;
    const json::Value* o = call.args.find("options");
    return o && o->is_object() ? *o : kNone;
  }();
  DialogRequest req;
  req.save = call.command == "save";
  req.title = options.string_or("title", "");
  req.default_path = options.string_or("defaultPath", "");
  if (const json::Value* m = options.find("multiple")) req.multiple = m->as_bool();
  if (const json::Value* d = options.find("directory")) req.directory = d->as_bool();
  if (const json::Value* filters = options.find("filters")) {
    for (const json::Value& f : filters->as_array()) {
      FileFilter filter{f.string_or("name", ""), {}};
      if (const json::Value* exts = f.find("extensions")) {
        for (const json::Value& e : exts->as_array()) {
          if (e.is_string() && !e.as_string().empty()) filter.extensions.push_back(e.as_string());
        }
      }
      // A filter with no non-empty string extension is dropped; for example {name: "All",
      // extensions: [""]} adds nothing.
      if (!filter.extensions.empty()) req.filters.push_back(std::move(filter));
    }
  }
  // Copied out of req so the callback needs nothing from this frame, since it may run after run
  // has returned.
  bool save = req.save, multiple = req.multiple, directory = req.directory;
  services_->file_dialog(req, [this, save, multiple, directory, reply = std::move(reply)](
                                  std::vector<std::string> paths, std::string error) {
    if (!error.empty()) return reply(Answer::error(error));
    // An empty list answers null and adds nothing to the scope.
    if (paths.empty()) return reply(Answer::value(json::Value()));
    for (const std::string& p : paths) {
      // A picked directory opens its whole tree to FsPlugin; a picked file opens only that file.
      if (directory) scope_.allow_tree(p);
      else scope_.allow_file(p);
    }
    // A save or single pick answers the first path as a string; a multiple pick answers an array
    // of all of them.
    if (save || !multiple) return reply(Answer::value(json::Value(paths.front())));
    json::Array list;
    for (const std::string& p : paths) list.emplace_back(p);
    reply(Answer::value(json::Value(std::move(list))));
  });
}

// ---------------------------------------------------------------- file system

std::span<const std::string_view> FsPlugin::allowed() const { return kFs; }

void FsPlugin::start(Services& services) {
  const Folders& f = services.folders();
  // The application's own files (the store, the window state, the cookie
  // jar) are never the page's to read or write through file commands.
  for (const std::string* own : {&f.data, &f.config, &f.cache}) {
    if (!own->empty()) scope_.deny_tree(*own);
  }
  // The documents folder is open to file commands from the start; other paths join through the
  // dialog plugin.
  if (!f.documents.empty()) scope_.allow_tree(f.documents);
}

Answer FsPlugin::answer(const Call& call) {
  const std::string& c = call.command;
  if (c != "write_text_file" && c != "read_text_file" && c != "write_file") return unsupported(c);
  const json::Value* path = string_arg(call.args, "path");
  if (!path) return Answer::error(missing_arg(c, "path"));
  // Reads and writes use the target returned by the check, not the raw path the page sent.
  auto target = scope_.check(path->as_string());
  if (!target) return Answer::error(config::forbidden_path(path->as_string()));

  if (c == "read_text_file") {
    std::string error;
    auto text = read_file_beneath(*target, &error);
    if (!text) return Answer::error("failed to read " + path->as_string() + ": " + error);
    return Answer::plain(std::move(*text));
  }
  std::string content;
  if (c == "write_text_file") {
    const json::Value* text = string_arg(call.args, "text");
    if (!text) return Answer::error(missing_arg(c, "text"));
    content = text->as_string();
  } else {
    // write_file takes the call's raw bytes rather than a JSON field; their absence is reported as
    // a missing "data".
    if (!call.has_bytes) return Answer::error(missing_arg(c, "data"));
    content.assign(call.bytes.begin(), call.bytes.end());
  }
  if (auto err = write_whole_file(*target, content)) {
    return Answer::error("failed to write " + path->as_string() + ": " + *err);
  }
  return Answer::value(json::Value());
}

// ---------------------------------------------------------------- window state

std::span<const std::string_view> WindowStatePlugin::allowed() const { return kWindowState; }

// Ten fields per label; from_json drops any record that lacks one of them.
std::string WindowStatePlugin::to_json(const std::map<std::string, WindowState>& table) {
  json::Object root;
  for (const auto& [label, s] : table) {
    root.emplace(label, json::Object{{"width", json::Value(s.width)},
                                     {"height", json::Value(s.height)},
                                     {"x", json::Value(s.x)},
                                     {"y", json::Value(s.y)},
                                     {"prev_x", json::Value(s.prev_x)},
                                     {"prev_y", json::Value(s.prev_y)},
                                     {"maximized", json::Value(s.maximized)},
                                     {"visible", json::Value(s.visible)},
                                     {"decorated", json::Value(s.decorated)},
                                     {"fullscreen", json::Value(s.fullscreen)}});
  }
  return json::write_pretty(json::Value(std::move(root)));
}

// For example width 0 becomes 1, width 10000 becomes 8192, and x -9000 becomes -8192.
WindowState WindowStatePlugin::clamp(WindowState s) {
  auto within = [](int v, int lo, int hi) { return std::min(std::max(v, lo), hi); };
  s.width = within(s.width, 1, kMaxSize);
  s.height = within(s.height, 1, kMaxSize);
  for (int* p : {&s.x, &s.y, &s.prev_x, &s.prev_y}) *p = within(*p, -kMaxSize, kMaxSize);
  return s;
}

// A record is kept only when every field is present with the right type, numbers lie within ±1e6,
// and width and height come out positive; it is then clamped, so width 9000 is kept as 8192 while
// width 1e7 drops the record.
std::map<std::string, WindowState> WindowStatePlugin::from_json(std::string_view text) {
  std::map<std::string, WindowState> table;
  auto parsed = json::parse(text);
  if (!parsed.value) return table;
  for (const auto& [label, r] : parsed.value->as_object()) {
    WindowState s;
    bool ok = r.is_object();
    auto integer = [&](std::string_view k, int& out) {
      const json::Value* v = r.find(k);
      // The ±1e6 bound keeps the value within int range before lround and the cast.
      if (!v || !v->is_number() || std::fabs(v->as_number()) > 1e6) {
        ok = false;
        return;
      }
      out = static_cast<int>(std::lround(v->as_number()));
    };
    auto flag = [&](std::string_view k, bool& out) {
      const json::Value* v = r.find(k);
      if (!v || !v->is_bool()) {
        ok = false;
        return;
      }
      out = v->as_bool();
    };
    integer("width", s.width);
    integer("height", s.height);
    integer("x", s.x);
    integer("y", s.y);
    integer("prev_x", s.prev_x);
    integer("prev_y", s.prev_y);
    flag("maximized", s.maximized);
    flag("visible", s.visible);
    flag("decorated", s.decorated);
    flag("fullscreen", s.fullscreen);
    // For example width 0.4 rounds to 0, so the record is rejected.
    if (ok && s.width > 0 && s.height > 0) table.emplace(label, clamp(s));
  }
  return table;
}

void WindowStatePlugin::start(Services& services) {
  services_ = &services;
  // A folder given to the constructor wins over the configuration folder.
  if (folder_.empty()) folder_ = services.folders().config;
  if (folder_.empty()) return;  // no configuration folder: nothing is kept
  const std::string file = folder_ + "/" + std::string(kFileName);
  // What a write cut off by the end of an earlier run left beside the file.
  remove_stale_temporaries(file);
  auto text = read_whole_file(file);
  std::lock_guard lock(mutex_);
  // The table is replaced only when the file could be read; otherwise it stays empty.
  if (text) table_ = from_json(*text);
}

// The kept state is applied first; from then on every change of the window calls window_changed.
void WindowStatePlugin::window_created(Window& window) {
  restore(window);
  window.watch([this] { window_changed(); });
}

void WindowStatePlugin::restore(Window& window, unsigned flags) {
  std::lock_guard lock(mutex_);
  auto it = table_.find(std::string(window.label()));
  if (it != table_.end()) window.apply(it->second, flags);
}

void WindowStatePlugin::window_changed() {
  // Before start there are no services, so changes are ignored.
  if (!services_) return;
  {
    std::lock_guard lock(write_mutex_);
    if (closing_) return;
  }
  // Each change starts the wait again: a window being dragged or resized is
  // written once it has come to rest.
  if (settle_timer_) services_->cancel_timer(settle_timer_);
  // When the timer fires, a write is asked for only if record finds a difference, so a settle that
  // changed nothing writes nothing.
  settle_timer_ = services_->run_after(kSettle, [this] {
    settle_timer_ = 0;
    if (record()) request_write(nullptr);
  });
}

// Only the main window is recorded. The state is clamped before the comparison, so it matches what
// the table stores.
bool WindowStatePlugin::record() {
  if (!services_) return false;
  Window* w = services_->window(config::kMainWindow.label);
  if (!w) return false;
  WindowState state = clamp(w->state());
  std::lock_guard lock(mutex_);
  // A label not yet in the table counts as a change.
  auto [kept, added] = table_.try_emplace(std::string(w->label()), state);
  if (!added && kept->second == state) return false;
  kept->second = state;
  return true;
}

// The timer is cancelled and the last state recorded before closing_ is set; after that
// request_write refuses, and write_at_exit writes the table.
void WindowStatePlugin::exit() {
  if (settle_timer_) services_->cancel_timer(settle_timer_);
  settle_timer_ = 0;
  record();
  std::lock_guard lock(write_mutex_);
  closing_ = true;
}

void WindowStatePlugin::request_write(Reply reply) {
  std::unique_lock lock(write_mutex_);
  if (closing_) {
    // The write at exit takes the state the window had at its close.
    lock.unlock();
    if (reply) reply(Answer::error("cannot save the window state: the application is closing"));
    return;
  }
  // The reply is queued before writing_ is tested, so a drain under way answers it in its next
  // round, which again_ asks for.
  if (reply) waiting_.push_back(std::move(reply));
  if (writing_) {
    again_ = true;
    return;
  }
  writing_ = true;
  lock.unlock();
  // writing_ is already set, so a second request made before drain starts only queues.
  writes_.run([this] { drain(); });
}

// Each round clears again_, takes the waiting replies, writes without write_mutex_, and answers
// those replies with that write's outcome. It repeats while requests arrived during a write, then
// clears writing_ and wakes write_at_exit.
void WindowStatePlugin::drain() {
  std::unique_lock lock(write_mutex_);
  do {
    again_ = false;
    std::vector<Reply> replies = std::exchange(waiting_, {});
    lock.unlock();
    auto err = write();
    for (Reply& reply : replies) {
      reply(err ? Answer::error("cannot save the window state: " + *err) : Answer::value(json::Value()));
    }
    lock.lock();
  } while (again_);
  writing_ = false;
  written_.notify_all();
}

void WindowStatePlugin::write_at_exit() {
  std::unique_lock lock(write_mutex_);
  // With a drain under way, again_ makes it write once more with the table as recorded at exit,
  // and this thread waits until it ends. Otherwise the drain runs here.
  if (writing_) {
    // The write under way took the table before the state at exit was
    // recorded: the one it is asked for next takes that state.
    again_ = true;
    written_.wait(lock, [this] { return !writing_; });
    return;
  }
  writing_ = true;
  lock.unlock();
  drain();
}

std::optional<std::string> WindowStatePlugin::write() {
  if (folder_.empty()) return "no configuration folder";
  std::string content;
  {
    // The table is turned into text under mutex_, so record can change it while the file is being
    // written.
    std::lock_guard lock(mutex_);
    content = to_json(table_);
  }
  return replace_file(folder_ + "/" + std::string(kFileName), content);
}

void WindowStatePlugin::run(Call call, Reply reply) {
  if (call.command == "filename") return reply(Answer::value(json::Value(kFileName)));
  if (call.command == "save_window_state") {
    // The state is the window's (main thread); the file may be on a folder
    // that does not answer, which must not hold up the main thread.
    record();
    request_write(std::move(reply));
    return;
  }
  if (call.command == "restore_state") {
    const json::Value* label = string_arg(call.args, "label");
    if (!label) return reply(Answer::error(missing_arg("restore_state", "label")));
    const json::Value* flags = call.args.find("flags");
    auto mask = whole_number(flags, 0, UINT32_MAX);
    // Only a number that whole_number refuses within 0..UINT32_MAX is an error; with flags absent,
    // mask is empty and all flags apply.
    if (flags && flags->is_number() && !mask) return reply(Answer::error(missing_arg("restore_state", "flags")));
    Window* w = services_ ? services_->window(label->as_string()) : nullptr;
    if (!w) return reply(Answer::error("window not found: " + label->as_string()));
    // mask tests whether the optional holds a value, so flags 0 applies nothing flagged; unknown
    // bits are masked off.
    restore(*w, mask ? static_cast<unsigned>(*mask) & kStateAll : kStateAll);
    return reply(Answer::value(json::Value()));
  }
  reply(unsupported(call.command));
}

}  // namespace qim
