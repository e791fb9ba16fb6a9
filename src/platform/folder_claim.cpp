/*
 * Derives a fixed-length claim name from a folder path. Trailing separators are dropped, and under
 * Windows spelling letters and slashes are folded first. Then the path is hashed byte by byte.
 */
#include "platform/folder_claim.h"

#include <cstdint>
#include <cstdio>

namespace morvane {

std::string FolderClaimName(std::string_view folder, bool windows_spelling) {
  // Stops at one character, so a root such as "/" keeps its separator instead of becoming empty.
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) {
    folder.remove_suffix(1);
  }
  // FNV-1a, 64 bits.
  uint64_t hash = 14695981039346656037ull;
  for (char c : folder) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (windows_spelling && byte >= 'A' && byte <= 'Z') {
      byte = static_cast<unsigned char>(byte - 'A' + 'a');
    }
    // With folding, "C:\Data\" and "c:/data" both hash as "c:\data" and give one name.
    if (windows_spelling && byte == '/') byte = '\\';
    hash = (hash ^ byte) * 1099511628211ull;
  }
  // 16 hex digits plus the terminating zero.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("morvane-") + hex;
}

}  // namespace morvane
