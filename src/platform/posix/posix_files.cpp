/*
 * Implements the core's file service with POSIX calls and the host_files helpers: each method
 * first converts the core's GBK path to a UTF-8 host path, and a path without that form fails like
 * a missing file. The noexcept methods wrap their bodies in function try blocks, so an exception
 * such as a failed allocation becomes the method's failure value. Calls that name a single entry
 * refuse an empty path, while FreeSpace and ListFiles read it as the current directory. Names
 * going back to the core are converted to GBK, and they are dropped or emptied when they have no
 * GBK form.
 */
#include "platform/posix/posix_files.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/host_files.h"
#include "platform/posix/paths.h"

namespace morvane {

// No exception leaves this service: what cannot be done (more than memory holds) fails.

bool PosixFiles::Exists(std::string_view path) noexcept try {
  // The system's search finds nothing for an empty name.
  if (path.empty()) return false;
  // A path with no UTF-8 form cannot name any host entry, so it counts as absent.
  const std::optional<std::string> host = ToHostPath(encoding_, path);
  return host && HostEntryExists(*host);
} catch (...) {
  return false;
}

std::optional<std::string> PosixFiles::ReadFile(std::string_view path) noexcept try {
  const std::optional<std::string> host = ToHostPath(encoding_, path);
  if (!host || host->empty()) return std::nullopt;
  return ReadHostFile(*host);
} catch (...) {
  return std::nullopt;
}

bool PosixFiles::WriteFile(std::string_view path, std::string_view bytes) noexcept try {
  const std::optional<std::string> host = ToHostPath(encoding_, path);
  return host && !host->empty() && WriteHostFileAtomically(*host, bytes);
} catch (...) {
  return false;
}

std::string PosixFiles::CurrentDirectory() noexcept try {
  std::vector<char> buffer(4096);
  // getcwd fails with ERANGE while the buffer is too short. The buffer then doubles (4096, 8192,
  // …) until the path fits, and any other error gives an empty string.
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return FromHostPath(encoding_, buffer.data()).value_or(std::string());
} catch (...) {
  return {};
}

bool PosixFiles::SetCurrentDirectory(std::string_view path) noexcept try {
  const std::optional<std::string> host = ToHostPath(encoding_, path);
  return host && !host->empty() && ::chdir(host->c_str()) == 0;
} catch (...) {
  return false;
}

std::optional<uint64_t> PosixFiles::FreeSpace(std::string_view folder) noexcept try {
  const std::optional<std::string> host = ToHostPath(encoding_, folder);
  if (!host) return std::nullopt;
  struct statvfs volume {};
  // An empty folder is asked about as ".".
  if (::statvfs(host->empty() ? "." : host->c_str(), &volume) != 0 || volume.f_blocks == 0) {
    return std::nullopt;
  }
  // Widened before multiplying, so 1000 blocks of 4096 bytes give 4096000 without overflowing a
  // narrower type.
  return static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
} catch (...) {
  return std::nullopt;
}

bool PosixFiles::CreateFolder(std::string_view path) noexcept try {
  const std::optional<std::string> host = ToHostPath(encoding_, path);
  return host && !host->empty() && CreateHostFolder(*host);
} catch (...) {
  return false;
}

std::vector<std::string> PosixFiles::ListFiles(std::string_view folder) noexcept try {
  const std::optional<std::string> host = ToHostPath(encoding_, folder);
  std::vector<std::string> names;
  if (!host) return names;
  for (const std::string& name : ListHostFiles(host->empty() ? "." : *host)) {
    // A name without a GBK form cannot be named by the tool, so it is not listed.
    if (std::optional<std::string> gbk = FromHostPath(encoding_, name)) names.push_back(*gbk);
  }
  return names;
} catch (...) {
  return {};
}

bool PosixFiles::RemoveFile(std::string_view path) noexcept try {
  const std::optional<std::string> host = ToHostPath(encoding_, path);
  return host && !host->empty() && RemoveHostFile(*host);
} catch (...) {
  return false;
}

bool PosixFiles::RenameFile(std::string_view from, std::string_view to) noexcept try {
  const std::optional<std::string> host_from = ToHostPath(encoding_, from);
  const std::optional<std::string> host_to = ToHostPath(encoding_, to);
  // Both ends must convert and be non-empty before anything is renamed.
  return host_from && host_to && !host_from->empty() && !host_to->empty() &&
         RenameHostFile(*host_from, *host_to);
} catch (...) {
  return false;
}

std::string PosixFiles::UserPath(std::string_view typed) {
  const char* home = std::getenv("HOME");
  // Only a "~" that stands alone or is followed by "/" or "\" expands; an unset or empty HOME
  // returns the text unchanged.
  if (home == nullptr || *home == '\0' || typed.empty() || typed[0] != '~' ||
      (typed.size() > 1 && typed[1] != '/' && typed[1] != '\\')) {
    return std::string(typed);
  }
  // The home folder in the core's form; a home without one leaves the text as typed.
  const std::optional<std::string> gbk_home = FromHostPath(encoding_, home);
  if (!gbk_home) return std::string(typed);
  std::string expanded = *gbk_home;
  while (expanded.size() > 1 && expanded.back() == '/') expanded.pop_back();
  // Trailing slashes of HOME are dropped, but a lone "/" is kept, so HOME "/home/u/" with "~/x"
  // gives "/home/u/x".
  return expanded + std::string(typed.substr(1));
}

std::optional<uint64_t> PosixFiles::FileSize(std::string_view path) noexcept try {
  const std::optional<std::string> host = ToHostPath(encoding_, path);
  if (!host || host->empty()) return std::nullopt;
  return HostFileSize(*host);
} catch (...) {
  return std::nullopt;
}

}  // namespace morvane
