/*
 * Forwards run-log text, its colour and the caption to the window model; a numbered entry is
 * assembled from line breaks, the log counter, a dot, the current date-time and the body.
 */
#include "model/run_log.h"

#include <string>

#include "model/context.h"
#include "text/date_time.h"
#include "text/numbers.h"

namespace morvane {

void AppendToLog(Context& ctx, std::string_view text) {
  ctx.window.AppendText(Ctl::编辑框1日志, text);
}

void AppendLogEntry(Context& ctx, std::string_view body, EntryForm form) {
  // kSameNumber leaves the counter as already raised, so related lines share one number.
  if (form.new_number) ++ctx.LogCounter;
  std::string entry;
  for (int i = 0; i < form.breaks; ++i) entry += "\r\n";
  entry += FormatInt(ctx.LogCounter);
  entry += '.';
  entry += DateTimeToText(CurrentDateTime(ctx.platform.clock));
  entry += body;
  AppendToLog(ctx, entry);
}

void SetLogColour(Context& ctx, Rgb colour) { ctx.window.SetTextColour(Ctl::编辑框1日志, colour); }

void SetCaption(Context& ctx, std::string_view caption) {
  ctx.window.SetCaption(std::string(caption));
}

}  // namespace morvane
