#include "scope.h"

#include <glib.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace qim {

bool glob_match(std::string_view p, std::string_view t) {
  size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ti;
    } else if (pi < p.size() && p[pi] == t[ti]) {
      ++pi;
      ++ti;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return g_ascii_tolower(c); });
  return out;
}

bool host_matches(std::string_view pattern, std::string_view host) {
  if (pattern == "*") return true;
  if (pattern.starts_with("*.")) {
    std::string_view suffix = pattern.substr(1);  // ".example.com"
    return host.size() > suffix.size() && host.ends_with(suffix);
  }
  return pattern == host;
}

int default_port(std::string_view scheme) {
  if (scheme == "https") return 443;
  if (scheme == "http") return 80;
  return -1;
}

bool valid_host(std::string_view host) {
  if (host.empty()) return false;
  for (unsigned char c : host) {
    if (!(g_ascii_isalnum(c) || c == '-' || c == '.' || c == '[' || c == ']' || c == ':')) return false;
  }
  return true;
}

bool matches_one(std::string_view url, const std::string& pattern, GUri* uri) {
  size_t colon = pattern.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = pattern.substr(0, colon);
  if (lower(g_uri_get_scheme(uri)) != scheme) return false;

  if (!std::string_view(pattern).substr(colon + 1).starts_with("//")) {
    // Opaque pattern: compare what follows "scheme:".
    std::string_view rest = url.substr(url.find(':') + 1);
    return glob_match(std::string_view(pattern).substr(colon + 1), rest);
  }

  std::string_view authority = std::string_view(pattern).substr(colon + 3);
  size_t slash = authority.find('/');
  std::string_view host_pattern = authority.substr(0, slash);
  std::string_view path_pattern = slash == std::string_view::npos ? "/*" : authority.substr(slash);

  // The host as written: percent escapes in it are refused rather than decoded.
  size_t start = url.find("://");
  if (start == std::string_view::npos) return false;
  std::string_view written = url.substr(start + 3);
  written = written.substr(0, written.find_first_of("/?#"));
  if (written.find('%') != std::string_view::npos) return false;

  const char* host = g_uri_get_host(uri);
  if (!host || !valid_host(host)) return false;
  if (g_uri_get_userinfo(uri) != nullptr) return false;
  // A pattern names its port or means the scheme's default one.
  int wanted_port = default_port(scheme);
  size_t port_colon = host_pattern.rfind(':');
  if (port_colon != std::string_view::npos && host_pattern.find(']') == std::string_view::npos) {
    wanted_port = atoi(std::string(host_pattern.substr(port_colon + 1)).c_str());
    host_pattern = host_pattern.substr(0, port_colon);
  }
  int port = g_uri_get_port(uri);
  if (port == -1) port = default_port(scheme);
  // A host pattern of "*" is any host on any port; others name their port.
  if (host_pattern != "*" && port != wanted_port) return false;
  if (!host_matches(host_pattern, lower(host))) return false;
  const char* path = g_uri_get_path(uri);
  std::string_view p = path && *path ? path : "/";
  return glob_match(path_pattern, p);
}

}  // namespace

bool same_origin(GUri* a, GUri* b) {
  const char *scheme_a = g_uri_get_scheme(a), *scheme_b = g_uri_get_scheme(b);
  const char *host_a = g_uri_get_host(a), *host_b = g_uri_get_host(b);
  if (!scheme_a || !scheme_b || !host_a || !host_b) return false;
  std::string scheme = lower(scheme_a);
  if (scheme != lower(scheme_b) || lower(host_a) != lower(host_b)) return false;
  auto port = [&](GUri* u) { return g_uri_get_port(u) != -1 ? g_uri_get_port(u) : default_port(scheme); };
  return port(a) == port(b);
}

bool refused_in_address(char32_t c) {
  // Cc, Zs, Zl and Zp, and Bidi_Control, as ranges in ascending order.
  static constexpr std::pair<char32_t, char32_t> kRefused[] = {
      {0x0000, 0x0020},  // C0 controls, space
      {0x007F, 0x00A0},  // delete, C1 controls (next line among them), no-break space
      {0x061C, 0x061C},  // Arabic letter mark
      {0x1680, 0x1680},  // Ogham space mark
      {0x2000, 0x200A},  // en quad .. hair space
      {0x200E, 0x200F},  // left-to-right and right-to-left marks
      {0x2028, 0x202F},  // line and paragraph separators, embeddings and overrides, narrow no-break space
      {0x205F, 0x205F},  // medium mathematical space
      {0x2066, 0x2069},  // isolates
      {0x3000, 0x3000},  // ideographic space
  };
  for (const auto& [first, last] : kRefused) {
    if (c < first) return false;
    if (c <= last) return true;
  }
  return false;
}

