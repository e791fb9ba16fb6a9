/*
 * Builds the Windows platform from the system clock and encoding and hands every service to the
 * Platform aggregate. It also finds the running executable's folder, growing the buffer until the
 * module name fits.
 */
#include "platform/win32/win32_platform.h"

#include <vector>

#include "platform/win32/win32_api.h"
#include "text/gbk_text.h"

namespace morvane {

// clock_ and encoding_ are declared before platform_, so the references it takes to them point at
// built objects.
Win32Platform::Win32Platform()
    : clock_(MakeSystemClock()),
      encoding_(MakeSystemEncoding()),
      profiles_(files_),
      platform_{*clock_,  *encoding_, files_,    processes_, windows_,
                dialogs_, events_,    profiles_, devices_} {}

std::string Win32Platform::ExecutableFolder() {
  std::vector<char> path(MAX_PATH, '\0');
  while (true) {
    const DWORD length =
        ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // The module name fits only when its length is below the buffer size.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // cut short: try again with more room
  }
  const std::string_view full(path.data(), path.size());
  const int last_backslash = FindLastText(full, "\\");
  // A backslash position of zero or less gives an empty string.
  return last_backslash > 0 ? std::string(full.substr(0, last_backslash - 1)) : std::string();
}

}  // namespace morvane
