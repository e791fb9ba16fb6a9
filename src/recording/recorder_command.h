// The recorder's command line, composed from the window's recording options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/context.h"

namespace morvane {

// The recording options as the window holds them when a recorder starts.
struct RecordingOptions {
  bool device_source = false;
  bool pull_source = false;
  std::string pull_url;
  std::string delay;       // seconds, as typed
  std::string video_item;  // the item at the video list's selection
  bool audio_chosen = false;
  std::string audio_item;  // the item at the audio list's selection
  // Where the system names its devices itself, the devices of those items; nullopt where the
  // recorder lists them (DirectShow).
  std::optional<CaptureDevice> video_device;
  std::optional<CaptureDevice> audio_device;
  std::string frame_rate;
  std::string bitrate;
  std::string max_rate;
  int bitrate_mode = 0;  // 0: fixed; anything else: variable
  bool limit_duration = false;
  std::string minutes;
  bool deinterlace = false;
  int32_t field_order = -1;  // the item value at the field-order list's selection
};

// Every fragment from the options. With neither source selected the source fragments of
// `previous` stay; with both, the pull-stream form wins.
RecorderFragments ComposeFragments(const RecordingOptions& options,
                                   const RecorderFragments& previous);
// The fragments in their order, `before_output`, then the output path as one argument.
std::string JoinRecorderArguments(const RecorderFragments& fragments, std::string_view output_path,
                                  std::string_view before_output = {});
// " -t " and the minutes in seconds when the duration is limited; otherwise empty.
std::string DurationFragment(bool limit_duration, std::string_view minutes);
// The de-interlace filter for the field order when ticked; otherwise one blank.
std::string DeinterlaceFragment(bool deinterlace, int32_t field_order);

// The window's recording options at this moment.
RecordingOptions ReadRecordingOptions(const Context& ctx);
// The argument text for one recorder start, with the fragments kept in the context; the full
// command line is RecorderPath (quoted when it has blanks) followed by it. The duration fragment
// is composed afresh from the window.
std::string ComposeRecorderArguments(Context& ctx, std::string_view output_path,
                                     std::string_view before_output = {});
// Sets DurationArg from the limit-duration box and the minutes box.
void ComposeDurationArg(Context& ctx);
// Sets DeinterlaceArg from the de-interlace box and the field order.
void ComposeDeinterlaceArg(Context& ctx);

// A device list item, which carries its name in double quotes, as one argument: the name is
// quoted again so that a quote inside it cannot end the argument. An item without enclosing
// quotes is quoted only when it needs it.
std::string QuoteDeviceName(std::string_view item);
// A device's input as the recorder and the previewer take it:
// "-f FORMAT [-video_size SIZE] [-framerate RATE] -i INPUT", the rate for a device paced by the
// window's frame rate.
std::string DeviceInputArgs(const CaptureDevice& device, std::string_view frame_rate);
// The system's device of that name and kind: one the system named at start-up (on Windows the
// desktop); else, where the system names its devices itself, one of the kind's usual format under
// that name (a device saved in the settings that has gone), which the recorder then reports
// missing. Nullopt for a device of the recorder's DirectShow listing.
std::optional<CaptureDevice> SystemDevice(const Context& ctx, std::string_view item, bool audio);

// The source radio buttons' handlers: each shows its own source's controls and hides the other's.
void OnDeviceSourceClicked(Context& ctx);
void OnPullSourceClicked(Context& ctx);
void OnVideoDeviceSelected(Context& ctx);
// The maximum bitrate and its arrow show exactly while the bitrate mode is variable (item 1).
void ShowMaximumRateForMode(WindowModel& w);
void OnBitrateModeSelected(Context& ctx);

}  // namespace morvane
