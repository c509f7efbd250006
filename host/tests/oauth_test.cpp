// The sign-in listener: the request rules as a table, then real listeners
// over loopback sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "oauth.h"

namespace qim {
namespace {

using namespace std::chrono_literals;

// Each row pairs the raw bytes received with the payload expected. The payload is what follows the
// first "?" in the second blank-separated token of the first line. For example, "GET /?a=1?b=2
// HTTP/1.1" has the token "/?a=1?b=2", which gives "a=1?b=2". Input with no such token gives "".
TEST(RedirectPayload, FollowsTheFirstLinesSecondToken) {
  const struct {
    std::string received, payload;
  } rows[] = {
      {"GET /?a=%2F&b=x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "a=%2F&b=x"},  // escapes kept
      {"GET /callback HTTP/1.1\r\n\r\n", ""},                                  // no "?"
      {"GET /?a=1?b=2 HTTP/1.1\r\n", "a=1?b=2"},                               // the first "?" only
      {"  GET\t/?x=1 HTTP/1.1\r\n", "x=1"},                                    // leading blanks, a tab
      {"GET /?code=4+x&state=s\n", "code=4+x&state=s"},                        // no carriage return
      {"GET\xc2\xa0/?nbsp=1 HTTP/1.1\r\n", "nbsp=1"},                          // a Unicode blank splits too
      {"GET /?bad=\xff\xfe HTTP/1.1\r\n", "bad=\xef\xbf\xbd\xef\xbf\xbd"},      // invalid bytes replaced
      {"GET /?only", "only"},                                                  // no line end at all
      {"GET\r\n/?next-line=1\r\n", ""},                                        // the target is on line one only
      {"", ""},
      {"\r\n", ""},
      {"GET", ""},
      {"GET /? HTTP/1.1\r\n", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(redirect_payload(r.received), r.payload) << r.received;
}

// 266 is a byte count, not a character count: the page ends in Cyrillic text that takes two bytes
// per letter. The Content-Length header must carry exactly this number.
TEST(RedirectAnswer, IsTheFixedPageWithItsLength) {
  EXPECT_EQ(redirect_page().size(), 266u);
  const std::string& a = redirect_answer();
  EXPECT_EQ(a,
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 266\r\nConnection: "
            "close\r\n\r\n" +
                std::string(redirect_page()));
  EXPECT_TRUE(redirect_page().starts_with("<html><head><meta charset=\"utf-8\"></head><body style=\"font-family:"));
  EXPECT_TRUE(redirect_page().ends_with("Вернитесь в приложение.</p></body></html>"));
}

// Records what the listeners deliver.
struct Events {
  // Guards payloads, which listener threads append to while the test thread waits.
  std::mutex mutex;
  // Notified after every appended payload, so that wait can recheck its count.
  std::condition_variable changed;
  std::vector<std::string> payloads;

  // The callback captures this, so Events must outlive the listeners. Every test declares events
  // before the listeners, so the listeners are destroyed first.
  LoopbackListeners::Deliver sink() {
    return [this](std::string p) {
      std::lock_guard lock(mutex);
      payloads.push_back(std::move(p));
      changed.notify_all();
    };
  }
  // The payloads once `count` have arrived (or what came within `limit`).
  std::vector<std::string> wait(size_t count, std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex);
    // Returns when count payloads have arrived or the limit has passed. Either way it returns
    // everything received so far, which lets a test expect fewer than it asked for, as in wait(3,
    // 200ms) expecting 2.
    changed.wait_for(lock, limit, [&] { return payloads.size() >= count; });
    return payloads;
  }
};

// Returns a connected loopback socket, or -1 when connect fails. The tests use -1 as proof that a
// listener's port is closed.
int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string read_to_end(int fd) {
  std::string all;
  char buf[4096];
  // Reads until the peer closes (recv returns 0) or fails. The call therefore blocks until the
  // listener closes the connection after answering.
  for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) all.append(buf, static_cast<size_t>(n));
  return all;
}

// Waits until every listener thread has ended.
void wait_all_ended(LoopbackListeners& l) {
  // Polls alive() up to 500 times at 10 ms intervals, about five seconds. ASSERT_EQ in a void
  // helper ends only this helper, not the calling test.
  for (int i = 0; i < 500 && l.alive() != 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(l.alive(), 0u);
}

TEST(LoopbackListener, AnswersOnceThenRefuses) {
  Events events;
  LoopbackListeners listeners(events.sink());
  const ListenResult r = listeners.listen();
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_GT(r.port, 0);
  const int fd = connect_to(r.port);
  ASSERT_GE(fd, 0);
  const std::string request = "GET /?code=4%2F0A&state=abc HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_EQ(send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  EXPECT_EQ(read_to_end(fd), redirect_answer());
  close(fd);
  // The payload is the query exactly as sent, with %2F left encoded. Once the thread has ended,
  // the same port refuses connections.
  EXPECT_EQ(events.wait(1), std::vector<std::string>{"code=4%2F0A&state=abc"});
  wait_all_ended(listeners);
  EXPECT_EQ(connect_to(r.port), -1);
}

TEST(LoopbackListener, AClientThatClosesAtOnceUsesItUp) {
  Events events;
  LoopbackListeners listeners(events.sink());
  const int port = listeners.listen().port;
  // A connection closed without sending anything still uses up the listener and delivers an empty
  // payload.
  close(connect_to(port));
  EXPECT_EQ(events.wait(1), std::vector<std::string>{""});
  wait_all_ended(listeners);
  EXPECT_EQ(connect_to(port), -1);
}

TEST(LoopbackListener, TwoCallsGiveTwoIndependentListeners) {
  Events events;
  LoopbackListeners listeners(events.sink());
  const int first = listeners.listen().port, second = listeners.listen().port;
  ASSERT_NE(first, second);
  // The second listener is served first. The payload order n=2 then n=1 shows that each listener
  // delivers on its own, regardless of the order they were created in.
  for (auto [port, text] : {std::pair{second, "GET /?n=2 HTTP/1.1\r\n\r\n"}, std::pair{first, "GET /?n=1 HTTP/1.1\r\n\r\n"}}) {
    const int fd = connect_to(port);
    ASSERT_GE(fd, 0);
    send(fd, text, strlen(text), 0);
    EXPECT_EQ(read_to_end(fd), redirect_answer());
    close(fd);
  }
  EXPECT_EQ(events.wait(2), (std::vector<std::string>{"n=2", "n=1"}));
}

TEST(LoopbackListener, JudgesTheFirst8192BytesOfAHugeRequest) {
  Events events;
  LoopbackListeners listeners(events.sink());
  const int fd = connect_to(listeners.listen().port);
  // 8 MB in one line: the listener reads 8,192 bytes, answers and closes.
  std::thread writer([fd] {
    const std::string huge = "GET /?" + std::string(8 << 20, 'a');
    for (size_t at = 0; at < huge.size();) {
      const ssize_t n = send(fd, huge.data() + at, huge.size() - at, MSG_NOSIGNAL);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    shutdown(fd, SHUT_WR);
  });
  const auto payloads = events.wait(1);
  writer.join();
  close(fd);
  ASSERT_EQ(payloads.size(), 1u);
  // The listener reads 8192 bytes; removing the 6 bytes of "GET /?" leaves 8186 'a's. No line end
  // falls within the read, so the payload runs to the end of what was read.
  EXPECT_EQ(payloads[0], std::string(8192 - 6, 'a'));
}

TEST(LoopbackListener, ARequestInTwoPiecesIsJudgedOnTheFirst) {
  Events events;
  LoopbackListeners listeners(events.sink());
  const int fd = connect_to(listeners.listen().port);
  // The 9-byte first piece is sent alone. The 100 ms pause lets the listener read it before "&b=2"
  // arrives, so only "a=1" is delivered.
  send(fd, "GET /?a=1", 9, 0);
  std::this_thread::sleep_for(100ms);
  // The listener may already have answered and closed, so MSG_NOSIGNAL keeps this send from
  // raising SIGPIPE.
  send(fd, "&b=2 HTTP/1.1\r\n\r\n", 17, MSG_NOSIGNAL);
  read_to_end(fd);
  close(fd);
  EXPECT_EQ(events.wait(1), std::vector<std::string>{"a=1"});
}

TEST(LoopbackListener, ASilentClientIsAnsweredAfterTenSeconds) {
  Events events;
  LoopbackListeners listeners(events.sink());
  const int fd = connect_to(listeners.listen().port);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(read_to_end(fd), redirect_answer());
  const auto waited = std::chrono::steady_clock::now() - start;
  // The client sends nothing, so the answer comes only after the listener's receive limit of about
  // ten seconds. The bounds of 9.9 s and 12 s leave room for scheduling slack.
  EXPECT_GE(waited, 9900ms);
  EXPECT_LT(waited, 12s);
  close(fd);
  EXPECT_EQ(events.wait(1), std::vector<std::string>{""});
}

TEST(LoopbackListener, WaitingListenersAreBoundedInNumberAndLifetime) {
  Events events;
  {
    // A 60-second lifetime and room for two waiting listeners, as the checks below show. The third
    // listen closes the oldest listener, a.
    LoopbackListeners listeners(events.sink(), 60s, 2);
    const int a = listeners.listen().port, b = listeners.listen().port, c = listeners.listen().port;
    // The oldest made room for the third; the other two still serve.
    for (int i = 0; i < 200 && listeners.alive() != 2; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(listeners.alive(), 2u);
    EXPECT_EQ(connect_to(a), -1);
    for (int port : {b, c}) {
      const int fd = connect_to(port);
      ASSERT_GE(fd, 0);
      send(fd, "GET /?ok HTTP/1.1\r\n\r\n", 21, 0);
      read_to_end(fd);
      close(fd);
    }
    EXPECT_EQ(events.wait(2).size(), 2u);
  }
  {
    // With a 200 ms lifetime and no client, the listener ends by itself and its port closes.
    LoopbackListeners listeners(events.sink(), 200ms);
    const int port = listeners.listen().port;
    wait_all_ended(listeners);
    EXPECT_EQ(connect_to(port), -1);
  }
  // Neither the closed listeners nor the stop at destruction sent an event.
  EXPECT_EQ(events.wait(3, 200ms).size(), 2u);
}

TEST(LoopbackListener, DestructionStopsAListenerMidRequest) {
  Events events;
  int fd;
  {
    LoopbackListeners listeners(events.sink());
    fd = connect_to(listeners.listen().port);
    // Gives the listener time to accept the connection, so that destruction finds it blocked in
    // its receive.
    std::this_thread::sleep_for(50ms);  // accepted, waiting for the request
  }  // must not wait for the 10-second receive
  // The listener closes without answering: the client reads nothing and no payload is delivered.
  EXPECT_EQ(read_to_end(fd), "");
  close(fd);
  EXPECT_TRUE(events.wait(1, 100ms).empty());
}

}  // namespace
}  // namespace qim
