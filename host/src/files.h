// File helpers shared by the plugins.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace qim {

// How a read failed.
struct ReadError {
  bool missing = false;  // nothing at that path (or a folder on the way is missing or is a file)
  std::string text;      // readable cause
};

// The whole of a regular file. Never blocks on what is not a regular file
// (a FIFO, a device, a folder): those are refused. Answers nothing and fills
// `error` (when given) otherwise.
[[nodiscard]] std::optional<std::string> read_whole_file(const std::string& path, ReadError* error = nullptr);

// Replaces `path` atomically: writes a temporary file beside it, flushes it to
// disk, then renames it over the old one. The folder is created when missing.
// When `path` is a symbolic link, its final target is replaced (beside the
// target), so the link stays a link. Answers an error text, or nothing.
[[nodiscard]] std::optional<std::string> replace_file(const std::string& path, std::string_view content);

// Removes the temporary files that replace_file leaves beside `path` when the
// process ends in the middle of a write ("<name>.tmp-XXXXXX").
void remove_stale_temporaries(const std::string& path);

// Opens the last component of `path` inside its folder, never following a
// symbolic link there (the folder itself must hold no links: pass a resolved
// path), and answers the descriptor of a regular file, or -1 with `error`.
// `flags` are open(2)'s; O_TRUNC is applied only once the file is known to be
// a regular one.
[[nodiscard]] int open_regular_beneath(const std::string& path, int flags, mode_t mode, std::string* error);

// Writes `content` to `path` in place (creating or truncating it), through
// open_regular_beneath.
[[nodiscard]] std::optional<std::string> write_whole_file(const std::string& path, std::string_view content);

// Reads a regular file through open_regular_beneath.
[[nodiscard]] std::optional<std::string> read_file_beneath(const std::string& path, std::string* error);

// Keeps the file under a new name beside it ("<name>.unreadable-<n>"), without
// removing it; answers the new path, or an error text.
struct Kept {
  std::optional<std::string> path;
  std::string error;
};
[[nodiscard]] Kept keep_beside(const std::string& path);

// "text (os error N)" for errno.
[[nodiscard]] std::string os_error(int err);

// The folder part of a path ("/a/b" -> "/a").
[[nodiscard]] std::string parent_folder(const std::string& path);

}  // namespace qim
