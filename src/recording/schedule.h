// The scheduled start: a recording that starts by itself at a set second.
#pragma once

namespace morvane {

struct App;

// Starts the schedule timer unless it runs already; a start is the moment from which passed-over
// scheduled seconds are caught up.
void ArmSchedule(App& app);

void OnScheduleBoxClicked(App& app);
void OnScheduleTimeKeyReleased(App& app, int key_code);
void OnScheduleTimerTick(App& app);

}  // namespace morvane
