/*
 * Fills a bridge with everything the page may call: the core groups, then six plugins in a fixed
 * order, then one application command. The order of the add_plugin calls is the order in which
 * bridge.plugins() later lists them for start, exit and the writes at exit.
 */
#include "assembly.h"

#include "config.h"
#include "plugins/http.h"
#include "plugins/services_plugins.h"
#include "plugins/store.h"

namespace qim {

Assembly assemble(Bridge& bridge, EventHub& hub, PathScope& fs_scope, LoopbackListeners& listeners) {
  Assembly a;
  for (auto& group : core_groups(hub)) bridge.add_plugin(std::move(group));

  // Raw pointers are taken before ownership moves into the bridge, and they stay valid only while
  // the bridge holds the plugins.
  auto store = std::make_unique<StorePlugin>();
  auto window_state = std::make_unique<WindowStatePlugin>(bridge.workers());
  a.store = store.get();
  a.window_state = window_state.get();
  bridge.add_plugin(std::move(store));
  bridge.add_plugin(std::make_unique<OpenerPlugin>());
  bridge.add_plugin(std::make_unique<HttpPlugin>(config::http_scope()));
  bridge.add_plugin(std::make_unique<DialogPlugin>(fs_scope));
  bridge.add_plugin(std::make_unique<FsPlugin>(fs_scope));
  bridge.add_plugin(std::move(window_state));

  bridge.add_app_command("oauth_listen", [&listeners](const Call&) {
    ListenResult r = listeners.listen();
    return r.error.empty() ? Answer::value(json::Value(r.port)) : Answer::error(std::move(r.error));
  });
  return a;
}

}  // namespace qim
