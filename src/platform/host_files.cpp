/*
 * Implements the host file helpers on std::filesystem, and on POSIX reads and replaces files with
 * system calls. Every function is noexcept and reports failure as false, nullopt or an empty list,
 * never as an exception. A wildcard lookup walks the parent folder and tests each entry with
 * WildcardMatch, which steps through UTF-8 names one character at a time via CharacterAt. A write
 * goes to a ".tmp~" file beside the real target and is renamed over it, so the target holds either
 * the old or the new content whole.
 */
#include "platform/host_files.h"

#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morvane {
namespace {

// Byte length of the UTF-8 character that starts with `lead` (1 for stray bytes).
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  // Continuation bytes 0x80 to 0xBF fall through to 1, so a broken sequence still advances one
  // byte at a time.
  if (lead >= 0xC0) return 2;
  return 1;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Characters of different byte lengths never match; only ASCII letters fold, so other bytes must
// be identical.
bool SameCharacter(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string_view CharacterAt(std::string_view text, std::size_t i) {
  // substr clamps at the end, so a sequence cut off at the end of the text yields only the bytes
  // that remain.
  return text.substr(i, Utf8Length(static_cast<unsigned char>(text[i])));
}

}  // namespace

// Trace of "a*c" against "abc": "a" matches, "*" records star=2 and star_name=1, and "b" fails
// against "c". The retry resumes the pattern at 2 with the name at 2, "c" matches, and p reaches
// 3, the pattern's end, so the result is true.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy matching with one backtrack point: the position after the last "*".
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Remembers the pattern position after the "*" and the name position it started at, for
      // later retries.
      star = ++p;
      star_name = n;
      continue;
    }
    const std::string_view nc = CharacterAt(name, n);
    if (p < pattern.size()) {
      const std::string_view pc = CharacterAt(pattern, p);
      if (pc == "?" || SameCharacter(pc, nc)) {
        p += pc.size();
        n += nc.size();
        continue;
      }
    }
    // On a mismatch the last "*" swallows one more name character and the pattern resumes right
    // after it; with no "*" seen yet the match fails.
    if (star == std::string_view::npos) return false;
    p = star;
    star_name += CharacterAt(name, star_name).size();
    n = star_name;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool HostEntryExists(const std::filesystem::path& path) noexcept try {
  std::error_code ec;
  const std::string leaf = path.filename().string();
  if (leaf.find_first_of("*?") == std::string::npos) {
    // symlink_status, so a link whose target is gone still counts as an entry.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  }
  std::filesystem::path folder = path.parent_path();
  // A bare pattern with no folder part searches the current directory.
  if (folder.empty()) folder = ".";
  // An unreadable folder or an iteration error ends the search with false.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (WildcardMatch(leaf, it->path().filename().string())) return true;
  }
  return false;
} catch (...) {
  return false;
}

#if defined(_WIN32)

std::optional<std::string> ReadHostFile(const std::filesystem::path& path) noexcept {
  try {
    std::error_code ec;
    // Folders and other non-regular entries give nullopt before any open.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading to the end sets only eofbit and failbit; badbit marks a real read error.
    if (in.bad()) return std::nullopt;
    return bytes;
  } catch (...) {
    return std::nullopt;
  }
}

bool WriteHostFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                             const std::function<void()>& before_rename) noexcept {
  try {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // status follows links, so an existing target that is not a regular file is refused.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return false;
    std::filesystem::path temporary = path;
    temporary += ".tmp~";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      if (!out) return false;
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      // Flushing first makes buffered write errors show in the stream state before the rename.
      out.flush();
      if (!out) {
        out.close();
        std::filesystem::remove(temporary, ec);
        return false;
      }
    }
    if (before_rename) before_rename();
    // std::filesystem::rename replaces an existing file at path.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
      std::filesystem::remove(temporary, ec);
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

#else

std::optional<std::string> ReadHostFile(const std::filesystem::path& path) noexcept {
  try {
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    // Only a regular file is read; anything else closes the descriptor and returns nullopt.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      bytes.emplace();
      // The size is only a hint for the reservation; reading continues until read returns 0,
      // whatever the file's length by then.
      bytes->reserve(static_cast<std::size_t>(info.st_size));
      char chunk[65536];
      while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
          bytes->append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0) {
          break;
        } else if (errno != EINTR) {
          bytes.reset();
          break;
        }
      }
    }
    ::close(fd);
    return bytes;
  } catch (...) {
    return std::nullopt;  // more than memory holds
  }
}

