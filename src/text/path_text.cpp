/*
 * Splits and joins Windows-style paths held as GBK bytes; the scans step over whole characters
 * with CharLengthAt, so a trail byte never counts as a separator.
 */
#include "text/path_text.h"

#include "text/gbk_text.h"

namespace morvane {

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string JoinPath(std::string_view folder, std::string_view name, char separator) {
  std::string path(folder);
  // The separator goes in even when the folder is empty or already ends with one: folder "C:\" and
  // name "a" give "C:" followed by two backslashes and "a".
  path += separator;
  path += name;
  return path;
}

std::string FolderOf(std::string_view path) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); i += CharLengthAt(path, i)) {
    if (path[i] == '\\' || path[i] == '/') last = i;
  }
  if (last == std::string_view::npos) return ".";
  if (last == 0) return std::string(path.substr(0, 1));
  // "C:\name" keeps its backslash: "C:" alone would be the drive's current folder.
  if (last == 2 && path[1] == ':') return std::string(path.substr(0, 3));
  return std::string(path.substr(0, last));
}

std::string_view FileNameOf(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); i += CharLengthAt(path, i)) {
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  }
  // A path that ends in a separator gives an empty name.
  return path.substr(start);
}

}  // namespace morvane
