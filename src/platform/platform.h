// Every platform service the core uses, by kind.
#pragma once

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/profile.h"
#include "platform/windows.h"

namespace morvane {

// Hands the core every platform service in one value. It holds references only, so each service
// object must outlive the struct.
struct Platform {
  Clock& clock;
  Encoding& encoding;
  Files& files;
  Processes& processes;
  Windows& windows;
  Dialogs& dialogs;
  EventPump& events;
  ProfileFiles& profiles;
  CaptureDevices& devices;
};

}  // namespace morvane
