/*
 * The host's built-in plugin groups: the "app" group answers its identity queries, the other
 * placeholder groups refuse every command, and the event group is backed by EventHub. core_groups
 * builds them in a fixed order, and each CoreGroup keeps a view of one of the static command
 * tables below. EventHub keeps the page's subscriptions under a mutex, because listen and unlisten
 * run on the worker pool. EventPlugin checks the page's arguments before it touches the hub, and
 * its emit command works only after start() has supplied the services.
 */
#include "plugins/core.h"

#include "config.h"
#include "services.h"

namespace qim {

namespace {

// These tables are static constexpr arrays, so the spans that CoreGroup keeps stay valid for the
// whole run. A command that is not listed here never reaches run, because the permission check
// refuses it first.
constexpr std::string_view kApp[] = {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
                                     "supports_multiple_windows", "version", "framework_version"};
constexpr std::string_view kEvent[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::string_view kImage[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view kMenu[] = {"append",
                                      "create_default",
                                      "get",
                                      "insert",
                                      "is_checked",
                                      "is_enabled",
                                      "items",
                                      "new",
                                      "popup",
                                      "prepend",
                                      "remove",
                                      "remove_at",
                                      "set_accelerator",
                                      "set_as_app_menu",
                                      "set_as_help_menu_for_nsapp",
                                      "set_as_window_menu",
                                      "set_as_windows_menu_for_nsapp",
                                      "set_checked",
                                      "set_enabled",
                                      "set_icon",
                                      "set_text",
                                      "text"};
constexpr std::string_view kPath[] = {"basename", "dirname",   "extname", "is_absolute",
                                      "join",     "normalize", "resolve", "resolve_directory"};
constexpr std::string_view kResources[] = {"close"};
constexpr std::string_view kTray[] = {"get_by_id",    "new",
                                      "remove_by_id", "set_icon",
                                      "set_icon_as_template", "set_icon_with_as_template",
                                      "set_menu",     "set_show_menu_on_left_click",
                                      "set_temp_dir_path", "set_title",
                                      "set_tooltip",  "set_visible"};
constexpr std::string_view kWebview[] = {"get_all_webviews", "internal_toggle_devtools", "webview_position",
                                         "webview_size"};
constexpr std::string_view kWindow[] = {
    "activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
    "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
    "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
    "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
    "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme", "title"};

}  // namespace

// Only the "app" group answers anything, using build constants from config, and version and
// framework_version give the same text. Every other command falls through to unsupported,
// including app's own listener commands and all the allowed commands of the other groups.
void CoreGroup::run(Call call, Reply reply) {
  if (name_ == "app") {
    if (call.command == "name") return reply(Answer::value(json::Value(config::kProductName)));
    if (call.command == "version" || call.command == "framework_version") {
      return reply(Answer::value(json::Value(config::kVersion)));
    }
    if (call.command == "identifier") return reply(Answer::value(json::Value(config::kBundleId)));
  }
  reply(unsupported(call.command));
}

// The caller takes ownership of every plugin. EventPlugin keeps a reference to `hub`, so the hub
// must outlive the returned vector.
std::vector<std::unique_ptr<Plugin>> core_groups(EventHub& hub) {
  std::vector<std::unique_ptr<Plugin>> out;
  out.push_back(std::make_unique<CoreGroup>("app", kApp));
  out.push_back(std::make_unique<EventPlugin>(hub));
  out.push_back(std::make_unique<CoreGroup>("image", kImage));
  out.push_back(std::make_unique<CoreGroup>("menu", kMenu));
  out.push_back(std::make_unique<CoreGroup>("path", kPath));
  out.push_back(std::make_unique<CoreGroup>("resources", kResources));
  out.push_back(std::make_unique<CoreGroup>("tray", kTray));
  out.push_back(std::make_unique<CoreGroup>("webview", kWebview));
  out.push_back(std::make_unique<CoreGroup>("window", kWindow));
  return out;
}

// ---------------------------------------------------------------- events

uint32_t EventHub::listen(std::string event, uint32_t handler) {
  std::lock_guard lock(mutex_);
  // The counter only grows: clear() and unlisten do not reset it, so an id left over from an
  // earlier page cannot remove a newer subscription. Subscribing the same event and handler twice
  // gives two ids and two deliveries.
  uint32_t id = next_id_++;
  subs_.push_back({std::move(event), id, handler});
  return id;
}

void EventHub::unlisten(std::string_view event, uint32_t id) {
  std::lock_guard lock(mutex_);
  // Both the event and the id must match. An unknown pair removes nothing and is not reported as
  // an error.
  std::erase_if(subs_, [&](const Subscription& s) { return s.event == event && s.id == id; });
}

void EventHub::clear() {
  std::lock_guard lock(mutex_);
  subs_.clear();
}

std::vector<std::string> EventHub::delivery_scripts(std::string_view event, const json::Value& payload) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  // Each matching subscription gives one script, in the order the subscriptions were made, and all
  // of them are built under the lock. For example, two subscriptions to "ready" with handlers 4
  // and 7 give deliver(4,…) and deliver(7,…), each carrying its own id. The window.__QIM_HOST__&&
  // guard makes a script do nothing when the page has not set up its host object.
  for (const Subscription& s : subs_) {
    if (s.event != event) continue;
    json::Object message{{"event", json::Value(event)}, {"id", json::Value(s.id)}, {"payload", payload}};
    out.push_back("window.__QIM_HOST__&&window.__QIM_HOST__.deliver(" + std::to_string(s.handler) + "," +
                  json::write(json::Value(std::move(message))) + ");");
  }
  return out;
}

std::span<const std::string_view> EventPlugin::allowed() const { return kEvent; }

void EventPlugin::run(Call call, Reply reply) {
  const json::Value* event = call.args.find("event");
  // Every command, including emit_to, needs a non-empty string event first. A bad event therefore
  // answers the missing-argument error rather than unsupported.
  if (!event || !event->is_string() || event->as_string().empty()) {
    return reply(Answer::error(missing_arg(call.command, "event")));
  }
  if (call.command == "listen") {
    // whole_number refuses fractions, negative numbers and values above UINT32_MAX, so a handler
    // of 3.5 or -1 answers the missing-argument error.
    auto handler = whole_number(call.args.find("handler"), 0, UINT32_MAX);
    if (!handler) return reply(Answer::error(missing_arg("listen", "handler")));
    uint32_t id = hub_.listen(event->as_string(), static_cast<uint32_t>(*handler));
    return reply(Answer::value(json::Value(id)));
  }
  if (call.command == "unlisten") {
    auto id = whole_number(call.args.find("id"), 0, UINT32_MAX);
    if (!id) return reply(Answer::error(missing_arg("unlisten", "id")));
    hub_.unlisten(event->as_string(), static_cast<uint32_t>(*id));
    return reply(Answer::value(json::Value()));
  }
  // Before start() has run, emit falls through to unsupported, as emit_to always does. When the
  // payload is missing, a default json::Value is emitted in its place.
  if (call.command == "emit" && services_) {
    const json::Value* payload = call.args.find("payload");
    services_->emit(event->as_string(), payload ? *payload : json::Value());
    return reply(Answer::value(json::Value()));
  }
  reply(unsupported(call.command));
}

}  // namespace qim
