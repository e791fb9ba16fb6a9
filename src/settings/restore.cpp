#include "settings/restore.h"

#include <array>
#include <optional>
#include <utility>

#include "model/context.h"
#include "recording/recorder_command.h"
#include "recording/schedule.h"
#include "text/date_time.h"

namespace morvane {
namespace {

// Combo boxes that get this item selected when a load leaves their text empty.
constexpr std::array<std::pair<Ctl, int>, 4> kDefaultItems = {{
    {Ctl::组合框帧率, 1},     // "25"
    {Ctl::组合框选码率, 0},   // "固定码率"
    {Ctl::组合框码率值1, 2},  // "3000k"
    {Ctl::组合框码率值2, 3},  // "4000k"
}};

}  // namespace

void ApplyRestoredSettings(Context& ctx) {
  WindowModel& w = ctx.window;
  // Loading writes the radio buttons without raising their clicks, so their visibility sets are
  // applied here; with both checked the pull side, applied last, wins.
  if (w.Checked(Ctl::单选框设备)) OnDeviceSourceClicked(ctx);
  if (w.Checked(Ctl::单选框rtmp)) OnPullSourceClicked(ctx);

  ShowMaximumRateForMode(w);

  for (const auto& [combo, index] : kDefaultItems) {
    if (w.Text(combo).empty()) w.SetSelection(combo, index);
  }

  // A ticked schedule keeps a time still to come, so a restart before it does not lose it.
  DateTime scheduled = CurrentDateTime(ctx.platform.clock);
  if (w.Checked(Ctl::选择框_定时录制)) {
    const std::optional<DateTime> loaded = ParseDateTime(w.Text(Ctl::编辑框定时录制));
    if (loaded && *loaded > scheduled) scheduled = *loaded;
  }
  w.SetText(Ctl::编辑框定时录制, DateTimeToText(scheduled));
  if (w.Text(Ctl::编辑框录制时长).empty()) w.SetText(Ctl::编辑框录制时长, "60");
  if (w.Checked(Ctl::选择框_定时录制)) {
    ArmSchedule(ctx);
  } else {
    w.SetPeriod(Ctl::时钟1定时录制, 0);
  }
  ComposeDurationArg(ctx);
}

}  // namespace morvane
