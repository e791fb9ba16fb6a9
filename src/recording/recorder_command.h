// The recorder's command line, composed from the window's recording options.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

struct Context;

// The argument text for one recorder start; the full command line is RecorderPath (quoted when it
// has blanks) followed by it. The duration fragment is composed afresh from the window.
std::string ComposeRecorderArguments(Context& ctx, std::string_view output_path);
// Sets DurationArg from the limit-duration box and the minutes box.
void ComposeDurationArg(Context& ctx);
// Sets DeinterlaceArg from the de-interlace box and the field order.
void ComposeDeinterlaceArg(Context& ctx);

// A device list item, which carries its name in double quotes, as one argument: the name is
// quoted again so that a quote inside it cannot end the argument. An item without enclosing
// quotes is quoted only when it needs it.
std::string QuoteDeviceName(std::string_view item);

// The source radio buttons' handlers: each shows its own source's controls and hides the other's.
void OnDeviceSourceClicked(Context& ctx);
void OnPullSourceClicked(Context& ctx);
void OnVideoDeviceSelected(Context& ctx);
void OnBitrateModeSelected(Context& ctx);

}  // namespace morvane
