// Registers the host's own groups, the six plugins in their order and the
// application's command on a bridge: the one place that decides what the
// page can call.
#pragma once

#include "bridge.h"
#include "plugins/core.h"
#include "scope.h"

namespace qim {

class StorePlugin;
class WindowStatePlugin;

struct Assembly {
  StorePlugin* store = nullptr;
  WindowStatePlugin* window_state = nullptr;
};

// The text `oauth_listen` fails with while its listener is not part of the host.
inline constexpr std::string_view kOauthListenMissing =
    "oauth_listen is not available in this build: the sign-in listener is missing";

Assembly assemble(Bridge& bridge, EventHub& hub, PathScope& fs_scope);

}  // namespace qim
