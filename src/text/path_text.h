// Windows paths as GBK text.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// True when the path starts with a drive, such as "D:".
bool HasDriveLetter(std::string_view path);
// The part behind the last backslash or slash; the whole path when it has none. A GBK second
// byte of 0x5C counts as no backslash.
std::string_view FileNameOf(std::string_view path);
// The folder part: everything before the last backslash or slash, "." when there is none; the
// root keeps its separator ("\x" gives "\", "C:\x" gives "C:\"). A GBK second byte of 0x5C
// counts as no backslash.
std::string FolderOf(std::string_view path);
// `name` in `folder`, joined by `separator`.
std::string JoinPath(std::string_view folder, std::string_view name, char separator);

}  // namespace morvane
