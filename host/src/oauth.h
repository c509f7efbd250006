// The sign-in's loopback redirect listener: `oauth_listen` opens a one-shot
// TCP listener on 127.0.0.1 at a port the system picks; the browser's
// redirect to it is answered with a fixed page, and the redirect's query text
// goes to the page as the event "oauth-redirect".
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace qim {

// ---- The request and the answer ----

// The page the browser shows after the redirect (266 bytes of UTF-8).
std::string_view redirect_page();

// The whole HTTP answer: status line, four header lines ending in an empty
// one, then the page.
const std::string& redirect_answer();

// The query text of a received request: the part of the first line's second
// token after its first "?", unchanged (no decoding). `received` may hold any
// bytes; invalid UTF-8 becomes U+FFFD first. Empty when there is no line, no
// second token or no "?".
std::string redirect_payload(std::string_view received);

// ---- Listeners ----

struct ListenResult {
  int port = 0;       // 1 to 65535 on success
  std::string error;  // the system's text and " (os error N)" on failure
};

// Owns the listener threads. Each `listen` opens one listener that serves
// exactly one connection and then closes. Listeners that never get a
// connection are bounded: each closes after `lifetime` (longer than the
// page's sign-in wait), and at most `max_alive` wait at once, the oldest
// closing when another opens. The destructor stops and joins them all.
class LoopbackListeners {
 public:
  // Gets the payload of every served connection, on the listener's thread.
  using Deliver = std::function<void(std::string payload)>;

  static constexpr std::chrono::milliseconds kLifetime{330'000};
  static constexpr std::size_t kMaxAlive = 8;
  static constexpr std::size_t kReceiveLimit = 8192;
  static constexpr std::chrono::milliseconds kReceiveTimeout{10'000};

  explicit LoopbackListeners(Deliver deliver, std::chrono::milliseconds lifetime = kLifetime,
                             std::size_t max_alive = kMaxAlive);
  LoopbackListeners(const LoopbackListeners&) = delete;
  LoopbackListeners& operator=(const LoopbackListeners&) = delete;
  ~LoopbackListeners();

  // Opens a listener and starts its thread; answers its port or the error.
  [[nodiscard]] ListenResult listen();

  // Listener threads not yet ended (for tests).
  [[nodiscard]] std::size_t alive();

  struct Listener;

 private:
  void reap_locked();

  Deliver deliver_;
  std::chrono::milliseconds lifetime_;
  std::size_t max_alive_;
  std::mutex mutex_;
  std::list<std::unique_ptr<Listener>> listeners_;  // oldest first
};

}  // namespace qim
