// The shipped application's HTTP scope takes nothing beyond the Google
// addresses of the configuration.
#include "config.h"

namespace qim::config {

std::span<const std::string> http_scope_additions() { return {}; }

}  // namespace qim::config
