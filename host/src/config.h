// The application context: identity, the window, the content-security policy
// and the resolved command permissions with their scopes. Everything here is
// fixed when the application is built.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qim::config {

// ---------------------------------------------------------------- identity

inline constexpr std::string_view kProductName = "Qim Generator";
inline constexpr std::string_view kVersion = "0.1.3";
// Names the per-user data, configuration and cache folders.
inline constexpr std::string_view kBundleId = "io.qimsoft.generator";
inline constexpr std::string_view kPackageName = "qim-generator";

// ---------------------------------------------------------------- endpoints

inline constexpr std::string_view kGoogleApisDomain = "googleapis.com";
inline constexpr std::string_view kTokenHost = "oauth2.googleapis.com";
inline constexpr std::string_view kAccountsHost = "accounts.google.com";
inline constexpr std::string_view kSearchSite = "https://www.google.com";
inline constexpr std::string_view kMakerSite = "https://qimsoft.io";
// The origin of the bridge channel, named in the policy's connect-src.
inline constexpr std::string_view kIpcOrigin = "http://ipc.qim.localhost";

// The private URL scheme that serves the embedded page, and the page address.
inline constexpr std::string_view kScheme = "qim";
inline constexpr std::string_view kAppOrigin = "qim://localhost";
inline constexpr std::string_view kStartUrl = "qim://localhost/index.html";

// ---------------------------------------------------------------- window

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  int width, height;
  int min_width, min_height;
  bool resizable, decorations, visible, fullscreen, maximized;
};

inline constexpr WindowConfig kMainWindow{
    "main", kProductName, 1000, 720, 360, 480, true, true, true, false, false};

// ---------------------------------------------------------------- policy

// The configured content-security policy (directives in order, "; " between).
[[nodiscard]] std::string content_security_policy();

// The policy of an HTML answer: `policy` with each of `hashes` (source
// expressions such as 'sha256-...') appended to its script-src directive.
// A policy without script-src gets one built from default-src.
[[nodiscard]] std::string policy_with_script_hashes(std::string_view policy,
                                                    std::span<const std::string> hashes);

// ---------------------------------------------------------------- scopes

// URL patterns for the five HTTP commands: the Google addresses, then
// http_scope_additions().
[[nodiscard]] std::span<const std::string> http_scope();
// What a build variant adds to the HTTP scope (host/variants/): nothing in the
// shipped application; the stand-in server's loopback address in the test
// build of the cloud backup. Fixed at link time, never by the environment.
[[nodiscard]] std::span<const std::string> http_scope_additions();
// URL patterns for open_url: the command scope followed by the global scope.
[[nodiscard]] std::span<const std::string> opener_scope();

// ---------------------------------------------------------------- rejection texts

[[nodiscard]] std::string not_allowed_by_acl(std::string_view command);
[[nodiscard]] std::string url_not_allowed_to_open(std::string_view url);
[[nodiscard]] std::string forbidden_path(std::string_view path);
[[nodiscard]] std::string url_not_in_http_scope(std::string_view url);

}  // namespace qim::config
