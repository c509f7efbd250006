// Registers the host's own groups, the six plugins in their order and the
// application's command on a bridge: the one place that decides what the
// page can call.
#pragma once

#include "bridge.h"
#include "oauth.h"
#include "plugins/core.h"
#include "scope.h"

namespace qim {

class StorePlugin;
class WindowStatePlugin;

struct Assembly {
  StorePlugin* store = nullptr;
  WindowStatePlugin* window_state = nullptr;
};

// `oauth_listen` opens its listeners in `listeners`, which must outlive the bridge's use.
Assembly assemble(Bridge& bridge, EventHub& hub, PathScope& fs_scope, LoopbackListeners& listeners);

}  // namespace qim
