// Capture-device discovery: the recorder's DirectShow listing turned into the two device lists.
#pragma once

namespace morvane {

struct Context;

// Asks the recorder for its capture devices, logs them and adds each to the video or audio list.
// The lists are not cleared first.
void DiscoverCaptureDevices(Context& ctx);

}  // namespace morvane
