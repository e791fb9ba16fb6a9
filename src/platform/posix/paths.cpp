#include "platform/posix/paths.h"

#include <algorithm>

namespace morvane {

// The separators are swapped on the UTF-8 side: there no byte of a multi-byte character can be
// 0x5C or 0x2F, while in GBK 0x5C is also a second byte of double-byte characters.

std::optional<std::string> ToHostPath(Encoding& encoding, std::string_view gbk_path) {
  std::optional<std::string> utf8 = GbkToUtf8(encoding, gbk_path);
  if (utf8) std::replace(utf8->begin(), utf8->end(), '\\', '/');
  return utf8;
}

std::optional<std::string> FromHostPath(Encoding& encoding, std::string_view host_path) {
  return Utf8ToGbk(encoding, host_path);
}

std::filesystem::path ExecutableFolder(std::string_view started_as) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (started_as.find('/') != std::string_view::npos) {
    return fs::absolute(fs::path(started_as), ec).lexically_normal().parent_path();
  }
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : self.parent_path();
}

}  // namespace morvane
