// HTTP requests made by the host for the page, within the HTTP scope, with a
// persistent cookie jar.
#pragma once

#include <libsoup/soup.h>

#include <map>
#include <memory>
#include <mutex>

#include "plugin.h"

namespace qim {

class HttpPlugin final : public Plugin {
 public:
  static constexpr std::string_view kCookieFile = ".cookies";

  // `scope`: the URL patterns that requests may go to.
  HttpPlugin(std::span<const std::string> scope, std::string cache_folder = {});
  ~HttpPlugin() override;

  std::string_view name() const override { return "http"; }
  std::span<const std::string_view> allowed() const override;
  // Creates the session and opens or creates the cookie file (main thread).
  void start(Services& services) override;
  void start_in(const std::string& cache_folder);
  void run(Call call, Reply reply) override { reply(answer(call)); }
  // Stops the requests under way, so that the application can end.
  void exit() override;
  Answer answer(const Call& call);

 private:
  struct Request {
    std::string method, url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool has_body = false;
    unsigned max_redirects = 20;
    unsigned timeout_ms = 0;
    GCancellable* cancellable = g_cancellable_new();
    Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    ~Request() { g_object_unref(cancellable); }
  };
  struct Body {
    std::vector<uint8_t> bytes;
  };

  Answer fetch(const Call& call);
  Answer send(uint32_t rid);

  // Appends "METHOD URL" to the test-only request log, when there is one.
  void log_request(const std::string& method, const std::string& url);

  std::vector<std::string> scope_;
  std::string cache_folder_;
  std::string request_log_;  // QIM_TEST_HTTP_LOG=file: every fetch asked for, before the scope check
  SoupSession* session_ = nullptr;
  std::mutex mutex_;
  std::map<uint32_t, std::shared_ptr<Request>> requests_;
  std::map<uint32_t, std::shared_ptr<Body>> bodies_;
  uint32_t next_rid_ = 1;
};

}  // namespace qim