bool url_in_scope(std::string_view url, std::span<const std::string> patterns) {
  // Controls, white space and direction marks have no place in an address:
  // passed on, they would split it into two for whoever reads it next, or
  // show it in another order than it is read.
  if (!g_utf8_validate_len(url.data(), url.size(), nullptr)) return false;
  for (const char* p = url.data(); p < url.data() + url.size(); p = g_utf8_next_char(p)) {
    if (refused_in_address(g_utf8_get_char(p))) return false;
  }
  std::string text(url);
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri) return false;
  bool ok = false;
  for (const std::string& p : patterns) {
    if (matches_one(text, p, uri)) {
      ok = true;
      break;
    }
  }
  g_uri_unref(uri);
  return ok;
}

// ---------------------------------------------------------------- paths

std::optional<std::string> normalize_path(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (std::string_view p : parts) {
    out += '/';
    out += p;
  }
  return out.empty() ? "/" : out;
}

std::optional<std::string> resolve_links(const std::string& normalized) {
  // Component by component: every symbolic link that exists, dangling or not,
  // is replaced by its target; from the first missing component on, the rest
  // is taken as written.
  std::vector<std::string> todo;  // reversed: the next component is at the back
  auto push_parts = [&todo](std::string_view path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
      size_t j = path.find('/', i);
      if (j == std::string_view::npos) j = path.size();
      if (j > i) parts.emplace_back(path.substr(i, j - i));
      i = j + 1;
    }
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
  };
  push_parts(normalized);
  std::string done;  // "" is the root
  bool exists = true;
  int links = 0;
  while (!todo.empty()) {
    std::string part = std::move(todo.back());
    todo.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      done.resize(done.rfind('/') == std::string::npos ? 0 : done.rfind('/'));
      continue;
    }
    std::string next = done + "/" + part;
    if (exists) {
      struct stat st;
      if (lstat(next.c_str(), &st) != 0) {
        exists = false;
      } else if (S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        ssize_t n = readlink(next.c_str(), buf, sizeof buf - 1);
        if (n < 0 || ++links > 40) return std::nullopt;  // unreadable link or a loop
        std::string_view target(buf, static_cast<size_t>(n));
        if (target.starts_with('/')) done.clear();
        push_parts(target);
        continue;
      }
    }
    done = std::move(next);
  }
  return done.empty() ? "/" : done;
}

void PathScope::allow_tree(std::string folder) {
  std::lock_guard lock(mutex_);
  if (auto n = normalize_path(folder)) trees_.push_back(*n);
}

void PathScope::deny_tree(std::string folder) {
  std::lock_guard lock(mutex_);
  if (auto n = normalize_path(folder)) denied_.push_back(*n);
}

void PathScope::allow_file(std::string path) {
  std::lock_guard lock(mutex_);
  if (auto n = normalize_path(path)) files_.push_back(*n);
}

namespace {

bool inside(const std::string& path, const std::string& tree) {
  if (path == tree) return true;
  if (tree == "/") return true;
  return path.size() > tree.size() && path.starts_with(tree) && path[tree.size()] == '/';
}

}  // namespace

std::optional<std::string> PathScope::check(std::string_view requested) const {
  if (requested.find('\0') != std::string_view::npos) return std::nullopt;
  std::string path(requested);
  if (path.starts_with("file:")) {
    char* decoded = g_filename_from_uri(path.c_str(), nullptr, nullptr);
    if (!decoded) return std::nullopt;
    path = decoded;
    g_free(decoded);
    if (path.find('\0') != std::string::npos) return std::nullopt;
  }
  auto lexical = normalize_path(path);
  if (!lexical) return std::nullopt;
  auto real = resolve_links(*lexical);
  if (!real) return std::nullopt;

  std::lock_guard lock(mutex_);
  auto resolved = [](const std::string& p) { return resolve_links(p).value_or(p); };
  auto allowed = [&](const std::string& p, bool resolve) {
    for (const std::string& t : trees_) {
      if (inside(p, resolve ? resolved(t) : t)) return true;
    }
    for (const std::string& f : files_) {
      if (p == (resolve ? resolved(f) : f)) return true;
    }
    return false;
  };
  auto denied = [&](const std::string& p, bool resolve) {
    for (const std::string& t : denied_) {
      if (inside(p, resolve ? resolved(t) : t)) return true;
    }
    return false;
  };
  if (!allowed(*lexical, false) || !allowed(*real, true)) return std::nullopt;
  if (denied(*lexical, false) || denied(*real, true)) return std::nullopt;
  return real;
}

}  // namespace qim
