#include "recording/schedule.h"

#include "model/context.h"
#include "model/messages.h"
#include "model/run_log.h"
#include "recording/recording_control.h"
#include "text/date_time.h"

namespace morvane {

namespace {
constexpr int kEnterKey = 13;
}  // namespace

void ArmSchedule(Context& ctx) {
  WindowModel& w = ctx.window;
  if (w.Period(Ctl::时钟1定时录制) > 0) return;
  ctx.ScheduleCheckedUpTo = CurrentDateTime(ctx.platform.clock).Clamped();
  w.SetPeriod(Ctl::时钟1定时录制, 1000);
}

void OnScheduleBoxClicked(Context& ctx) {
  WindowModel& w = ctx.window;
  if (w.Checked(Ctl::选择框_定时录制)) {
    ArmSchedule(ctx);
  } else {
    w.SetPeriod(Ctl::时钟1定时录制, 0);
    SetCaption(ctx, msg::kCaptionIdle);
  }
}

void OnScheduleTimeKeyReleased(Context& ctx, int key_code) {
  // Enter hands the focus to the window, so the box shows its time in the one text form.
  if (key_code == kEnterKey) ctx.window.FocusWindow();
}

void OnScheduleTimerTick(Context& ctx) {
  WindowModel& w = ctx.window;
  SetCaption(ctx, DateTimeToText(CurrentDateTime(ctx.platform.clock)));
  const DateTime scheduled = TextToDateTime(w.Text(Ctl::编辑框定时录制)).Clamped();
  const DateTime now = CurrentDateTime(ctx.platform.clock).Clamped();
  // Ticks drift against the clock's seconds and a busy thread skips some, so a second that fell
  // between the last look and this one counts as met.
  const DateTime since = ctx.ScheduleCheckedUpTo;
  ctx.ScheduleCheckedUpTo = now;
  if (scheduled != now && !(since < scheduled && scheduled <= now)) return;

  w.SetPeriod(Ctl::时钟1定时录制, 0);
  // One recorder per window: a recording that runs already keeps the file it writes, and the
  // schedule counts as fired.
  if (Recording(ctx)) {
    AppendToLog(ctx, msg::kScheduleSkipped);
    SetCaption(ctx, msg::kCaptionScheduleSkipped);
    return;
  }
  AppendToLog(ctx, msg::kScheduleFired);
  StartRecording(ctx);
  SetCaption(ctx, msg::kCaptionScheduleRunning);
}

}  // namespace morvane
