// Native platform: getrandom(2), the steady clock and the local calendar.

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform.h"

namespace qim::platform {

void random_fill(std::uint8_t* bytes, std::size_t size) {
  // getrandom can return fewer bytes than asked, so the loop advances and asks again for the rest.
  while (size > 0) {
    const ssize_t got = getrandom(bytes, size, 0);
    if (got < 0) {
      // An interrupted call is retried; any other error ends the process through fail.
      if (errno == EINTR) continue;
      fail("secure random source failed");
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
}

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::int32_t current_year() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The reentrant form fills the caller's own tm instead of shared storage.
  localtime_r(&now, &local);
  // tm_year counts years from 1900.
  return local.tm_year + 1900;
}

void fail(std::string_view message) {
  // The precision argument bounds the print, so the message needs no terminating null.
  std::fprintf(stderr, "qim core: %.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace qim::platform
