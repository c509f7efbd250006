// The policy text, the allow-list of window "main", the key check and the
// rejection texts, through the bridge that the application assembles.
#include <gtest/gtest.h>

#include "assembly.h"
#include "config.h"
#include "support.h"

namespace qim {
namespace {

// The key the fixture's bridge is built with. The key test uses near misses of it: one letter in
// another case, and one extra character.
constexpr std::string_view kKey = "0123456789abcdefghij";

// Members are initialised in declaration order, so services, workers, hub, scope and listeners
// exist before bridge refers to them, and bridge exists before assemble uses it. The listeners'
// sink discards every payload.
struct Fixture {
  test::TempDir dir;
  test::FakeServices services{dir.path()};
  test::InlineExecutor workers;
  EventHub hub;
  PathScope scope;
  LoopbackListeners listeners{[](std::string) {}};
  Bridge bridge{std::string(kKey), services, workers, std::string(config::kAppOrigin)};
  Assembly assembly = assemble(bridge, hub, scope, listeners);

  Fixture() {
    // Every plugin is started with the fake services before any call goes through the bridge.
    for (auto& p : bridge.plugins()) p->start(services);
  }

  // The defaults are the right key, window "main" and the application origin, so each test changes
  // only the field it probes. The bridge must answer before handle returns; otherwise the test
  // records a failure and gets an "no answer" error.
  Answer call(std::string command, json::Value args = json::Object{}, std::string key = std::string(kKey),
              std::string window = "main", std::string origin = std::string(config::kAppOrigin)) {
    Request r{std::move(key), std::move(command), std::move(window), std::move(origin), {}};
    r.call.args = std::move(args);
    std::optional<Answer> got;
    bridge.handle(std::move(r), [&](Answer a) { got = std::move(a); });
    EXPECT_TRUE(got.has_value());
    return got ? *got : Answer::error("no answer");
  }
};

bool acl_refusal(const Answer& a) {
  // Matches the fixed start and end of the text that not_allowed_by_acl builds, whatever the
  // command in between.
  return !a.ok && a.text.starts_with("Command ") && a.text.ends_with(" not allowed by ACL");
}

TEST(Policy, IsTheConfiguredText) {
  EXPECT_EQ(config::content_security_policy(),
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data:; connect-src 'self' ipc: http://ipc.qim.localhost https://*.googleapis.com "
            "https://oauth2.googleapis.com");
}

// The hashes are appended to the existing script-src directive and to no other. When a policy has
// no script-src, a new "script-src 'self'" directive carrying the hashes is added after "; ".
TEST(Policy, HashesExtendOnlyScriptSrc) {
  std::vector<std::string> hashes{"'sha256-AAA='", "'sha256-BBB='"};
  EXPECT_EQ(config::policy_with_script_hashes(config::content_security_policy(), hashes),
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-AAA=' 'sha256-BBB='; "
            "style-src 'self' 'unsafe-inline'; img-src 'self' data:; connect-src 'self' ipc: "
            "http://ipc.qim.localhost https://*.googleapis.com https://oauth2.googleapis.com");
  EXPECT_EQ(config::policy_with_script_hashes("default-src 'self'", hashes),
            "default-src 'self'; script-src 'self' 'sha256-AAA=' 'sha256-BBB='");
}

TEST(Permissions, AllowsExactlyTheResolvedCommands) {
  Fixture f;
  const auto& allowed = f.bridge.permissions().allowed();
  // 130 is the sum of the per-group counts below: 8+4+5+22+8+1+12+4+28+2+12+5+2+14+3.
  EXPECT_EQ(allowed.size(), 130u);
  // Per group, as resolved for window "main".
  std::map<std::string, int> per_group;
  // substr(7, ...) skips the 7-character "plugin:" prefix and stops at "|", so "plugin:store|load"
  // counts under "store".
  for (const std::string& c : allowed) per_group[c.substr(7, c.find('|') - 7)]++;
  const std::map<std::string, int> expected{
      {"app", 8},   {"event", 4},  {"image", 5}, {"menu", 22},   {"path", 8},    {"resources", 1},
      {"tray", 12}, {"webview", 4}, {"window", 28}, {"dialog", 2}, {"fs", 12},   {"http", 5},
      {"opener", 2}, {"store", 14}, {"window-state", 3}};
  EXPECT_EQ(per_group, expected);
  // check succeeds only when all three match: window "main", the application origin, and a listed
  // command.
  for (const std::string& c : allowed) {
    EXPECT_TRUE(f.bridge.permissions().check("main", config::kAppOrigin, c)) << c;
    EXPECT_FALSE(f.bridge.permissions().check("other", config::kAppOrigin, c)) << c;
    EXPECT_FALSE(f.bridge.permissions().check("main", "https://example.org", c)) << c;
  }
}

TEST(Permissions, EveryAllowedCommandAnswersAndNoneIsSilentlyAccepted) {
  Fixture f;
  for (const std::string& c : f.bridge.permissions().allowed()) {
    // Every listed command is called with no arguments. None may meet the ACL refusal, and any
    // failure must carry some text.
    Answer a = f.call(c);
    EXPECT_FALSE(acl_refusal(a)) << c;
    // With no arguments a command either fails with a readable text or answers
    // something that the page asked for (identity queries, event names...).
    if (!a.ok) {
      EXPECT_FALSE(a.text.empty()) << c;
    }
  }
  // This command gets the unsupported-command text rather than the ACL refusal.
  Answer unsupported = f.call("plugin:tray|new");
  EXPECT_FALSE(unsupported.ok);
  EXPECT_EQ(unsupported.text, "unsupported command: plugin:tray|new");
}

TEST(Permissions, RefusesCommandsOutsideTheList) {
  Fixture f;
  // Besides real commands outside the list, malformed names with no "|", an empty plugin or an
  // empty command are refused the same way.
  for (const char* c : {"plugin:dialog|message", "plugin:dialog|ask", "plugin:dialog|confirm", "plugin:fs|read_dir",
                        "plugin:fs|read_file", "plugin:shell|execute", "plugin:store", "plugin:|", "plugin:store|"}) {
    Answer a = f.call(c);
    EXPECT_TRUE(acl_refusal(a)) << c << ": " << a.text;
  }
  EXPECT_EQ(f.call("plugin:dialog|message").text, "Command plugin:dialog|message not allowed by ACL");
  // An allowed command from another window or a remote page is refused too.
  EXPECT_TRUE(acl_refusal(f.call("plugin:store|load", json::Object{}, std::string(kKey), "other")));
  EXPECT_TRUE(acl_refusal(
      f.call("plugin:store|load", json::Object{}, std::string(kKey), "main", "https://www.googleapis.com")));
}

TEST(Permissions, TheKeyIsCheckedBeforeAnythingElse) {
  Fixture f;
  // Four wrong keys, including the empty one, are tried against an allowed plugin command, the
  // application command and a refused command. Each gets kBadKeyText and never the ACL or
  // not-found text, so the key is checked first.
  for (const char* key : {"", "0123456789abcdefghiJ", "0123456789abcdefghij0", "wrong"}) {
    for (const char* command : {"plugin:store|load", "oauth_listen", "plugin:dialog|message"}) {
      Answer a = f.call(command, json::Object{{"path", json::Value("qim.json")}}, key);
      EXPECT_FALSE(a.ok);
      EXPECT_EQ(a.text, kBadKeyText) << key << " " << command;
    }
  }
}

TEST(Permissions, ApplicationCommandNeedsNoEntry) {
  Fixture f;
  EXPECT_FALSE(f.bridge.permissions().allowed().contains("oauth_listen"));
  // oauth_listen is absent from the list yet succeeds and answers a port number in 1..65535. A
  // name that only resembles it gets the not-found text rather than an ACL refusal.
  Answer a = f.call("oauth_listen");
  ASSERT_TRUE(a.ok) << a.text;
  EXPECT_GE(a.json.as_number(), 1);
  EXPECT_LE(a.json.as_number(), 65535);
  Answer other = f.call("oauth_listen2");
  EXPECT_EQ(other.text, "command oauth_listen2 not found");
}

TEST(Permissions, RejectionTexts) {
  EXPECT_EQ(config::not_allowed_by_acl("plugin:fs|read_dir"), "Command plugin:fs|read_dir not allowed by ACL");
  EXPECT_EQ(config::url_not_allowed_to_open("file:///etc/passwd"), "Not allowed to open url file:///etc/passwd");
  EXPECT_EQ(config::forbidden_path("/etc/passwd"), "forbidden path: /etc/passwd");
  EXPECT_EQ(config::url_not_in_http_scope("https://example.org/"),
            "url not allowed on the configured scope: https://example.org/");
}

TEST(Permissions, ScopesRefuseThroughTheBridge) {
  Fixture f;
  Answer open = f.call("plugin:opener|open_url", json::Object{{"url", json::Value("file:///etc/passwd")}});
  EXPECT_EQ(open.text, "Not allowed to open url file:///etc/passwd");
  // A refused URL never reaches the opener service: the opened list stays empty until an allowed
  // https URL is passed.
  EXPECT_TRUE(f.services.opened.empty());
  Answer ok = f.call("plugin:opener|open_url", json::Object{{"url", json::Value("https://example.org/a?b")}});
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(f.services.opened, std::vector<std::string>{"https://example.org/a?b"});

  json::Object fetch{{"clientConfig", json::Object{{"url", json::Value("http://oauth2.googleapis.com/token")},
                                                   {"method", json::Value("POST")}}}};
  // The token host over plain http is refused because the http scope takes https only.
  EXPECT_EQ(f.call("plugin:http|fetch", fetch).text,
            "url not allowed on the configured scope: http://oauth2.googleapis.com/token");

  Answer fs = f.call("plugin:fs|write_text_file",
                     json::Object{{"path", json::Value("/etc/qim-test")}, {"text", json::Value("x")}});
  EXPECT_EQ(fs.text, "forbidden path: /etc/qim-test");
}

}  // namespace
}  // namespace qim
