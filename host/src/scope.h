// Scopes that plugins check a command's target against: URL patterns for the
// HTTP client and the opener, and the file-system path scope.
#pragma once

#include <glib.h>

#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qim {

// Whether `url` matches one of `patterns`.
//
// A pattern is either hierarchical, "scheme://host/path" (host "*" is any
// host, "*.example.com" any host below example.com; "*" in the path is any
// run of characters; query and fragment are not constrained), or opaque,
// "scheme:rest" with "*" in rest. A hierarchical address must parse as an
// absolute URL with a host and no user information (a look-alike such as
// "https://bank.example@evil.example/" is refused); its port must be the one
// the pattern names, or the scheme's default one, except under the host
// pattern "*", which is any host on any port. Hosts are compared without
// regard to letter case. An address that is not valid UTF-8, or that holds a
// character refused_in_address() names, matches nothing.
[[nodiscard]] bool url_in_scope(std::string_view url, std::span<const std::string> patterns);

// Whether both addresses have the same scheme, host and port (the scheme's
// default one when none is written); hosts without regard to letter case.
[[nodiscard]] bool same_origin(GUri* a, GUri* b);

// Whether the code point may not appear as written in an address: controls
// (general category Cc), spaces and line and paragraph separators (Zs, Zl,
// Zp) and the bidirectional controls. Written as percent escapes they are
// data within the address and pass.
[[nodiscard]] bool refused_in_address(char32_t c);

// "*" matches any run of characters (also none); everything else literally.
[[nodiscard]] bool glob_match(std::string_view pattern, std::string_view text);

// Folders and files that the file-system commands may touch. Safe to use from
// several threads.
class PathScope {
 public:
  // The folder and everything below it.
  void allow_tree(std::string folder);
  // Exactly this path.
  void allow_file(std::string path);
  // The folder and everything below it stay out, whatever is allowed.
  void deny_tree(std::string folder);

  // The absolute, normalised path to act on when `requested` (an absolute path
  // or a file: URL) lies in the scope both as written, with "." and ".."
  // resolved, and after following symbolic links (dangling ones too: a link
  // whose target does not exist yet stands for that target); nothing
  // otherwise. The answer holds no symbolic link.
  [[nodiscard]] std::optional<std::string> check(std::string_view requested) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> trees_;
  std::vector<std::string> files_;
  std::vector<std::string> denied_;
};

// "/a/./b/../c" -> "/a/c"; ".." at the root stays at the root. The input must
// be absolute; answers nothing otherwise.
[[nodiscard]] std::optional<std::string> normalize_path(std::string_view path);

// The path with every symbolic link resolved (a dangling link by its
// target); the part that does not exist yet is appended unchanged. Nothing
// for a link loop or an unreadable link. The input must be absolute.
[[nodiscard]] std::optional<std::string> resolve_links(const std::string& normalized);

}  // namespace qim
