/*
 * Searches the visible top-level windows for one whose title contains a given text and that is
 * shown for one of the given processes. Each match replaces the previous one, so the last match is
 * returned. The search text stays in ctx.SearchTitle.
 */
#include "model/window_search.h"

#include <algorithm>
#include <string>

#include "model/context.h"
#include "text/gbk_text.h"

namespace morvane {

WindowHandle FindWindowByTitlePart(Context& ctx, std::string_view title,
                                   std::span<const ProcessId> owners) {
  // Stored before the loop, so the text looked for stays recorded even when no window matches.
  ctx.SearchTitle = std::string(title);
  Windows& windows = ctx.platform.windows;
  WindowHandle found = kNoWindow;
  for (WindowHandle window : windows.ListVisibleWindows()) {
    const std::string text = windows.GetWindowTitle(window);
    if (text.empty() || FindText(text, ctx.SearchTitle) == -1) continue;
    if (std::any_of(owners.begin(), owners.end(),
                    [&](ProcessId owner) { return windows.ShownFor(window, owner); })) {
      // No break here: a later match overwrites an earlier one, which is why the last window in
      // enumeration order is returned.
      found = window;
    }
  }
  return found;
}

}  // namespace morvane
