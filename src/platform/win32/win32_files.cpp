/*
 * Implements file access on Windows through the ANSI Win32 calls, passing each GBK path on
 * unchanged. Reads return whole files or nothing. Writes go to a temporary file in the target's
 * folder that is then moved over the target, so a failed write leaves the old file as it was.
 * Folder creation works up through the parents recursively. A removal of something already missing
 * counts as success.
 */
#include <algorithm>
#include <limits>

#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_platform.h"
#include "text/gbk_text.h"
#include "text/path_text.h"

namespace morvane {

namespace {

// Writes in chunks of at most half the DWORD range, about 2 GiB, until every byte is out. A call
// that writes zero bytes counts as failure, so the loop cannot spin forever.
bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(
        std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max() / 2));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool Win32Files::Exists(std::string_view path) {
  WIN32_FIND_DATAA found{};
  // A found entry, file or folder alike, makes the path exist.
  ScopedFindHandle search(::FindFirstFileA(std::string(path).c_str(), &found));
  return search.valid();
}

std::optional<std::string> Win32Files::ReadFile(std::string_view path) {
  // The share flags let other programs read, write or delete the file while it is read.
  ScopedHandle file(::CreateFileA(std::string(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  while (true) {
    DWORD read = 0;
    // A failed read part-way gives nullopt, not the bytes read so far.
    if (!::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr)) return std::nullopt;
    if (read == 0) break;
    bytes.append(chunk, read);
  }
  return bytes;
}

bool Win32Files::WriteFile(std::string_view path, std::string_view bytes) {
  const std::string target(path);
  // A read-only file stays as it is, as it would for a write in place; moving a file over it
  // would replace it on some systems.
  const DWORD attributes = ::GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  char temporary[MAX_PATH + 1] = {};
  // Creates an empty file of a name that was free, so no other writer can pick the same one.
  if (::GetTempFileNameA(FolderOf(path).c_str(), "mrv", 0, temporary) == 0) return false;
  bool written = false;
  {
    // CREATE_ALWAYS truncates the placeholder and opens it unshared. The inner scope closes the
    // handle before the move.
    ScopedHandle file(::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    written = file && WriteAll(file.get(), bytes);
  }
  // When the write or the move fails, the temporary file is deleted and the target is left
  // untouched.
  if (written && ::MoveFileExA(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  ::DeleteFileA(temporary);
  return false;
}

std::string Win32Files::CurrentDirectory() {
  // With no buffer the call returns the size needed, terminator included.
  const DWORD needed = ::GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return {};
  std::string folder(needed, '\0');
  const DWORD length = ::GetCurrentDirectoryA(needed, folder.data());
  // A length not below the size needed means the directory changed between the two calls; an empty
  // string is returned then.
  if (length == 0 || length >= needed) return {};
  folder.resize(length);
  return folder;
}

bool Win32Files::SetCurrentDirectory(std::string_view path) {
  return ::SetCurrentDirectoryA(std::string(path).c_str()) != FALSE;
}

std::optional<uint64_t> Win32Files::FreeSpace(std::string_view folder) {
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  // An empty folder means the current directory.
  const std::string where = folder.empty() ? std::string(".") : std::string(folder);
  if (!::GetDiskFreeSpaceExA(where.c_str(), &available, &total, nullptr) || total.QuadPart == 0) {
    return std::nullopt;
  }
  return available.QuadPart;
}

bool Win32Files::CreateFolder(std::string_view path) {
  if (path.empty()) return false;
  const std::string folder(path);
  const DWORD attributes = ::GetFileAttributesA(folder.c_str());
  // When the path already exists, the result is true only if it is a folder; a file of that name
  // gives false.
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // The parents first; a drive or a root needs no creating.
  const std::string parent = FolderOf(folder);
  // The recursion stops at a parent of three characters or fewer, such as a drive root, at "." or
  // when FolderOf gives back the same path. Its result is ignored; the CreateDirectoryA below
  // reports any failure.
  if (parent != "." && parent != folder && parent.size() > 3) CreateFolder(parent);
  // A folder another program created in the meantime still counts as created.
  return ::CreateDirectoryA(folder.c_str(), nullptr) != FALSE ||
         ::GetLastError() == ERROR_ALREADY_EXISTS;
}

std::vector<std::string> Win32Files::ListFiles(std::string_view folder) {
  std::vector<std::string> names;
  // An empty folder lists the current directory through ".\*".
  const std::string pattern = (folder.empty() ? std::string(".") : std::string(folder)) + "\\*";
  WIN32_FIND_DATAA found{};
  ScopedFindHandle search(::FindFirstFileA(pattern.c_str(), &found));
  if (!search) return names;
  do {
    // Folders are skipped, "." and ".." among them.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      names.emplace_back(found.cFileName);
  } while (::FindNextFileA(search.get(), &found));
  return names;
}

bool Win32Files::RemoveFile(std::string_view path) {
  const std::string file(path);
  if (::DeleteFileA(file.c_str())) return true;
  const DWORD error = ::GetLastError();
  // A file that is already gone counts as removed.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool Win32Files::RenameFile(std::string_view from, std::string_view to) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target makes it fail.
  return ::MoveFileExA(std::string(from).c_str(), std::string(to).c_str(), 0) != FALSE;
}

std::optional<uint64_t> Win32Files::FileSize(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(std::string(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  // The two 32-bit halves make the 64-bit size.
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace morvane
