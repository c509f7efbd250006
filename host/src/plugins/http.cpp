#include "plugins/http.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <thread>

#include "config.h"
#include "files.h"
#include "scope.h"
#include "services.h"

namespace qim {

namespace {
constexpr std::string_view kCommands[] = {"fetch", "fetch_cancel", "fetch_cancel_body", "fetch_read_body",
                                          "fetch_send"};

// Resource ids start at 1: 0 stands for an id that names nothing.
uint32_t rid_of(const json::Value& args) {
  return static_cast<uint32_t>(whole_number(args.find("rid"), 0, UINT32_MAX).value_or(0));
}

// The most redirects followed, whatever the page asks.
constexpr unsigned kMaxRedirects = 20;
// Until the answer's headers arrive, unless the page asks for less (or more,
// up to kMaxConnectMs); and for the whole of one request.
constexpr unsigned kDefaultConnectMs = 30000;
constexpr unsigned kMaxConnectMs = 600000;
constexpr unsigned kRequestLimitMs = 660000;

// A header name is a token: one or more of the letters, digits and
// "!#$%&'*+-.^_`|~". Anything else (a line break above all) would change the
// request's meaning on the wire.
bool valid_header_name(std::string_view name) {
  constexpr std::string_view kPunctuation = "!#$%&'*+-.^_`|~";
  if (name.empty()) return false;
  for (char c : name) {
    if (!g_ascii_isalnum(c) && kPunctuation.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// The text in double quotes, with every byte outside printable ASCII, and
// the quote and backslash, written as \xNN: safe in any log line or message.
std::string escaped(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + '"';
}

// Headers that carry credentials: a redirect to another origin leaves them
// behind, as a browser's fetch does.
bool is_credential(std::string_view name) {
  for (std::string_view c : {"Authorization", "Cookie", "Proxy-Authorization"}) {
    if (name.size() == c.size() && g_ascii_strncasecmp(name.data(), c.data(), c.size()) == 0) return true;
  }
  return false;
}

// Cancels a request whose time is up: the connect time until the answer's
// headers arrive, the request limit always.
class Deadline {
 public:
  using Clock = std::chrono::steady_clock;
  Deadline(GCancellable* cancellable, unsigned connect_ms, unsigned total_ms)
      : cancellable_(cancellable),
        connect_end_(Clock::now() + std::chrono::milliseconds(connect_ms)),
        total_end_(Clock::now() + std::chrono::milliseconds(total_ms)) {
    watcher_ = std::thread([this] { watch(); });
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    watcher_.join();
  }
  // Called from the message's "got-headers".
  void headers_arrived() {
    std::lock_guard lock(mutex_);
    headers_ = true;
    wake_.notify_all();
  }
  bool expired() {
    std::lock_guard lock(mutex_);
    return expired_;
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    while (!done_) {
      Clock::time_point until = headers_ ? total_end_ : std::min(connect_end_, total_end_);
      if (Clock::now() >= until) {
        expired_ = true;
        g_cancellable_cancel(cancellable_);
        return;
      }
      wake_.wait_until(lock, until);
    }
  }

  GCancellable* cancellable_;
  Clock::time_point connect_end_, total_end_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false, headers_ = false, expired_ = false;
  std::thread watcher_;
};
}  // namespace

HttpPlugin::HttpPlugin(std::span<const std::string> scope, std::string cache_folder)
    : scope_(scope.begin(), scope.end()), cache_folder_(std::move(cache_folder)) {}

HttpPlugin::~HttpPlugin() {
  g_clear_object(&session_);
}

std::span<const std::string_view> HttpPlugin::allowed() const { return kCommands; }

void HttpPlugin::start(Services& services) {
  start_in(cache_folder_.empty() ? services.folders().cache : cache_folder_);
}

void HttpPlugin::start_in(const std::string& cache_folder) {
  cache_folder_ = cache_folder;
  if (const char* log = g_getenv("QIM_TEST_HTTP_LOG")) request_log_ = log;
  session_ = soup_session_new();
  soup_session_set_user_agent(session_, (std::string(config::kPackageName) + "/" + std::string(config::kVersion)).c_str());
  SoupCookieJar* jar = nullptr;
  if (cache_folder.empty()) {
    jar = soup_cookie_jar_new();  // no cache folder: cookies live for this run only
  } else {
    std::string jar_path = cache_folder + "/" + std::string(kCookieFile);
    // The jar writes its file on the first cookie; create it now so that it exists from the start.
    if (g_mkdir_with_parents(cache_folder.c_str(), 0700) == 0) {
      int fd = g_open(jar_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      if (fd >= 0) close(fd);
    }
    jar = soup_cookie_jar_text_new(jar_path.c_str(), FALSE);
  }
  soup_session_add_feature(session_, SOUP_SESSION_FEATURE(jar));
  g_object_unref(jar);
}

void HttpPlugin::exit() {
  std::lock_guard lock(mutex_);
  for (auto& [rid, r] : requests_) g_cancellable_cancel(r->cancellable);
}

Answer HttpPlugin::answer(const Call& call) {
  const std::string& c = call.command;
  if (c == "fetch") return fetch(call);
  uint32_t rid = rid_of(call.args);
  if (c == "fetch_send") return send(rid);
  std::lock_guard lock(mutex_);
  if (c == "fetch_cancel") {
    auto it = requests_.find(rid);
    if (it == requests_.end()) return Answer::error("request not found: resource id " + std::to_string(rid));
    g_cancellable_cancel(it->second->cancellable);
    return Answer::value(json::Value());
  }
  if (c == "fetch_cancel_body") {
    bodies_.erase(rid);
    return Answer::value(json::Value());
  }
  if (c == "fetch_read_body") {
    auto it = bodies_.find(rid);
    if (it == bodies_.end()) return Answer::error("response body not found: resource id " + std::to_string(rid));
    std::vector<uint8_t> bytes = std::move(it->second->bytes);
    bodies_.erase(it);
    return Answer::raw(std::move(bytes));
  }
  return unsupported(c);
}

Answer HttpPlugin::fetch(const Call& call) {
  const json::Value* config = call.args.find("clientConfig");
  if (!config || !config->is_object()) return Answer::error(missing_arg("fetch", "clientConfig"));
  auto req = std::make_shared<Request>();
  req->url = config->string_or("url", "");
  req->method = config->string_or("method", "GET");
  if (req->url.empty()) return Answer::error(missing_arg("fetch", "clientConfig.url"));
  log_request(req->method, req->url);
  if (!url_in_scope(req->url, scope_)) return Answer::error(config::url_not_in_http_scope(req->url));
  for (char ch : req->method) {
    if (!g_ascii_isalpha(ch)) return Answer::error("invalid HTTP method: " + req->method);
  }
  if (const json::Value* headers = config->find("headers")) {
    for (const json::Value& h : headers->as_array()) {
      const json::Array& pair = h.as_array();
      if (pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
        const std::string &name = pair[0].as_string(), &value = pair[1].as_string();
        if (!valid_header_name(name)) return Answer::error("invalid header name: " + escaped(name));
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
          // The value may be a secret: only its name is told.
          return Answer::error("invalid value of header " + escaped(name) + ": line break or NUL");
        }
        req->headers.emplace_back(name, value);
      }
    }
  }
  if (const json::Value* data = config->find("data"); data && !data->is_null()) {
    req->has_body = true;
    if (data->is_string()) {
      req->body = data->as_string();
    } else if (data->is_array()) {
      for (const json::Value& b : data->as_array()) {
        auto byte = whole_number(&b, 0, 255);
        if (!byte) return Answer::error(missing_arg("fetch", "clientConfig.data"));
        req->body += static_cast<char>(static_cast<uint8_t>(*byte));
      }
    } else {
      return Answer::error(missing_arg("fetch", "clientConfig.data"));
    }
  }
  if (const json::Value* r = config->find("maxRedirections"); r && !r->is_null()) {
    // Any count from 0 up; more than kMaxRedirects is kMaxRedirects.
    auto count = whole_number(r, 0, INT64_MAX / 2);
    if (!count) return Answer::error(missing_arg("fetch", "clientConfig.maxRedirections"));
    req->max_redirects = static_cast<unsigned>(std::min<int64_t>(*count, kMaxRedirects));
  }
  if (const json::Value* t = config->find("connectTimeout"); t && !t->is_null()) {
    // Milliseconds from 0 (no wish: the default) up; fractions are rounded
    // up, so that a small wait is never none; checked before converting.
    double ms = t->is_number() ? t->as_number() : -1;
    if (!(ms >= 0 && ms <= 1e12)) return Answer::error(missing_arg("fetch", "clientConfig.connectTimeout"));
    req->timeout_ms = static_cast<unsigned>(std::min(std::ceil(ms), static_cast<double>(kMaxConnectMs)));
  }
  std::lock_guard lock(mutex_);
  uint32_t rid = next_rid_++;
  requests_.emplace(rid, req);
  return Answer::value(json::Value(rid));
}

void HttpPlugin::log_request(const std::string& method, const std::string& url) {
  if (request_log_.empty()) return;
  std::lock_guard lock(mutex_);
  if (FILE* f = fopen(request_log_.c_str(), "ae")) {
    fprintf(f, "%s %s\n", method.c_str(), url.c_str());
    fclose(f);
  }
}

Answer HttpPlugin::send(uint32_t rid) {
  std::shared_ptr<Request> req;
  {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(rid);
    if (it == requests_.end()) return Answer::error("request not found: resource id " + std::to_string(rid));
    req = it->second;
  }
  // The request stays findable by fetch_cancel until it has its answer.
  struct Forget {
    HttpPlugin* self;
    uint32_t rid;
    ~Forget() {
      std::lock_guard lock(self->mutex_);
      self->requests_.erase(rid);
    }
  } forget{this, rid};
  if (!session_) return Answer::error("the HTTP client is not started");

  std::string url = req->url;
  std::string method = req->method;
  bool with_body = req->has_body;
  auto headers_sent = req->headers;
  for (unsigned hop = 0;; ++hop) {
    SoupMessage* msg = soup_message_new(method.c_str(), url.c_str());
    if (!msg) return Answer::error("invalid url: " + url);
    // Redirects are followed here, so that every address is checked against the scope.
    soup_message_add_flags(msg, SOUP_MESSAGE_NO_REDIRECT);
    SoupMessageHeaders* headers = soup_message_get_request_headers(msg);
    for (const auto& [k, v] : headers_sent) soup_message_headers_append(headers, k.c_str(), v.c_str());
    if (with_body) {
      GBytes* body = g_bytes_new(req->body.data(), req->body.size());
      const char* type = soup_message_headers_get_content_type(headers, nullptr);
      soup_message_set_request_body_from_bytes(msg, type, body);
      g_bytes_unref(body);
    }
    GError* error = nullptr;
    GBytes* bytes = nullptr;
    bool expired = false;
    {
      Deadline deadline(req->cancellable, req->timeout_ms ? req->timeout_ms : kDefaultConnectMs, kRequestLimitMs);
      gulong got_headers = g_signal_connect(msg, "got-headers", G_CALLBACK(+[](SoupMessage*, gpointer d) {
                                              static_cast<Deadline*>(d)->headers_arrived();
                                            }),
                                            &deadline);
      bytes = soup_session_send_and_read(session_, msg, req->cancellable, &error);
      g_signal_handler_disconnect(msg, got_headers);
      expired = deadline.expired();
    }
    if (!bytes && expired) {
      g_clear_error(&error);
      g_object_unref(msg);
      return Answer::error("request timed out: " + url);
    }
    if (!bytes) {
      std::string text = error ? error->message : "request failed";
      g_clear_error(&error);
      g_object_unref(msg);
      return Answer::error(text);
    }
    guint status = soup_message_get_status(msg);
    SoupMessageHeaders* rh = soup_message_get_response_headers(msg);
    const char* location = soup_message_headers_get_one(rh, "Location");
    if (SOUP_STATUS_IS_REDIRECTION(status) && location && hop < req->max_redirects) {
      // `location` belongs to the message's headers: copy it before the message goes.
      std::string written = location;
      GUri* next = g_uri_parse_relative(soup_message_get_uri(msg), location, GUriFlags(SOUP_HTTP_URI_FLAGS), nullptr);
      if (next && !same_origin(soup_message_get_uri(msg), next)) {
        // Once left behind they stay behind, even if a later hop comes back.
        std::erase_if(headers_sent, [](const auto& h) { return is_credential(h.first); });
      }
      g_bytes_unref(bytes);
      g_object_unref(msg);
      if (!next) return Answer::error("invalid redirect address: " + written);
      char* text = g_uri_to_string(next);
      url = text;
      g_free(text);
      g_uri_unref(next);
      if (!url_in_scope(url, scope_)) return Answer::error(config::url_not_in_http_scope(url));
      if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
        method = "GET";
        with_body = false;
      }
      continue;
    }
    json::Array header_list;
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, rh);
    const char *name, *value;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      header_list.emplace_back(json::Array{json::Value(name), json::Value(value)});
    }
    const char* phrase = soup_message_get_reason_phrase(msg);
    std::string reason = phrase ? phrase : "";
    gsize size = 0;
    const uint8_t* data = static_cast<const uint8_t*>(g_bytes_get_data(bytes, &size));
    auto body = std::make_shared<Body>();
    body->bytes.assign(data, data + size);
    g_bytes_unref(bytes);
    g_object_unref(msg);
    std::lock_guard lock(mutex_);
    uint32_t body_rid = next_rid_++;
    bodies_.emplace(body_rid, body);
    return Answer::value(json::Object{{"status", json::Value(static_cast<int>(status))},
                                      {"statusText", json::Value(reason)},
                                      {"url", json::Value(url)},
                                      {"headers", json::Value(std::move(header_list))},
                                      {"rid", json::Value(body_rid)}});
  }
}

}  // namespace qim
