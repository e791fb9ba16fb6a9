// The recorder's own words: every start keeps what the recorder reports (its warnings and
// errors) in a file of its own in the run folder's "logs", the newest kKeptReports kept, so that a
// recording that ends without being asked to can say why in the recorder's words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/processes.h"

namespace morvane {

struct Context;

inline constexpr int kKeptReports = 20;
inline constexpr std::string_view kReportFolder = "logs";

// Makes room in the logs folder for one more report and names it (ctx.RecorderReport, relative
// to the tool's folder, which is the recorder's working folder); the environment variable that
// has the recorder write it. Nullopt, with no report named, when the folder cannot be made.
std::optional<EnvironmentVariable> PrepareRecorderReport(Context& ctx);

// The last line the recorder wrote into a report after its command line, in GBK without what
// has no GBK form; empty when there is none.
std::string LastReportedLine(Context& ctx, std::string_view report);

}  // namespace morvane
