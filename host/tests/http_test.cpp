// The HTTP plugin against a local server, with a scope that names it.
#include "plugins/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support.h"

namespace qim {
namespace {

// A small server on 127.0.0.1 running on its own thread and main context.
class LocalServer {
 public:
  // The thread builds its own context, server and loop, publishes the bound port under the mutex,
  // then runs until the destructor quits the loop; the constructor waits for the port before
  // returning.
  LocalServer() {
    thread_ = std::thread([this] {
      GMainContext* ctx = g_main_context_new();
      // Made the thread default before the server is created so the server's sources attach to
      // this thread's context, not the test thread's.
      g_main_context_push_thread_default(ctx);
      server_ = soup_server_new(nullptr, nullptr);
      soup_server_add_handler(server_, nullptr, handle, this, nullptr);
      GError* error = nullptr;
      // Port 0 lets the system choose a free port, read back from the server's URIs below.
      soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error);
      GSList* uris = soup_server_get_uris(server_);
      {
        std::lock_guard lock(mutex_);
        // When no URI is reported the port becomes -1, which is still nonzero and so still ends
        // the constructor's wait.
        port_ = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : -1;
      }
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
      ready_.notify_all();
      loop_ = g_main_loop_new(ctx, FALSE);
      g_main_loop_run(loop_);
      g_main_loop_unref(loop_);
      g_object_unref(server_);
      g_main_context_pop_thread_default(ctx);
      g_main_context_unref(ctx);
    });
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return port_ != 0; });
  }
  ~LocalServer() {
    g_main_loop_quit(loop_);
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // How many requests have arrived.
  int requests() const { return requests_; }

 private:
  static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query, gpointer self) {
    // An atomic counter, since the handler runs on the server thread while tests read it on
    // theirs; the tests use it to show that a refused fetch sent nothing.
    ++static_cast<LocalServer*>(self)->requests_;
    std::string p = path;
    SoupMessageHeaders* out = soup_server_message_get_response_headers(msg);
    if (p == "/hello") {
      soup_server_message_set_status(msg, 200, nullptr);
      soup_message_headers_append(out, "X-Test", "yes");
      soup_server_message_set_response(msg, "text/plain", SOUP_MEMORY_COPY, "hello", 5);
    } else if (p == "/echo") {
      SoupMessageBody* body = soup_server_message_get_request_body(msg);
      GBytes* bytes = soup_message_body_flatten(body);
      gsize n = 0;
      const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &n));
      // The body is taken with its length n, so NUL bytes survive into the echo.
      std::string answer = std::string(soup_server_message_get_method(msg)) + ":" + std::string(data ? data : "", n);
      g_bytes_unref(bytes);
      soup_server_message_set_status(msg, 200, nullptr);
      soup_server_message_set_response(msg, "text/plain", SOUP_MEMORY_COPY, answer.data(), answer.size());
    } else if (p == "/cookie") {
      soup_message_headers_append(out, "Set-Cookie", "session=abc; Max-Age=3600; Path=/");
      soup_server_message_set_status(msg, 204, nullptr);
    } else if (p == "/redirect-in") {
      soup_server_message_set_redirect(msg, 302, "/hello");
    } else if (p == "/to") {
      const char* to = query ? static_cast<const char*>(g_hash_table_lookup(query, "url")) : nullptr;
      soup_server_message_set_redirect(msg, 307, to ? to : "/hello");
    } else if (p == "/credentials") {
      // The headers that the request carried, by name, "|" between them.
      SoupMessageHeaders* in = soup_server_message_get_request_headers(msg);
      std::string answer;
      for (const char* name : {"Authorization", "Cookie", "Proxy-Authorization", "X-Other"}) {
        const char* v = soup_message_headers_get_one(in, name);
        // A bar follows every name but the last, so four values give three bars, as in "|||kept"
        // when only X-Other arrived.
        answer += std::string(v ? v : "") + (std::string_view(name) == "X-Other" ? "" : "|");
      }
      soup_server_message_set_status(msg, 200, nullptr);
      soup_server_message_set_response(msg, "text/plain", SOUP_MEMORY_COPY, answer.data(), answer.size());
    } else if (p == "/loop") {
      soup_server_message_set_redirect(msg, 302, "/loop");
    } else if (p == "/silent") {
      // Pausing leaves the request unanswered, so only the client's connect timeout ends it.
      soup_server_message_pause(msg);  // never answers
    } else if (p == "/redirect-bad") {
      // The Location header carries an address with an unclosed bracket, which cannot be parsed.
      soup_message_headers_append(out, "Location", "http://[::1/x");
      soup_server_message_set_status(msg, 302, nullptr);
    } else if (p == "/redirect-out") {
      // The target lies outside the scope built in Http::SetUp.
      soup_server_message_set_redirect(msg, 302, "https://example.org/elsewhere");
    } else {
      soup_server_message_set_status(msg, 404, nullptr);
    }
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable ready_;
  int port_ = 0;
  std::atomic<int> requests_ = 0;
  SoupServer* server_ = nullptr;
  GMainLoop* loop_ = nullptr;
};

