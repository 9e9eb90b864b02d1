#include "api/fs/fs_util.h"

#include "platform/fd_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace zelk::api::fs {

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

OwnedFd::~OwnedFd() { close(); }

int OwnedFd::close() {
  if (fd_ < 0) return 0;
  int fd = release();
  // Linux releases the descriptor even when close reports EINTR, so it is never retried.
  return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

}  // namespace zelk::api::fs

namespace zelk::api::fs::detail {

namespace {


// True when growing a file to `size` bytes would pass the process's file size limit, which would otherwise
// stop the write halfway.
bool over_size_limit(std::uint64_t size) {
  rlimit lim {};
  return ::getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY && size > lim.rlim_cur;
}

int open_retry(const char* path, int flags, mode_t mode) {
  for (;;) {
    int fd = ::open(path, flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

}  // namespace

std::optional<double> optional_number(OpArgs args, std::size_t i) {
  const OpValue& v = arg_at(args, i);
  if (v.is_json() && v.json().is_number()) return v.json().as_double();
  return std::nullopt;
}

OpError two_path_error(int err, std::string_view syscall, std::string_view path, std::string_view dest) {
  OpError e = OpError::io(err, syscall, path);
  e.message.append(" -> '").append(dest).append("'");
  e.props["dest"] = Json(dest);
  return e;
}

OpError two_path_condition(std::string_view code, std::string_view syscall, std::string_view path,
                           std::string_view dest) {
  OpError e = OpError::io_condition(code, syscall, path);
  e.message.append(" -> '").append(dest).append("'");
  e.props["dest"] = Json(dest);
  return e;
}

OpError bad_descriptor(std::string_view syscall) {
  OpError e = OpError::make("Error", std::string("EBADF: bad file descriptor, ").append(syscall));
  e.props["code"] = Json("EBADF");
  e.props["errno"] = Json(-EBADF);
  e.props["syscall"] = Json(syscall);
  return e;
}

OpValue stat_record(const platform::FileStat& st) {
  JsonObject o;
  o["dev"] = Json(st.dev);
  o["mode"] = Json(st.mode);
  o["nlink"] = Json(st.nlink);
  o["uid"] = Json(st.uid);
  o["gid"] = Json(st.gid);
  o["rdev"] = Json(st.rdev);
  o["blksize"] = Json(st.blksize);
  o["ino"] = Json(st.ino);
  o["size"] = Json(st.size);
  o["blocks"] = Json(st.blocks);
  o["atimeMs"] = Json(st.atime_ms);
  o["mtimeMs"] = Json(st.mtime_ms);
  o["ctimeMs"] = Json(st.ctime_ms);
  o["birthtimeMs"] = Json(st.birthtime_ms);
  return OpValue(std::move(o));
}

int write_all(int fd, const std::uint8_t* data, std::size_t size) { return platform::write_all(fd, data, size); }

long read_some(int fd, std::uint8_t* data, std::size_t size) { return platform::read_some(fd, data, size); }

std::expected<WholeFileWriter, WholeFileWriter::Failure> WholeFileWriter::open(const std::string& path,
                                                                              const Options& options) {
  auto opening = [](int err) { return std::unexpected(Failure{err, true}); };
  const int access = O_WRONLY | (options.append ? O_APPEND : 0);
  const char* p = path.c_str();
  if (options.exclusive) {
    int fd = open_retry(p, access | O_CREAT | O_EXCL, options.mode);
    if (fd < 0) return opening(errno);
    return created(path, fd, options.size);
  }
  // Creating exclusively first tells a new file (which a failure removes again) from an existing one.
  int fd = -1;
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    fd = open_retry(p, access | O_CREAT | O_EXCL, options.mode);
    if (fd >= 0) return created(path, fd, options.size);
    if (errno != EEXIST) return opening(errno);
    fd = open_retry(p, access, 0);
    if (fd < 0 && errno != ENOENT) return opening(errno);
    // EEXIST and then ENOENT: the name went away in between, or it is a link to a missing file.
  }
  if (fd < 0) {
    // A dangling symbolic link: writing creates its target, as a plain open would.
    fd = open_retry(p, access | O_CREAT, options.mode);
    if (fd < 0) return opening(errno);
  }
  OwnedFd owned(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return opening(errno);
  if (!S_ISREG(st.st_mode)) return WholeFileWriter(path, std::move(owned), Kind::Stream, 0);
  const auto old_size = static_cast<std::uint64_t>(st.st_size);
  if (over_size_limit(options.append ? old_size + options.size : options.size)) {
    return std::unexpected(Failure{EFBIG, false});
  }
  if (options.append) return WholeFileWriter(path, std::move(owned), Kind::Appended, old_size);
  if (options.size > 0) {
    // Reserve the space before the old content is touched. File systems without the call just go on.
    int r;
    do {
      r = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(options.size));
    } while (r != 0 && errno == EINTR);
    if (r != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) return std::unexpected(Failure{errno, false});
  }
  return WholeFileWriter(path, std::move(owned), Kind::Overwritten, old_size);
}

std::expected<WholeFileWriter, WholeFileWriter::Failure> WholeFileWriter::created(const std::string& path, int fd,
                                                                                 std::uint64_t size) {
  WholeFileWriter w(path, OwnedFd(fd), Kind::Created, 0);
  if (over_size_limit(size)) {
    w.abort();
    return std::unexpected(Failure{EFBIG, false});
  }
  return w;
}

int WholeFileWriter::commit(std::uint64_t written) {
  if (kind_ == Kind::Overwritten && old_size_ > written) {
    if (::ftruncate(fd_.get(), static_cast<off_t>(written)) != 0) {
      int err = errno;
      abort();
      return err;
    }
  }
  int err = fd_.close();
  if (err != 0 && kind_ == Kind::Created) ::unlink(path_.c_str());
  return err;
}

void WholeFileWriter::abort() {
  switch (kind_) {
    case Kind::Created:
      fd_.close();
      ::unlink(path_.c_str());
      return;
    case Kind::Appended:
      (void)::ftruncate(fd_.get(), static_cast<off_t>(old_size_));
      break;
    case Kind::Overwritten:
      // The old content is partly overwritten by now; an empty file is better than a mixed one.
      (void)::ftruncate(fd_.get(), 0);
      break;
    case Kind::Stream:
      break;
  }
  fd_.close();
}

int remove_tree(int dir_fd, const char* name) {
  int fd;
  do {
    fd = ::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    int err = errno;
    ::close(fd);
    return err;
  }
  // Names are collected first: removing entries while the listing is still being read may skip some.
  std::vector<std::pair<std::string, bool>> entries;
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    bool is_dir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) is_dir = S_ISDIR(st.st_mode);
    }
    entries.emplace_back(std::string(n), is_dir);
  }
  int err = errno;
  for (const auto& [entry, is_dir] : entries) {
    if (err != 0) break;
    if (is_dir) {
      err = remove_tree(fd, entry.c_str());
    } else if (::unlinkat(fd, entry.c_str(), 0) != 0) {
      err = errno == EISDIR ? remove_tree(fd, entry.c_str()) : errno;
    }
    if (err == ENOENT) err = 0;  // already gone
  }
  ::closedir(dir);
  if (err != 0) return err;
  if (::unlinkat(dir_fd, name, AT_REMOVEDIR) != 0) return errno;
  return 0;
}

}  // namespace zelk::api::fs::detail
