/*
 * Holds the platform by reference, builds the window model from the platform's clock and screen
 * area, and joins paths with the platform's separator.
 */
#include "model/context.h"

#include <utility>

#include "text/path_text.h"

namespace morvane {

Context::Context(Platform& platform_in, std::string run_directory)
    : platform(platform_in),
      window(platform_in.clock, platform_in.windows.ScreenArea()),
      RunDirectory(std::move(run_directory)) {}

std::string PathIn(const Context& ctx, std::string_view folder, std::string_view name) {
  return JoinPath(folder, name, ctx.platform.files.Separator());
}

}  // namespace morvane
