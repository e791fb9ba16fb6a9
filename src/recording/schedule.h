// The scheduled start: a recording that starts by itself at a set second.
#pragma once

namespace morvane {

struct Context;

// Starts the schedule timer unless it runs already; a start is the moment from which passed-over
// scheduled seconds are caught up.
void ArmSchedule(Context& ctx);

void OnScheduleBoxClicked(Context& ctx);
void OnScheduleTimeKeyReleased(Context& ctx, int key_code);
void OnScheduleTimerTick(Context& ctx);

}  // namespace morvane
