// File helpers shared by the plugins.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qim {

// The whole file; nothing when it cannot be read. `missing` tells a missing
// file from an unreadable one.
[[nodiscard]] std::optional<std::string> read_whole_file(const std::string& path, bool* missing = nullptr);

// Replaces `path` atomically: writes a temporary file beside it, flushes it to
// disk, then renames it over the old one. The folder is created when missing.
// Answers an error text, or nothing on success.
[[nodiscard]] std::optional<std::string> replace_file(const std::string& path, std::string_view content);

// Writes `content` to `path` in place (creating or truncating it).
[[nodiscard]] std::optional<std::string> write_whole_file(const std::string& path, std::string_view content);

// Keeps the file under a new name beside it ("<name>.unreadable-<n>"), without
// removing it; answers the new path, or nothing when that fails.
[[nodiscard]] std::optional<std::string> keep_beside(const std::string& path);

// "text (os error N)" for errno.
[[nodiscard]] std::string os_error(int err);

// The folder part of a path ("/a/b" -> "/a").
[[nodiscard]] std::string parent_folder(const std::string& path);

}  // namespace qim
