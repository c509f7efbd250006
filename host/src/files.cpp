/*
 * Wraps POSIX file access for the plugins and returns errors as text built by os_error. Reads
 * refuse anything but regular files. Files are opened with O_NONBLOCK so that a FIFO or device
 * cannot block before that check. replace_file writes a temporary file beside the link's final
 * target and renames it into place, and remove_stale_temporaries clears the temporaries such
 * writes left behind. The *_beneath functions open the last path component without following
 * links, and keep_beside keeps a file under a numbered name.
 */
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qim {

std::string os_error(int err) { return std::string(strerror(err)) + " (os error " + std::to_string(err) + ")"; }

// "a" gives ".", "/a" gives "/" and "/x/y" gives "/x". A trailing slash is not stripped, so "/x/"
// gives "/x".
std::string parent_folder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace {

constexpr char kNotRegular[] = "not a regular file";
constexpr int kMaxLinks = 40;

// Loops because write may take fewer bytes than asked. EINTR is retried, and any other failure
// leaves errno set for the caller.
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

// Reads to the end; answers nothing with errno set on failure.
std::optional<std::string> read_fd(int fd) {
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// Clears O_NONBLOCK once the descriptor is known to be a regular file.
bool is_regular(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  int fl = fcntl(fd, F_GETFL);
  // Later reads and writes then block normally. If F_GETFL fails, the flag is left as it is.
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return true;
}

std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The final target of `path` when it is a symbolic link (followed up to
// kMaxLinks times, relative targets against the link's folder); `path` itself
// otherwise.
std::optional<std::string> final_target(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char buf[PATH_MAX];
    ssize_t n = readlink(current.c_str(), buf, sizeof buf - 1);
    if (n < 0) return std::nullopt;
    std::string target(buf, static_cast<size_t>(n));
    // A relative target is resolved against the link's folder, so a link /d/l pointing to "x"
    // gives /d/x.
    current = target.starts_with('/') ? target : parent_folder(current) + "/" + target;
  }
  errno = ELOOP;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> read_whole_file(const std::string& path, ReadError* error) {
  if (error) *error = {};
  // ENOENT or ENOTDIR marks the error as an absent file, so callers can tell absence from other
  // failures.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    if (error) *error = {err == ENOENT || err == ENOTDIR, os_error(err)};
    return std::nullopt;
  }
  if (!is_regular(fd)) {
    close(fd);
    if (error) error->text = kNotRegular;
    return std::nullopt;
  }
  auto out = read_fd(fd);
  // errno is saved before close, which may change it.
  int err = errno;
  close(fd);
  if (!out && error) error->text = os_error(err);
  return out;
}

std::optional<std::string> replace_file(const std::string& requested, std::string_view content) {
  // Resolving the link first makes the rename replace the file the link points to, and the link
  // itself stays in place.
  auto target = final_target(requested);
  if (!target) return os_error(errno);
  const std::string& path = *target;
  std::string folder = parent_folder(path);
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return os_error(errno);
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = g_mkstemp_full(tmp.data(), O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return os_error(errno);
  // The data is synced before the rename, so it is on disk before it appears under the real name.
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
  // Syncing the folder makes the rename itself durable. A failure at this step is not reported.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return std::nullopt;
}

void remove_stale_temporaries(const std::string& requested) {
  auto target = final_target(requested);
  if (!target) return;
  std::string folder = parent_folder(*target);
  std::string prefix = base_name(*target) + ".tmp-";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  int dfd = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    // Exactly what g_mkstemp_full makes of "XXXXXX".
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    struct stat st;
    // Only regular files are removed, checked without following links, so a link with a matching
    // name is left alone.
    if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      unlinkat(dfd, e->d_name, 0);
    }
  }
  closedir(dir);
}

int open_regular_beneath(const std::string& path, int flags, mode_t mode, std::string* error) {
  std::string folder = parent_folder(path);
  std::string name = base_name(path);
  if (name.empty() || name == "." || name == "..") {
    *error = os_error(EISDIR);
    return -1;
  }
  int dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    *error = os_error(errno);
    return -1;
  }
  // The folder opened must be the one named: no link was swapped in on the way.
  char buf[PATH_MAX];
  std::string self = "/proc/self/fd/" + std::to_string(dir);
  ssize_t n = readlink(self.c_str(), buf, sizeof buf - 1);
  // If readlink fails, this check is skipped.
  if (n >= 0 && std::string_view(buf, static_cast<size_t>(n)) != folder) {
    close(dir);
    *error = os_error(ELOOP);
    return -1;
  }
  // O_TRUNC is held back until the file is known to be regular, so nothing is emptied before that
  // check passes.
  int fd = openat(dir, name.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  int err = errno;
  close(dir);
  if (fd < 0) {
    *error = err == ELOOP ? "a symbolic link is not followed here" : os_error(err);
    return -1;
  }
  if (!is_regular(fd)) {
    close(fd);
    *error = kNotRegular;
    return -1;
  }
  if ((flags & O_TRUNC) && ftruncate(fd, 0) != 0) {
    *error = os_error(errno);
    close(fd);
    return -1;
  }
  return fd;
}

std::optional<std::string> write_whole_file(const std::string& path, std::string_view content) {
  std::string error;
  int fd = open_regular_beneath(path, O_WRONLY | O_CREAT | O_TRUNC, 0644, &error);
  if (fd < 0) return error;
  if (!write_all(fd, content)) {
    int err = errno;
    close(fd);
    return os_error(err);
  }
  if (close(fd) != 0) return os_error(errno);
  return std::nullopt;
}

std::optional<std::string> read_file_beneath(const std::string& path, std::string* error) {
  int fd = open_regular_beneath(path, O_RDONLY, 0, error);
  if (fd < 0) return std::nullopt;
  auto out = read_fd(fd);
  if (!out) *error = os_error(errno);
  close(fd);
  return out;
}

Kept keep_beside(const std::string& path) {
  int err = 0;
  // Tries "<path>.unreadable-1" through "-999" and takes the first free name. A hard link needs no
  // copy.
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".unreadable-" + std::to_string(n);
    if (link(path.c_str(), target.c_str()) == 0) return {target, {}};
    err = errno;
    if (err == EEXIST) continue;
    // No hard links here: copy the bytes instead.
    if (g_file_test(target.c_str(), G_FILE_TEST_EXISTS)) continue;
    ReadError read_error;
    auto bytes = read_whole_file(path, &read_error);
    if (!bytes) return {std::nullopt, read_error.text};
    // O_EXCL makes sure a file already at that name is never overwritten.
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return {std::nullopt, os_error(errno)};
    bool ok = write_all(fd, *bytes);
    err = errno;
    if (close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (ok) return {target, {}};
    unlink(target.c_str());
    // A failed copy ends the search instead of trying the next name.
    break;
  }
  return {std::nullopt, os_error(err)};
}

}  // namespace qim
