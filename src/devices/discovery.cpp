#include "devices/discovery.h"

#include <optional>
#include <string>

#include "model/context.h"
#include "model/messages.h"
#include "model/run_log.h"
#include "text/gbk_text.h"
#include "text/text_between.h"

namespace morvane {

namespace {

// The recorder's request for its DirectShow devices; the interpreter finds "ffmpeg" in the
// current directory, then along the search path. Two blanks before "-i" are part of the command.
constexpr std::string_view kListDevicesCommand = "ffmpeg -list_devices true -f dshow  -i dummy";

// Names that hold one of these words are audio devices; letters compare exactly.
bool IsAudioDevice(std::string_view entry) {
  return FindText(entry, "Audio") != -1 || FindText(entry, "Sound") != -1;
}

// The devices the system named, a log line and a list item each, under their own names.
void AddSystemDevices(Context& ctx) {
  for (const CaptureDevice& device : ctx.Devices) {
    AppendToLog(ctx, "\r\n" + device.name);
    ctx.window.AddItem(device.audio ? Ctl::组合框2音频设备 : Ctl::组合框1视频设备, device.name, 0);
  }
}

}  // namespace

void DiscoverCaptureDevices(Context& ctx) {
  if (ctx.platform.devices.Native()) {
    // The system names its devices itself: the lists show its names, unquoted.
    ctx.Devices = ctx.platform.devices.List();
    AppendToLog(ctx, std::string(msg::kDevicesFoundBefore) + std::to_string(ctx.Devices.size()) +
                         std::string(msg::kDevicesFoundAfter));
    AddSystemDevices(ctx);
    return;
  }
  const std::string output = ctx.platform.processes.CaptureConsoleOutput(kListDevicesCommand);

  // A listing that is not valid UTF-8, or holds a character GBK lacks, is dropped whole.
  std::string listing =
      ctx.platform.encoding.Convert("UTF-8", "GBK", output).value_or(std::string());
  if (const std::size_t zero = listing.find('\0'); zero != std::string::npos) listing.resize(zero);

  // Whatever follows the first "]" at or after byte 1000 up to the next quote decides which
  // lines are device lines: every "]" followed by that same text and a quote starts an entry.
  const std::string name = TextBetween(listing, "]", "\"", 1000, false);
  const std::string start_marker = "]" + name + "\"";

  std::vector<std::string> devices;
  // Long listings keep the window responsive while they are cut apart.
  const auto let_messages_through = [&] {
    for (int i = 0; i < 3; ++i) ctx.platform.events.ProcessEvents();
  };
  const int count = AllTextsBetween(listing, start_marker, "\"", devices,
                                    {.ignore_case = false,
                                     .max_length = 0,
                                     .prefix = "\"",
                                     .suffix = "",
                                     .with_left_marker = false,
                                     .with_right_marker = true,
                                     .start = 0},
                                    let_messages_through);

  // What the system offers beside the recorder's devices (the Windows desktop) follows them.
  ctx.Devices = ctx.platform.devices.List();
  AppendToLog(ctx, std::string(msg::kDevicesFoundBefore) +
                       std::to_string(count + static_cast<int>(ctx.Devices.size())) +
                       std::string(msg::kDevicesFoundAfter));
  for (const std::string& device : devices) {
    AppendToLog(ctx, "\r\n" + device);
    ctx.window.AddItem(IsAudioDevice(device) ? Ctl::组合框2音频设备 : Ctl::组合框1视频设备, device,
                       0);
  }
  AddSystemDevices(ctx);
}

}  // namespace morvane
