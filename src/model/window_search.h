// Finding the tool's child programs again by the titles of their windows.
#pragma once

#include <span>
#include <string_view>

#include "platform/processes.h"
#include "platform/windows.h"

namespace morvane {

struct Context;

// The last visible top-level window, in the system's enumeration order, whose title contains
// `title` (bytes compared exactly) and that is shown for one of `owners`, the processes this
// window started; kNoWindow when none is. An untitled window never matches, nor one of another
// program or another copy of the tool. ctx.SearchTitle keeps the text looked for last.
WindowHandle FindWindowByTitlePart(Context& ctx, std::string_view title,
                                   std::span<const ProcessId> owners);
inline WindowHandle FindWindowByTitlePart(Context& ctx, std::string_view title, ProcessId owner) {
  return FindWindowByTitlePart(ctx, title, std::span<const ProcessId>(&owner, 1));
}

}  // namespace morvane
