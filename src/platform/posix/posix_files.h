// Files on a POSIX system: core paths translated to host paths, the file search by HostEntryExists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/encoding.h"
#include "platform/files.h"

namespace morvane {

class PosixFiles final : public Files {
 public:
  explicit PosixFiles(Encoding& encoding) : encoding_(encoding) {}

  char Separator() const override { return '/'; }
  // "~" and "~/..." with $HOME in front; another user's "~name" stays as typed.
  std::string UserPath(std::string_view typed) override;
  bool Exists(std::string_view path) noexcept override;
  std::optional<std::string> ReadFile(std::string_view path) noexcept override;
  bool WriteFile(std::string_view path, std::string_view bytes) noexcept override;
  // The process's working directory in core form; empty when it has no GBK form.
  std::string CurrentDirectory() noexcept override;
  bool SetCurrentDirectory(std::string_view path) noexcept override;
  // statvfs: the blocks free to unprivileged users; nullopt for a file system that reports no
  // blocks at all (some network and virtual file systems).
  std::optional<uint64_t> FreeSpace(std::string_view folder) noexcept override;
  bool CreateFolder(std::string_view path) noexcept override;
  std::vector<std::string> ListFiles(std::string_view folder) noexcept override;
  bool RemoveFile(std::string_view path) noexcept override;
  bool RenameFile(std::string_view from, std::string_view to) noexcept override;
  std::optional<uint64_t> FileSize(std::string_view path) noexcept override;

 private:
  Encoding& encoding_;
};

}  // namespace morvane
