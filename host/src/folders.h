// The per-user folders, by the XDG base-directory rules: a variable counts
// only when it holds an absolute path; otherwise the folder under the home
// folder is used; with no usable home, the folder is left empty (nothing of
// it is kept in this run).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "services.h"

namespace qim {

// An environment variable's value, or nothing when unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
EnvLookup process_environment();

// The folders named by `bundle` under the data, configuration and cache
// homes, the home folder and the documents folder. `warnings` gets one line
// per folder that cannot be had.
[[nodiscard]] Folders user_folders(const EnvLookup& env, std::string_view bundle, std::string* warnings = nullptr);

// The documents folder written in a "user-dirs.dirs" text (XDG_DOCUMENTS_DIR,
// "$HOME/..." or an absolute path), or nothing when it names none.
[[nodiscard]] std::optional<std::string> documents_in_user_dirs(std::string_view text, const std::string& home);

// Whether `documents` may be the file-system scope: an absolute folder that
// is neither the home folder nor one of its parents (xdg-user-dirs writes
// "$HOME/" for a folder the user removed).
[[nodiscard]] bool usable_documents_folder(const std::string& documents, const std::string& home);

}  // namespace qim