class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    scope_ = {server.base() + "/*", other.base() + "/*"};
    plugin = std::make_unique<HttpPlugin>(scope_);
    // start_in places the cookie jar under the cache folder; CookieJarLivesInTheCacheFolder checks
    // the file is there before any request.
    plugin->start_in(dir / "cache");
  }
  Answer call(std::string command, json::Object args) {
    Call c;
    c.command = std::move(command);
    c.args = json::Value(std::move(args));
    return plugin->answer(c);
  }
  // Every fetch sends a Content-Type header and the data field, which is JSON null unless given.
  Answer fetch(const std::string& url, std::string method = "GET", json::Value data = {}) {
    return call("fetch", {{"clientConfig", json::Object{{"url", json::Value(url)},
                                                        {"method", json::Value(method)},
                                                        {"headers", json::Array{json::Array{json::Value("Content-Type"), json::Value("text/plain")}}},
                                                        {"data", data}}}});
  }
  Answer fetch_with(const std::string& url, json::Array headers) {
    return call("fetch", {{"clientConfig", json::Object{{"url", json::Value(url)},
                                                        {"headers", json::Value(std::move(headers))}}}});
  }
  // fetch_send takes the rid value that fetch answered with.
  Answer send(const Answer& rid) { return call("fetch_send", {{"rid", rid.json}}); }
  std::string body(const Answer& response) {
    // The body is read by the rid found in the response, not the request's.
    Answer b = call("fetch_read_body", {{"rid", *response.json.find("rid")}});
    EXPECT_EQ(b.body, Answer::Body::Bytes);
    return std::string(b.bytes.begin(), b.bytes.end());
  }

  // Two servers on one host but different ports are two origins, which the redirect tests rely on.
  LocalServer server, other;  // two origins: the same host on two ports
  test::TempDir dir;
  std::vector<std::string> scope_;
  std::unique_ptr<HttpPlugin> plugin;
};

TEST_F(Http, FetchSendAndReadTheBody) {
  // fetch only registers the request and answers with its rid; send performs it.
  Answer rid = fetch(server.base() + "/hello");
  ASSERT_TRUE(rid.ok) << rid.text;
  Answer response = send(rid);
  ASSERT_TRUE(response.ok) << response.text;
  EXPECT_EQ(response.json.find("status")->as_number(), 200);
  EXPECT_EQ(response.json.string_or("statusText", ""), "OK");
  bool found = false;
  for (const json::Value& h : response.json.find("headers")->as_array()) {
    if (h.as_array()[0].as_string() == "X-Test") found = h.as_array()[1].as_string() == "yes";
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(body(response), "hello");
  // A body is read once.
  EXPECT_FALSE(call("fetch_read_body", {{"rid", *response.json.find("rid")}}).ok);
  // So is a request.
  EXPECT_FALSE(send(rid).ok);
}

TEST_F(Http, SendsTheBody) {
  // The echo returns method and body, so a non-ASCII form body must arrive byte for byte.
  Answer response = send(fetch(server.base() + "/echo", "POST", json::Value("grant_type=refresh_token&x=ї")));
  ASSERT_TRUE(response.ok) << response.text;
  EXPECT_EQ(body(response), "POST:grant_type=refresh_token&x=ї");
}

TEST_F(Http, RedirectsAreCheckedAgainstTheScope) {
  Answer in = send(fetch(server.base() + "/redirect-in"));
  ASSERT_TRUE(in.ok) << in.text;
  // The answer's url is the address reached after the redirect was followed.
  EXPECT_EQ(in.json.string_or("url", ""), server.base() + "/hello");
  EXPECT_EQ(body(in), "hello");
  Answer out = send(fetch(server.base() + "/redirect-out"));
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.text, "url not allowed on the configured scope: https://example.org/elsewhere");
}

json::Value header(std::string name, std::string value) {
  return json::Value(json::Array{json::Value(std::move(name)), json::Value(std::move(value))});
}

