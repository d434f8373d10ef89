#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Closes a descriptor on every path out of a function.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  /// Returns close()'s own result: on some file systems a failed write surfaces only here.
  bool Close() {
    if (fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> Files::ReadText(const std::filesystem::path& file) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) {
    Log::Error("cannot read {}: {}", file.string(), ErrnoText(errno));
    return std::nullopt;
  }
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Log::Error("cannot read {}: {}", file.string(), ErrnoText(errno));
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

bool Files::WriteTextAtomic(const std::filesystem::path& file, std::string_view text) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  // Unique per process and call, so two writers (or two threads) never share a temp file.
  // Its suffix keeps a temp left by a crash out of extension-filtered listings.
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path temp =
      folder / fmt::format(".{}.tmp-{}-{}", file.filename().string(), ::getpid(), counter++);

  auto fail = [&](std::string_view step, int error) {
    Log::Error("cannot write {}: {} failed: {}", file.string(), step, ErrnoText(error));
    ::unlink(temp.c_str());
    return false;
  };

  Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!out.Valid()) {
    Log::Error("cannot write {}: creating {} failed: {}", file.string(), temp.string(), ErrnoText(errno));
    return false;
  }
  if (!WriteAll(out.Get(), text)) return fail("write", errno);
  if (::fsync(out.Get()) != 0) return fail("fsync", errno);
  if (!out.Close()) return fail("close", errno);
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("rename", errno);

  // The rename lives in the folder's entry table; without this it can be lost on power
  // failure even though the new file's bytes are on disk.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid() || ::fsync(dir.Get()) != 0) {
    // The new content is in place; only its survival across a power cut is in doubt.
    Log::Error("cannot write {}: flushing folder {} failed: {}", file.string(), folder.string(), ErrnoText(errno));
    return false;
  }
  return true;
}

std::vector<std::string> Files::List(const std::filesystem::path& folder, std::string_view extension) {
  std::string suffix;
  if (!extension.empty()) suffix = extension.front() == '.' ? std::string(extension) : "." + std::string(extension);

  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    if (ec != std::errc::no_such_file_or_directory) {
      Log::Error("cannot list {}: {}", folder.string(), ec.message());
    }
    return names;
  }
  for (const auto& entry : it) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    std::string name = entry.path().filename().string();
    if (!suffix.empty() && (name.size() <= suffix.size() || !name.ends_with(suffix))) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool Files::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::optional<std::string> Files::RelativeInside(std::string_view text) {
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  std::filesystem::path p(text);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
  std::filesystem::path normal = p.lexically_normal();
  for (const auto& part : normal) {
    if (part == "..") return std::nullopt;
  }
  std::string out = normal.generic_string();
  while (!out.empty() && out.back() == '/') out.pop_back();
  if (out.empty() || out == ".") return std::nullopt;
  return out;
}

bool Files::CreateDirectories(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    Log::Error("cannot create folder {}: {}", folder.string(), ec.message());
    return false;
  }
  return true;
}

}  // namespace engine
