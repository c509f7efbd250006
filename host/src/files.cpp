#include "files.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qim {

std::string os_error(int err) { return std::string(strerror(err)) + " (os error " + std::to_string(err) + ")"; }

std::string parent_folder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::optional<std::string> read_whole_file(const std::string& path, bool* missing) {
  if (missing) *missing = false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT;
    return std::nullopt;
  }
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return out;
}

namespace {

bool write_all(int fd, std::string_view content) {
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> replace_file(const std::string& path, std::string_view content) {
  std::string folder = parent_folder(path);
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return os_error(errno);
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = g_mkstemp_full(tmp.data(), O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return os_error(errno);
  if (!write_all(fd, content) || fsync(fd) != 0) {
    int err = errno;
    close(fd);
    unlink(tmp.c_str());
    return os_error(err);
  }
  if (close(fd) != 0 || rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    unlink(tmp.c_str());
    return os_error(err);
  }
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return std::nullopt;
}

std::optional<std::string> write_whole_file(const std::string& path, std::string_view content) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return os_error(errno);
  if (!write_all(fd, content)) {
    int err = errno;
    close(fd);
    return os_error(err);
  }
  if (close(fd) != 0) return os_error(errno);
  return std::nullopt;
}

std::optional<std::string> keep_beside(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".unreadable-" + std::to_string(n);
    if (link(path.c_str(), target.c_str()) == 0) return target;
    if (errno == EEXIST) continue;
    // No hard links here: copy the bytes instead.
    if (g_file_test(target.c_str(), G_FILE_TEST_EXISTS)) continue;
    auto bytes = read_whole_file(path);
    if (bytes && !write_whole_file(target, *bytes)) return target;
    break;
  }
  return std::nullopt;
}

}  // namespace qim