TEST_F(Http, CredentialsAreLeftBehindOnARedirectToAnotherOrigin) {
  // Builds a /to address whose url query is the escaped target, so a nested call survives as one
  // value and redirects twice.
  auto to = [](const std::string& from, const std::string& target) {
    char* e = g_uri_escape_string(target.c_str(), nullptr, FALSE);
    std::string url = from + "/to?url=" + e;
    g_free(e);
    return url;
  };
  const std::string a = server.base(), b = other.base();
  struct Row {
    std::string url;
    const char* seen;
  };
  // Seen values list Authorization, Cookie, Proxy-Authorization and X-Other; Cookie is always
  // empty, and once a redirect leaves the origin both credentials stay dropped even when a later
  // hop returns to it.
  const Row rows[] = {
      {a + "/credentials", "Bearer secret||Basic cHJveHk=|kept"},
      {to(a, "/credentials"), "Bearer secret||Basic cHJveHk=|kept"},  // same origin
      {to(a, b + "/credentials"), "|||kept"},                            // another port
      {to(a, to(b, a + "/credentials")), "|||kept"},                     // and back again
  };
  // Names in any letter case. The cookie jar writes Cookie itself, from its
  // own cookies for each address: the page's never leaves.
  for (const Row& r : rows) {
    // Header names vary in case to show that the dropping ignores case.
    Answer response = send(fetch_with(r.url, {header("authorization", "Bearer secret"), header("COOKIE", "c=1"),
                                              header("Proxy-Authorization", "Basic cHJveHk="),
                                              header("X-Other", "kept")}));
    ASSERT_TRUE(response.ok) << r.url << ": " << response.text;
    EXPECT_EQ(body(response), r.seen) << r.url;
  }
  // Rows three and four each reach the other server once: the first for /credentials, the second
  // for its /to hop.
  EXPECT_EQ(other.requests(), 2);
}

TEST_F(Http, HeadersThatWouldChangeTheRequestAreRefusedBeforeAnyRequest) {
  struct Row {
    std::string name, value;
    const char* error;
  };
  const Row rows[] = {
      {"X-A\r\nX-Injected", "1", "invalid header name: \"X-A\\x0D\\x0AX-Injected\""},
      {"X-A\n", "1", "invalid header name: \"X-A\\x0A\""},
      {std::string("X-A\0B", 5), "1", "invalid header name: \"X-A\\x00B\""},
      {"", "1", "invalid header name: \"\""},
      {"X A", "1", "invalid header name: \"X A\""},
      {"X-A:", "1", "invalid header name: \"X-A:\""},
      {"X-\"\\", "1", "invalid header name: \"X-\\x22\\x5C\""},
      {"Ключ", "1", "invalid header name: \"\\xD0\\x9A\\xD0\\xBB\\xD1\\x8E\\xD1\\x87\""},
      {"X-A", "1\r\nX-Injected: 2", "invalid value of header \"X-A\": line break or NUL"},
      {"Authorization", "Bearer a\nb", "invalid value of header \"Authorization\": line break or NUL"},
      {"X-A", "1\r", "invalid value of header \"X-A\": line break or NUL"},
      {"X-A", std::string("1\0" "2", 3), "invalid value of header \"X-A\": line break or NUL"},
  };
  for (const Row& r : rows) {
    // Each row puts a valid header first, so the refusal comes from the bad one alone.
    Answer a = fetch_with(server.base() + "/hello", {header("X-Fine", "1"), header(r.name, r.value)});
    EXPECT_EQ(a.text, r.error) << json::quote(r.name) << " " << json::quote(r.value);
    // A row wrongly accepted is sent, so the request count below would catch it.
    if (a.ok) send(a);
  }
  EXPECT_EQ(server.requests(), 0);
  // The token's punctuation in a name, and a tab and letters beyond ASCII in a value, pass.
  Answer fine = send(fetch_with(server.base() + "/hello", {header("X-!#$%&'*+.^_`|~9", "a\tb ї")}));
  EXPECT_TRUE(fine.ok) << fine.text;
  EXPECT_EQ(server.requests(), 1);
}

TEST_F(Http, AnUnreadableRedirectAddressIsNamedInTheError) {
  Answer bad = send(fetch(server.base() + "/redirect-bad"));
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.text, "invalid redirect address: http://[::1/x");
}

