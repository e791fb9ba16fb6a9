#include "recording/recorder_report.h"

#include <algorithm>
#include <vector>

#include "model/context.h"
#include "platform/encoding.h"
#include "text/date_time.h"

namespace morvane {
namespace {

constexpr std::string_view kPrefix = "ffmpeg-";
constexpr std::string_view kSuffix = ".log";
// The longest line kept for the log; the recorder's complaints are much shorter.
constexpr std::size_t kLongestLine = 300;

bool IsReportName(std::string_view name) {
  return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix);
}

// UTF-8 to GBK a character at a time, dropping what has no GBK form.
std::string ToGbk(Context& ctx, std::string_view utf8) {
  if (std::optional<std::string> whole = Utf8ToGbk(ctx.platform.encoding, utf8)) return *whole;
  std::string gbk;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (std::optional<std::string> one = Utf8ToGbk(ctx.platform.encoding, utf8.substr(i, length))) {
      gbk += *one;
    }
    i += length;
  }
  return gbk;
}

}  // namespace

std::optional<EnvironmentVariable> PrepareRecorderReport(Context& ctx) {
  Files& files = ctx.platform.files;
  const std::string folder(kReportFolder);
  ctx.RecorderReport.clear();
  if (!files.CreateFolder(folder)) return std::nullopt;

  // The names carry the start's date and time, so their order is the starts' order.
  std::vector<std::string> reports = files.ListFiles(folder);
  std::erase_if(reports, [](const std::string& name) { return !IsReportName(name); });
  std::sort(reports.begin(), reports.end());
  const std::size_t keep = kKeptReports - 1;
  for (std::size_t i = 0; i + keep < reports.size(); ++i) {
    files.RemoveFile(PathIn(ctx, folder, reports[i]));
  }

  const std::string name = std::string(kPrefix) +
                           FileStamp(ctx.platform.clock.LocalNow(), ctx.LogCounter) +
                           std::string(kSuffix);
  ctx.RecorderReport = PathIn(ctx, folder, name);
  // The recorder reads "/" in its report's name on every system; warnings and errors only.
  return EnvironmentVariable{"FFREPORT", "file=" + folder + "/" + name + ":level=24"};
}

std::string LastReportedLine(Context& ctx, std::string_view report) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < report.size();) {
    std::size_t end = report.find('\n', start);
    if (end == std::string_view::npos) end = report.size();
    std::string_view line = report.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  // The report opens with the command line; what follows is the recorder's own.
  std::size_t first = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "Command line:") first = i + 2;
  }
  for (std::size_t i = lines.size(); i > first; --i) {
    const std::string_view line = lines[i - 1];
    if (line.empty()) continue;
    // Cut at a character's start: a UTF-8 continuation byte is 10xxxxxx.
    std::size_t length = std::min(line.size(), kLongestLine);
    while (length < line.size() && length > 0 &&
           (static_cast<unsigned char>(line[length]) & 0xC0) == 0x80) {
      --length;
    }
    return ToGbk(ctx, line.substr(0, length));
  }
  return {};
}

}  // namespace morvane
