/*
 * Routes each call from the page. The per-launch key is checked first. Application commands then
 * run at once, without a permission entry. Plugin commands must be on the allow-list, which is
 * built from each plugin's allowed() names as "plugin:<name>|<command>". They then run on the main
 * thread, on the plugin's lane or on the shared workers, according to the plugin's runs_on answer.
 */
#include "bridge.h"

#include "config.h"
#include "z85.h"

namespace qim {

bool Permissions::check(std::string_view window, std::string_view origin, std::string_view wire_command) const {
  return window == window_ && origin == origin_ && allowed_.contains(wire_command);
}

Bridge::Bridge(std::string key, Services& services, Executor& workers, std::string local_origin)
    : key_(std::move(key)),
      services_(services),
      workers_(workers),
      permissions_(std::string(config::kMainWindow.label), std::move(local_origin)) {}

void Bridge::add_plugin(std::unique_ptr<Plugin> plugin) {
  for (std::string_view c : plugin->allowed()) {
    permissions_.allow("plugin:" + std::string(plugin->name()) + "|" + std::string(c));
  }
  by_name_.emplace(std::string(plugin->name()), plugin.get());
  plugins_.push_back(std::move(plugin));
}

// An unknown plugin name is ignored. A plugin that has no lane keeps using the shared workers.
void Bridge::use_lane(std::string_view plugin, Executor& lane) {
  if (auto it = by_name_.find(plugin); it != by_name_.end()) lanes_[it->second] = &lane;
}

void Bridge::add_app_command(std::string name, AppCommand command) {
  app_commands_.emplace(std::move(name), std::move(command));
}

void Bridge::handle(Request req, Reply reply) {
  if (!keys_equal(req.key, key_)) {
    reply(Answer::error(std::string(kBadKeyText)));
    return;
  }
  std::string_view wire = req.command;
  if (!wire.starts_with("plugin:")) {
    auto it = app_commands_.find(wire);
    if (it == app_commands_.end()) {
      reply(Answer::error("command " + req.command + " not found"));
      return;
    }
    req.call.command = req.command;
    reply(it->second(req.call));
    return;
  }
  if (!permissions_.check(req.window, req.origin, wire)) {
    reply(Answer::error(config::not_allowed_by_acl(wire)));
    return;
  }
  // Skips "plugin:", which is seven characters. For "plugin:fs|read" the group is "fs" and the
  // command is "read".
  std::string_view rest = wire.substr(7);
  size_t bar = rest.find('|');
  // An allowed name always has a registered plugin and a bar.
  Plugin* plugin = by_name_.find(rest.substr(0, bar))->second;
  req.call.command = std::string(rest.substr(bar + 1));
  if (plugin->runs_on(req.call.command) == Runs::Main) {
    plugin->run(std::move(req.call), std::move(reply));
    return;
  }
  auto lane = lanes_.find(plugin);
  Executor& executor = lane == lanes_.end() ? workers_ : *lane->second;
  // The call and the reply are moved into the task, so the plugin answers from the executor's
  // thread.
  executor.run([plugin, call = std::move(req.call), reply = std::move(reply)]() mutable {
    plugin->run(std::move(call), std::move(reply));
  });
}

}  // namespace qim
