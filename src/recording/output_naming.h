// Output file names: the default date-time name, the save dialog, and never overwriting.
#pragma once

#include <string>

namespace morvane {

struct Context;

// The output path for one recorder start.
std::string ChooseOutputPath(Context& ctx);

void OnSaveToClicked(Context& ctx);
void OnOutputPathChanged(Context& ctx);
void OnDefaultLabelReleased(Context& ctx);

}  // namespace morvane
