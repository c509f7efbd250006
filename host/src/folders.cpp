/*
 * Works out the per-user folders from an environment lookup. HOME and the XDG_*_HOME variables
 * count only when absolute, and each missing base falls back under the home folder. The bundle
 * name is then appended to the data, configuration and cache bases. The documents folder comes
 * from user-dirs.dirs in the configuration base, else home/Documents, and is kept only when
 * usable_documents_folder accepts it.
 */
#include "folders.h"

#include <glib.h>

#include "files.h"
#include "scope.h"

namespace qim {

EnvLookup process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* v = g_getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

namespace {

std::optional<std::string> absolute(const std::optional<std::string>& value) {
  // Relative and empty values count as unset; only an absolute text is passed on to
  // normalize_path.
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return normalize_path(*value);
}

}  // namespace

std::optional<std::string> documents_in_user_dirs(std::string_view text, const std::string& home) {
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('\n', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(i, end - i);
    // Steps past the newline; on the last line end equals the size, so i becomes size + 1 and the
    // loop ends.
    i = end + 1;
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    line = line.substr(start);
    // The first line carrying the key decides: later lines are never looked at, even when this one
    // is malformed.
    if (!line.starts_with(kKey)) continue;
    std::string_view value = line.substr(kKey.size());
    if (value.size() < 2 || value.front() != '"') return std::nullopt;
    size_t close = value.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    value = value.substr(1, close - 1);
    if (value.starts_with("$HOME")) {
      std::string_view rest = value.substr(5);
      // Only "$HOME" alone or followed by '/' is taken: with home "/home/u", "$HOME/Docs" gives
      // "/home/u/Docs", while "$HOMEX" or an empty home gives nothing.
      if (home.empty() || (!rest.empty() && rest.front() != '/')) return std::nullopt;
      return normalize_path(home + std::string(rest));
    }
    if (value.starts_with('/')) return normalize_path(value);
    return std::nullopt;
  }
  return std::nullopt;
}

bool usable_documents_folder(const std::string& documents, const std::string& home) {
  auto docs = normalize_path(documents);
  if (!docs) return false;
  std::string real_docs = resolve_links(*docs).value_or(*docs);
  // Both sides are compared after resolve_links, or as normalized when that fails, so a link to
  // the home folder is refused too.
  if (real_docs == "/") return false;
  if (home.empty()) return true;
  auto h = normalize_path(home);
  if (!h) return true;
  // Appending "/" to the documents path keeps siblings apart: documents "/home/us" does not hold
  // home "/home/user", while documents "/home" does.
  std::string real_home = resolve_links(*h).value_or(*h);
  // The home folder itself, or a folder that holds it.
  return !(real_home == real_docs || real_home.starts_with(real_docs + "/"));
}

Folders user_folders(const EnvLookup& env, std::string_view bundle, std::string* warnings) {
  Folders f;
  auto note = [&](const std::string& line) {
    if (warnings) *warnings += line + "\n";
  };
  auto home = absolute(env("HOME"));
  if (home) f.home = *home;
  else note("no usable home folder (HOME is unset, empty or not an absolute path)");

  auto base = [&](const char* variable, const char* under_home) -> std::string {
    if (auto v = absolute(env(variable))) return *v;
    // A home of "/" gives "/.cache" rather than "//.cache".
    if (home) return *home == "/" ? std::string("/") + under_home : *home + "/" + under_home;
    return {};
  };
  std::string data = base("XDG_DATA_HOME", ".local/share");
  std::string config = base("XDG_CONFIG_HOME", ".config");
  std::string cache = base("XDG_CACHE_HOME", ".cache");
  if (!data.empty()) f.data = data + "/" + std::string(bundle);
  else note("no data folder: the store is not kept in this run");
  if (!config.empty()) f.config = config + "/" + std::string(bundle);
  else note("no configuration folder: the window state is not kept in this run");
  if (!cache.empty()) f.cache = cache + "/" + std::string(bundle);
  else note("no cache folder: cookies are not kept in this run");

  std::optional<std::string> documents;
  if (!config.empty()) {
    if (auto text = read_whole_file(config + "/user-dirs.dirs")) documents = documents_in_user_dirs(*text, f.home);
  }
  // With neither a home folder nor a user-dirs entry, documents stays unset and no warning is
  // added; a warning appears only for a folder found but refused.
  if (!documents && home) documents = *home == "/" ? "/Documents" : *home + "/Documents";
  if (documents && usable_documents_folder(*documents, f.home)) {
    f.documents = *documents;
  } else if (documents) {
    note("the documents folder " + *documents + " is the home folder or holds it: no folder is open to file commands");
  }
  return f;
}

}  // namespace qim
