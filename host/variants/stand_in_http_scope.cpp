// Test builds only (qim-generator-drivetest): the HTTP scope also admits the
// stand-in Google server that the cloud-backup tests run on the loopback
// address. No shipped executable links this file.
#include <string>
#include <vector>

#include "config.h"

#ifndef QIM_DRIVE_STAND_IN_PORT
#error "QIM_DRIVE_STAND_IN_PORT must name the stand-in server's port"
#endif

namespace qim::config {

std::span<const std::string> http_scope_additions() {
  static const std::vector<std::string> scope{"http://127.0.0.1:" + std::to_string(QIM_DRIVE_STAND_IN_PORT) + "/*"};
  return scope;
}

}  // namespace qim::config
