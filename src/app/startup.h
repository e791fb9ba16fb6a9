// The window's created event (start-up) and will-be-destroyed event (shut-down).
#pragma once

namespace morvane {

struct Context;

void StartUp(Context& ctx);
void ShutDown(Context& ctx);

}  // namespace morvane
