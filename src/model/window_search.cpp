#include "model/window_search.h"

#include "model/context.h"
#include "text/gbk_text.h"

namespace morvane {

WindowHandle FindWindowByTitlePart(Context& ctx) {
  WindowHandle found = kNoWindow;
  for (WindowHandle window : ctx.platform.windows.ListVisibleWindows()) {
    const std::string title = ctx.platform.windows.GetWindowTitle(window);
    if (!title.empty() && FindText(title, ctx.SearchTitle) != -1) found = window;
  }
  return found;
}

}  // namespace morvane
