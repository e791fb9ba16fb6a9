/*
 * Turns the clock's local date fields into a DateTime.
 */
#include "platform/clock.h"

namespace morvane {

DateTime CurrentDateTime(Clock& clock) { return DateTime::FromFields(clock.LocalNow()); }

}  // namespace morvane