TEST_F(Http, NumbersFromThePageAreCheckedBeforeUse) {
  auto with = [&](std::string path, json::Object extra) {
    json::Object config{{"url", json::Value(server.base() + path)}, {"method", json::Value("POST")}};
    // Extra fields replace the defaults, so a row can turn the POST into GET or add one bad field.
    for (auto& [k, v] : extra) config.insert_or_assign(k, v);
    return call("fetch", {{"clientConfig", json::Value(std::move(config))}});
  };
  struct Row {
    const char* field;
    json::Value value;
  };
  // Refused are negative, fractional, out-of-range and string numbers, data bytes outside 0 to 255
  // or not whole, and data that is a bare number instead of an array.
  const Row refused[] = {
      {"maxRedirections", json::Value(-1)},     {"maxRedirections", json::Value(2.5)},
      {"maxRedirections", json::Value(-1e300)}, {"maxRedirections", json::Value("3")},
      {"connectTimeout", json::Value(-5)},      {"connectTimeout", json::Value(1e300)},
      {"connectTimeout", json::Value("100")},   {"data", json::Value(json::Array{json::Value(256)})},
      {"data", json::Value(json::Array{json::Value(-1)})}, {"data", json::Value(json::Array{json::Value(1.5)})},
      {"data", json::Value(json::Array{json::Value("a")})}, {"data", json::Value(7)},
  };
  for (const Row& r : refused) {
    Answer a = with("/echo", {{r.field, r.value}});
    EXPECT_FALSE(a.ok) << r.field << " " << json::write(r.value);
    EXPECT_EQ(a.text, "invalid args `clientConfig." + std::string(r.field) +
                          "` for command `fetch`: missing or of the wrong type");
  }
  // Bytes within range are sent as they are.
  Answer bytes = send(with("/echo", {{"data", json::Value(json::Array{json::Value(104), json::Value(0),
                                                                       json::Value(255)})}}));
  ASSERT_TRUE(bytes.ok) << bytes.text;
  // "POST:" is five bytes and the three data bytes follow, eight in all with the NUL kept.
  EXPECT_EQ(body(bytes), std::string("POST:h\0\xff", 8));
  // Any count of redirects is at most 20: a loop ends with its 21st answer.
  Answer loop = send(with("/loop", {{"maxRedirections", json::Value(1e9)}, {"method", json::Value("GET")}}));
  ASSERT_TRUE(loop.ok) << loop.text;
  EXPECT_EQ(loop.json.find("status")->as_number(), 302);
  // Zero redirections returns the first 302 itself.
  Answer none = send(with("/redirect-in", {{"maxRedirections", json::Value(0)}, {"method", json::Value("GET")}}));
  ASSERT_TRUE(none.ok) << none.text;
  EXPECT_EQ(none.json.find("status")->as_number(), 302);
  // Resource ids that are not whole numbers name nothing.
  for (double rid : {-1.0, 0.5, 1e300, 4294967297.0}) {
    EXPECT_EQ(call("fetch_send", {{"rid", json::Value(rid)}}).text, "request not found: resource id 0") << rid;
  }
}

TEST_F(Http, ASilentServerIsLeftAfterTheConnectTimeout) {
  // connectTimeout 300 against a handler that pauses forever; the send fails with a timeout naming
  // the address.
  Answer rid = call("fetch", {{"clientConfig", json::Object{{"url", json::Value(server.base() + "/silent")},
                                                           {"connectTimeout", json::Value(300)}}}});
  ASSERT_TRUE(rid.ok) << rid.text;
  Answer a = send(rid);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.text, "request timed out: " + server.base() + "/silent");
}

TEST_F(Http, RefusesAddressesOutsideTheScopeBeforeAnyRequest) {
  // The last address puts the base before an '@', which makes it user info, so its host is
  // example.org and a text-prefix match on the base must not pass it.
  const std::vector<std::string> urls{"https://example.org/", "http://127.0.0.1:1/hello", "http://localhost/hello",
                                      server.base() + "@example.org/"};
  for (const std::string& url : urls) {
    Answer a = fetch(url);
    EXPECT_FALSE(a.ok) << url;
    EXPECT_EQ(a.text, "url not allowed on the configured scope: " + url);
  }
  // A method with a space in it is refused as well.
  EXPECT_FALSE(fetch(server.base() + "/hello", "GE T").ok);
}

TEST_F(Http, CookieJarLivesInTheCacheFolder) {
  std::string jar = dir / "cache/.cookies";
  EXPECT_TRUE(g_file_test(jar.c_str(), G_FILE_TEST_EXISTS));  // created at start
  ASSERT_TRUE(send(fetch(server.base() + "/cookie")).ok);
  // The jar keeps the cookie's name and value tab-separated, written from the /cookie answer's
  // Set-Cookie.
  EXPECT_NE(test::slurp(jar).find("session\tabc"), std::string::npos) << test::slurp(jar);
}

}  // namespace
}  // namespace qim
