// The system-wide name under which a copy of the tool claims its folder, so that a second copy
// started in the same folder can tell.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// "morvane-" and 16 hex digits of a hash of `folder` without trailing separators. With
// `windows_spelling` ASCII letters fold and "/" reads as "\", so every spelling that Windows
// reads as the one folder gives one name.
std::string FolderClaimName(std::string_view folder, bool windows_spelling);

}  // namespace morvane
