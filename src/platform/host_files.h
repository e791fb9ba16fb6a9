// Real files on the host file system, under host paths (UTF-8 on POSIX). The platforms without a
// native file search of their own build their Files service on these.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The file-search pattern rule: "*" matches any run of characters, "?" exactly one, other
// characters compare without regard to ASCII case. Works on UTF-8 names, a character at a time.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// True when an entry (file, folder or link) by that name exists; "*" and "?" in the last
// component match as wildcards against the entries of its folder.
bool HostEntryExists(const std::filesystem::path& path) noexcept;

// The whole file, or nullopt when it is missing or cannot be read as a regular file: a folder, a
// FIFO (never waited on), a device such as /dev/zero, or more than memory holds.
std::optional<std::string> ReadHostFile(const std::filesystem::path& path) noexcept;

// Writes a temporary file beside `path` and renames it over the old one, so that an interrupted
// write leaves the previous content whole. A symbolic link is written through: the temporary file
// goes beside the file it leads to and replaces that, and the link stays. A target that exists but
// is no regular file is left alone and the write fails. The file keeps its permission bits.
// `before_rename`, when given, runs once the temporary file is complete (tests stop the process
// there).
// The names of the regular files in `folder` (links to regular files included), in UTF-8; empty
// when it cannot be read.
std::vector<std::string> ListHostFiles(const std::filesystem::path& folder) noexcept;
// Creates the folder and its parents; true when it is a folder afterwards.
bool CreateHostFolder(const std::filesystem::path& folder) noexcept;
// Removes a file (not a folder); true when nothing is left by that name.
bool RemoveHostFile(const std::filesystem::path& path) noexcept;
// The size of a regular file (through links); nullopt for anything else.
std::optional<uint64_t> HostFileSize(const std::filesystem::path& path) noexcept;
// Renames without replacing: false when `to` exists or the rename fails.
bool RenameHostFile(const std::filesystem::path& from, const std::filesystem::path& to) noexcept;

bool WriteHostFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                             const std::function<void()>& before_rename = {}) noexcept;

}  // namespace morvane
