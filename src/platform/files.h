// Files, by GBK path with backslashes, absolute or relative to the current directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class Files {
 public:
  virtual ~Files() = default;
  // The separator of folders in the paths this system shows its user, and that the tool joins
  // its own paths with: a backslash on Windows (and the simulated machine), "/" on POSIX. Both
  // are read everywhere.
  virtual char Separator() const { return '\\'; }
  // A path as the user typed it, in this system's conventions: on POSIX a leading "~" stands for
  // the home folder. Unchanged elsewhere.
  virtual std::string UserPath(std::string_view typed) { return std::string(typed); }
  // True when the system's file search finds an entry by this name: a file or a folder, with
  // "*" and "?" in the last component taken as wildcards.
  virtual bool Exists(std::string_view path) = 0;
  // The whole file, or nullopt when it cannot be read.
  virtual std::optional<std::string> ReadFile(std::string_view path) = 0;
  // Replaces the file whole: a failed write leaves the previous content as it was.
  virtual bool WriteFile(std::string_view path, std::string_view bytes) = 0;
  virtual std::string CurrentDirectory() = 0;
  virtual bool SetCurrentDirectory(std::string_view path) = 0;

  // The bytes this user may still write on the volume that holds `folder`; nullopt when the
  // system cannot tell (a share that reports no size, a folder that is not there).
  virtual std::optional<uint64_t> FreeSpace(std::string_view folder) = 0;
  // Creates the folder and its missing parents; true when it is there afterwards.
  virtual bool CreateFolder(std::string_view path) = 0;
  // The names of the plain files in `folder`, sub-folders left out, in no set order.
  virtual std::vector<std::string> ListFiles(std::string_view folder) = 0;
  // Removes a file; true when it is gone afterwards.
  virtual bool RemoveFile(std::string_view path) = 0;
  // Renames a file; false, with nothing changed, when `to` exists already or `from` does not.
  virtual bool RenameFile(std::string_view from, std::string_view to) = 0;
  // The size in bytes of a plain file; nullopt when there is none by that name.
  virtual std::optional<uint64_t> FileSize(std::string_view path) = 0;
};

}  // namespace morvane
