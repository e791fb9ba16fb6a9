#include "model/context.h"

#include <utility>

namespace morvane {

Context::Context(Platform& platform_in, std::string run_directory)
    : platform(platform_in),
      window(platform_in.clock, platform_in.windows.ScreenArea()),
      RunDirectory(std::move(run_directory)) {}

}  // namespace morvane
