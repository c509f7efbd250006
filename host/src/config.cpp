/*
 * Builds the fixed texts the host hands out: the content-security policy, its HTML form with
 * script hashes, the URL scopes for the HTTP and opener commands, and the rejection messages. Each
 * scope is built once, on first use, in a function-local static.
 */
#include "config.h"

#include <vector>

namespace qim::config {

std::string content_security_policy() {
  std::string connect = "connect-src 'self' ipc: ";
  connect += kIpcOrigin;
  connect += " https://*.";
  connect += kGoogleApisDomain;
  connect += " https://";
  connect += kTokenHost;
  return "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
         "img-src 'self' data:; " +
         connect;
}

// Splits the policy at each ';', trims spaces, drops empty pieces and appends every hash to
// script-src. For example, "default-src 'self'" with hash H becomes "default-src 'self';
// script-src 'self' H".
std::string policy_with_script_hashes(std::string_view policy, std::span<const std::string> hashes) {
  std::string extra;
  for (const std::string& h : hashes) {
    extra += ' ';
    extra += h;
  }
  std::vector<std::string> directives;
  size_t start = 0;
  bool found = false;
  std::string default_sources;
  // The test uses <= so that the text after the last ';' is read as well. A policy with no ';' is
  // read as one directive.
  while (start <= policy.size()) {
    size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    std::string_view d = policy.substr(start, end - start);
    while (!d.empty() && d.front() == ' ') d.remove_prefix(1);
    while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
    if (!d.empty()) {
      std::string dir(d);
      if (d.starts_with("script-src ") || d == "script-src") {
        dir += extra;
        found = true;
      } else if (d.starts_with("default-src ")) {
        // Only a default-src that has sources counts. Its text after "default-src " (twelve
        // characters) seeds a missing script-src, and 'self' is used when there was none.
        default_sources = std::string(d.substr(12));
      }
      directives.push_back(std::move(dir));
    }
    start = end + 1;
  }
  if (!found) directives.push_back("script-src " + (default_sources.empty() ? "'self'" : default_sources) + extra);
  std::string out;
  for (const std::string& d : directives) {
    if (!out.empty()) out += "; ";
    out += d;
  }
  return out;
}

std::span<const std::string> http_scope() {
  static const std::vector<std::string> scope = [] {
    std::vector<std::string> s{
        "https://*." + std::string(kGoogleApisDomain) + "/*",
        "https://" + std::string(kTokenHost) + "/*",
    };
    // The variant's additions come after the two fixed patterns.
    for (const std::string& extra : http_scope_additions()) s.push_back(extra);
    return s;
  }();
  return scope;
}

std::span<const std::string> opener_scope() {
  static const std::vector<std::string> scope{
      // command scope
      "https://" + std::string(kAccountsHost) + "/*",
      std::string(kMakerSite) + "/generator/domains/*",
      std::string(kSearchSite) + "/search*",
      // global scope
      "mailto:*",
      "tel:*",
      "http://*",
      "https://*",
  };
  return scope;
}

std::string not_allowed_by_acl(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}
std::string url_not_allowed_to_open(std::string_view url) { return "Not allowed to open url " + std::string(url); }
std::string forbidden_path(std::string_view path) { return "forbidden path: " + std::string(path); }
std::string url_not_in_http_scope(std::string_view url) {
  return "url not allowed on the configured scope: " + std::string(url);
}

}  // namespace qim::config