namespace {

// Where a write to `path` goes: the file a symbolic link (or a chain of them) leads to, so that
// the link stays; `path` itself when it is no link. Empty for a loop of links.
std::filesystem::path WriteTarget(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  // After 40 hops the chain counts as a loop and the result is empty.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) return target;
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) return {};
    // A relative link target is resolved against the folder that holds the link.
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return {};
}

}  // namespace

bool WriteHostFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                             const std::function<void()>& before_rename) noexcept {
  try {
    const std::filesystem::path target = WriteTarget(path);
    if (target.empty()) return false;
    // Only a regular file is replaced; a folder, a FIFO or a device stays what it is.
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) return false;
    // ENOENT means the file is created fresh; any other stat error, such as a permission denial,
    // fails the write.
    if (!exists && errno != ENOENT) return false;

    std::filesystem::path temporary = target;
    temporary += ".tmp~";
    // A leftover of an earlier write, or anything else by that name, goes first; the new one is
    // created afresh and never followed through a link.
    ::unlink(temporary.c_str());
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // A replacement copies the old file's permission bits; a new file keeps 0666 as reduced by the
    // process umask.
    bool written = !exists || ::fchmod(fd, info.st_mode & 07777) == 0;
    for (std::size_t done = 0; written && done < bytes.size();) {
      // Partial writes advance done and the loop resumes from there; EINTR retries.
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EINTR) {
        written = false;
      }
    }
    // The descriptor is always closed, and a failing close also counts as a failed write.
    written = ::close(fd) == 0 && written;
    if (written && before_rename) before_rename();
    // rename within one folder swaps the file in one step; on any failure the temporary file is
    // removed, so nothing is left behind.
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
      ::unlink(temporary.c_str());
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

#endif  // _WIN32

std::vector<std::string> ListHostFiles(const std::filesystem::path& folder) noexcept try {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code type_error;
    // The directory entry's type check follows links, so links to regular files are listed;
    // entries whose type cannot be read are skipped.
    if (!it->is_regular_file(type_error)) continue;
    // Copying the u8string's bytes gives UTF-8 names on every platform.
    const std::u8string name = it->path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  return names;
} catch (...) {
  return {};
}

bool CreateHostFolder(const std::filesystem::path& folder) noexcept try {
  std::error_code ec;
  // create_directories returns false when the folder already exists, so only is_directory decides
  // the result.
  std::filesystem::create_directories(folder, ec);
  return std::filesystem::is_directory(folder, ec);
} catch (...) {
  return false;
}

bool RemoveHostFile(const std::filesystem::path& path) noexcept try {
  std::error_code ec;
  // symlink_status, so a link is removed itself and its target stays.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
  // A missing entry already counts as removed.
  if (ec || !std::filesystem::exists(status)) return true;
  if (std::filesystem::is_directory(status)) return false;
  return std::filesystem::remove(path, ec) && !ec;
} catch (...) {
  return false;
}

std::optional<uint64_t> HostFileSize(const std::filesystem::path& path) noexcept try {
  std::error_code ec;
  // is_regular_file follows links, so a link to a regular file reports that file's size.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return static_cast<uint64_t>(size);
} catch (...) {
  return std::nullopt;
}

bool RenameHostFile(const std::filesystem::path& from, const std::filesystem::path& to) noexcept
    try {
  std::error_code ec;
  // A dangling link at `to` also counts as existing and blocks the rename.
  if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return false;
  if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) return false;
  std::filesystem::rename(from, to, ec);
  return !ec;
} catch (...) {
  return false;
}

}  // namespace morvane
