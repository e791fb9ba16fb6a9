/*
 * Constructs the POSIX services and bundles references to them into one Platform; the members are
 * initialized in declaration order.
 */
#include "platform/posix/posix_platform.h"

#include <utility>

namespace morvane {

// Members take *encoding_, *clock_ and children_ by reference, so those must stay declared above
// their users. dialogs_ is built even when the options supply other dialogs.
PosixPlatform::PosixPlatform(PosixOptions options)
    : clock_(MakeSystemClock()),
      encoding_(MakeSystemEncoding()),
      files_(*encoding_),
      processes_(*encoding_, children_, std::move(options.child_output)),
      windows_(children_, options.screen),
      dialogs_(files_),
      events_(*clock_, children_),
      profiles_(files_),
      devices_(*encoding_),
      platform_{*clock_,  *encoding_,
                files_,   processes_,
                windows_, options.file_dialogs != nullptr ? *options.file_dialogs : dialogs_,
                events_,  profiles_,
                devices_} {}

}  // namespace morvane
