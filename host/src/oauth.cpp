#include "oauth.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <glib.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace qim {

// ---------------------------------------------------------------- request and answer

std::string_view redirect_page() {
  static constexpr std::string_view page =
      "<html><head><meta charset=\"utf-8\"></head><body style=\"font-family:sans-serif;text-align:center;"
      "padding:3em\"><h2>Qim Generator</h2><p>OK. Return to the app / Повернiться в застосунок / "
      "Вернитесь в приложение.</p></body></html>";
  return page;
}

const std::string& redirect_answer() {
  // Built once on first use; Content-Length counts the page's bytes, not its characters, and
  // "Connection: close" tells the browser nothing more comes on the socket.
  static const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                    std::to_string(redirect_page().size()) + "\r\nConnection: close\r\n\r\n" +
                                    std::string(redirect_page());
  return answer;
}

namespace {

// Unicode White_Space: tab to carriage return, space, U+0085, and the space,
// line and paragraph separators.
bool is_white_space(gunichar c) {
  // Tab to carriage return and U+0085 are control characters to g_unichar_type, so they are listed
  // before the category check.
  if ((c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85) return true;
  switch (g_unichar_type(c)) {
    case G_UNICODE_SPACE_SEPARATOR:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return false;
  }
}

// The `index`th run of non-white-space characters of `line`, or nothing.
std::string_view token(std::string_view line, int index) {
  const char* p = line.data();
  const char* end = p + line.size();
  // seen counts finished runs; with "GET /cb?code=x HTTP/1.1" and index 1 the second run,
  // "/cb?code=x", is answered.
  int seen = -1;
  const char* start = nullptr;
  while (p < end) {
    const char* next = g_utf8_next_char(p);
    const bool space = is_white_space(g_utf8_get_char(p));
    if (!space && start == nullptr) start = p;
    if (space && start != nullptr) {
      if (++seen == index) return {start, static_cast<size_t>(p - start)};
      start = nullptr;
    }
    p = next;
  }
  // A run that reaches the end of the line has no white space after it, so it is counted here.
  if (start != nullptr && ++seen == index) return {start, static_cast<size_t>(end - start)};
  return {};
}

}  // namespace

std::string redirect_payload(std::string_view received) {
  // Invalid bytes are replaced first so that the g_utf8 stepping in token never runs past a broken
  // sequence.
  gchar* valid = g_utf8_make_valid(received.data(), static_cast<gssize>(received.size()));
  std::string text(valid);
  g_free(valid);
  std::string_view line = text;
  if (const size_t nl = line.find('\n'); nl != std::string_view::npos) {
    line = line.substr(0, nl);
    if (line.ends_with('\r')) line.remove_suffix(1);
  }
  // Everything after the first '?' of the request target is the payload; a target without '?', or
  // no target, gives the empty text.
  const std::string_view target = token(line, 1);
  const size_t q = target.find('?');
  if (q == std::string_view::npos) return {};
  return std::string(target.substr(q + 1));
}

// ---------------------------------------------------------------- listeners

namespace {

std::string os_error(int err) { return std::string(strerror(err)) + " (os error " + std::to_string(err) + ")"; }

// A file descriptor closed with its owner.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

enum class Ready { Fd, Stopped, TimedOut, Failed };

// Waits until `fd` is readable, `stop` is signalled or `timeout` passes.
Ready wait_readable(int fd, int stop, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Ready::TimedOut;
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
    // The poll is cut into slices of at most 60 s and the time left is worked out again after
    // each, so an interrupted or long wait still ends at the deadline.
    const int n = poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 60'000)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Ready::Failed;
    // A stop wins when both are ready; error or hang-up flags also count as ready, leaving accept
    // or recv to meet the trouble.
    if (fds[1].revents != 0) return Ready::Stopped;
    if (fds[0].revents != 0) return Ready::Fd;
  }
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; short sends continue from where they
    // stopped, and a send timeout ends the loop through n < 0.
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a client that has gone away or stopped reading
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

struct LoopbackListeners::Listener {
  Fd socket;
  // Created with the Listener; a failed eventfd leaves -1, which listen() checks before starting
  // the thread.
  Fd stop{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  // Set by the thread as its last step and read by reap_locked, so joining an ended listener does
  // not wait.
  std::atomic<bool> ended{false};
  pthread_t thread{};
  const Deliver* deliver = nullptr;
  std::chrono::steady_clock::time_point deadline;

  explicit Listener(int fd) : socket(fd) {}

  void signal_stop() const {
    // Adds 1 to the eventfd counter, which is never read back, so the descriptor stays readable
    // and every later wait sees Stopped; repeated signals are harmless.
    const uint64_t one = 1;
    (void)!write(stop.get(), &one, sizeof one);
  }

  // Serves one connection, or ends when stopped or when `deadline` passes.
  void serve(const Deliver& deliver, std::chrono::steady_clock::time_point deadline) {
    int conn = -1;
    for (;;) {
      if (wait_readable(socket.get(), stop.get(), deadline) != Ready::Fd) return;
      conn = accept4(socket.get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (conn >= 0) break;
      // The listener is non-blocking so that a stop is always seen: a
      // connection that went away before it was taken means waiting again.
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) continue;
      return;
    }
    const Fd connection(conn);
    // One recv into a zeroed buffer of kReceiveLimit bytes: a longer request is cut, and only its
    // first line is used.
    std::vector<char> buffer(kReceiveLimit, 0);
    ssize_t received = 0;
    switch (wait_readable(conn, stop.get(), std::chrono::steady_clock::now() + kReceiveTimeout)) {
      case Ready::Stopped:
        // A stop during the receive wait ends the connection with no answer and no delivery.
        return;
      case Ready::Fd:
        do received = recv(conn, buffer.data(), buffer.size(), MSG_DONTWAIT);
        while (received < 0 && errno == EINTR);
        if (received < 0) received = 0;
        break;
      default:
        break;  // nothing within 10 s: answered all the same, with the empty payload
    }
    const timeval send_limit{10, 0};
    (void)setsockopt(conn, SOL_SOCKET, SO_SNDTIMEO, &send_limit, sizeof send_limit);
    // The page goes out before delivery, so the browser is answered whatever the callback then
    // does.
    write_all(conn, redirect_answer());
    deliver(redirect_payload(std::string_view(buffer.data(), static_cast<size_t>(received))));
  }
};

namespace {

constexpr size_t kThreadStack = 2 * 1024 * 1024;

void* run_listener(void* p) {
  auto* listener = static_cast<LoopbackListeners::Listener*>(p);
  listener->serve(*listener->deliver, listener->deadline);
  listener->socket.reset();  // refused from now on, before the thread is reaped
  listener->ended.store(true);
  return nullptr;
}

}  // namespace

// A max_alive of 0 is taken as 1, so listen() always keeps room for the new listener.
LoopbackListeners::LoopbackListeners(Deliver deliver, std::chrono::milliseconds lifetime, std::size_t max_alive)
    : deliver_(std::move(deliver)), lifetime_(lifetime), max_alive_(max_alive == 0 ? 1 : max_alive) {}

LoopbackListeners::~LoopbackListeners() {
  std::lock_guard lock(mutex_);
  // All are signalled first so that they end together, then joined; the mutex keeps listen() and
  // alive() out meanwhile.
  for (auto& l : listeners_) l->signal_stop();
  for (auto& l : listeners_) pthread_join(l->thread, nullptr);
}

// Caller holds mutex_; only listeners flagged ended are joined, so this never blocks on a waiting
// one.
void LoopbackListeners::reap_locked() {
  for (auto it = listeners_.begin(); it != listeners_.end();) {
    if ((*it)->ended.load()) {
      pthread_join((*it)->thread, nullptr);
      it = listeners_.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t LoopbackListeners::alive() {
  std::lock_guard lock(mutex_);
  reap_locked();
  return listeners_.size();
}

ListenResult LoopbackListeners::listen() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return {0, os_error(errno)};
  auto listener = std::make_unique<Listener>(fd);
  const int one = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 lets the kernel choose; getsockname below reads the chosen port back.
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 128) != 0) {
    // Early returns before the thread starts destroy the Listener, which closes its socket and
    // eventfd.
    return {0, os_error(errno)};
  }
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {0, os_error(errno)};
  if (listener->stop.get() < 0) return {0, os_error(errno)};
  const int port = ntohs(address.sin_port);

  std::lock_guard lock(mutex_);
  reap_locked();
  // The oldest waiting listeners make room; they end without an event.
  size_t waiting = listeners_.size();
  // Signals from the front, where the oldest were pushed, until fewer than max_alive_ remain: with
  // max_alive_ 2 and three waiting, the first two are signalled, leaving one plus the new one.
  // Signalled ones stay listed until their thread ends and is reaped.
  for (auto it = listeners_.begin(); waiting >= max_alive_ && it != listeners_.end(); ++it, --waiting) {
    (*it)->signal_stop();
  }
  // deliver and deadline are set before pthread_create, so the thread reads them with no lock;
  // deliver points at deliver_, which the destructor's joins keep alive past every thread.
  listener->deliver = &deliver_;
  listener->deadline = std::chrono::steady_clock::now() + lifetime_;
  pthread_attr_t attr;
  bool started = pthread_attr_init(&attr) == 0;
  started = started && pthread_attr_setstacksize(&attr, kThreadStack) == 0 &&
            pthread_create(&listener->thread, &attr, run_listener, listener.get()) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return {0, "cannot start the sign-in listener's thread"};
  listeners_.push_back(std::move(listener));
  return {port, {}};
}

}  // namespace qim
