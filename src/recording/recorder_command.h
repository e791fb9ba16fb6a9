// The recorder's command line, composed from the window's recording options.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

struct App;

// The argument text for one recorder start; the full command line is RecorderPath (quoted when it
// has blanks) followed by it. The duration fragment is composed afresh from the window.
std::string ComposeRecorderArguments(App& app, std::string_view output_path);
// Sets DurationArg from the limit-duration box and the minutes box.
void ComposeDurationArg(App& app);
// Sets DeinterlaceArg from the de-interlace box and the field order.
void ComposeDeinterlaceArg(App& app);

// A device list item, which carries its name in double quotes, as one argument: the name is
// quoted again so that a quote inside it cannot end the argument. An item without enclosing
// quotes is quoted only when it needs it.
std::string QuoteDeviceName(std::string_view item);

void OnVideoDeviceSelected(App& app);
void OnBitrateModeSelected(App& app);

}  // namespace morvane
