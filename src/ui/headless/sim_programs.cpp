#include "ui/headless/sim_programs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/host_files.h"
#include "text/numbers.h"

namespace morvane {
namespace {

// The argument after `option`, when there is one.
std::optional<std::string> ValueAfter(const std::vector<std::string>& args,
                                      std::string_view option) {
  for (std::size_t i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == option) return args[i + 1];
  }
  return std::nullopt;
}

// Where FFREPORT asks for the report ("file=NAME:level=N"), when the process was given one.
std::optional<std::string> ReportFile(const SimProcess& process) {
  for (const EnvironmentVariable& v : process.environment) {
    if (v.name != "FFREPORT" || !v.value.starts_with("file=")) continue;
    const std::string rest = v.value.substr(5);
    return rest.substr(0, rest.find(':'));
  }
  return std::nullopt;
}

// Writes the report as the recorder does: its command line, then what it complains of.
void WriteReport(SimMachine& machine, const SimProcess& process, const std::string& complaint) {
  const std::optional<std::string> name = ReportFile(process);
  if (!name) return;
  const std::optional<std::filesystem::path> path = machine.HostPath(*name);
  const std::optional<std::string> utf8 = machine.encoding().Convert(
      "GBK", "UTF-8", "Command line:\n" + process.command_line + "\n" + complaint + "\n");
  if (path && utf8) WriteHostFileAtomically(*path, *utf8);
}

// A run that copies a file's streams into a normal MP4 ("-i FILE ... -movflags +faststart
// OUTPUT"): the output gets
// the input's bytes and the run ends 200 ms later, with 0, or with 1 when the input is missing or
// the output's drive has less room than it needs (a cut-short output is left behind).
void CopyStreams(SimMachine& machine, const SimProcess& process, const std::string& input,
                 const std::string& output) {
  const std::optional<std::filesystem::path> from = machine.HostPath(input);
  const std::optional<std::filesystem::path> to = machine.HostPath(output);
  const std::optional<std::string> bytes = from ? ReadHostFile(*from) : std::nullopt;
  if (!bytes || !to) {
    machine.ExitLater(process.pid, 200, 1);
    return;
  }
  const std::optional<uint64_t> room = machine.FreeSpace(machine.Absolute(output));
  if (room && *room < bytes->size()) {
    WriteHostFileAtomically(*to, bytes->substr(0, static_cast<std::size_t>(*room)));
    machine.ExitLater(process.pid, 200, 1);
    return;
  }
  WriteHostFileAtomically(*to, *bytes);
  machine.ExitLater(process.pid, 200, 0);
}

}  // namespace

SimProgram SimulatedRecorder() {
  return [](SimMachine& machine, const SimProcess& process, const std::vector<std::string>& args) {
    if (args.size() < 2) return;
    if (ValueAfter(args, "-movflags") == "+faststart") {
      CopyStreams(machine, process, ValueAfter(args, "-i").value_or(""), args.back());
      return;
    }
    std::optional<std::filesystem::path> output = machine.HostPath(args.back());
    std::error_code ec;
    if (!output || !std::filesystem::is_directory(output->parent_path(), ec)) {
      WriteReport(machine, process, args.back() + ": No such file or directory");
      machine.ExitLater(process.pid, 100);
      return;
    }
    WriteReport(machine, process, "");
    if (std::filesystem::exists(*output, ec)) return;
    WriteHostFileAtomically(*output, "simulated recording\n");
    if (std::optional<std::string> limit = ValueAfter(args, "-t")) {
      const double seconds = std::max(TextToNumber(*limit), 0.0);
      machine.ExitLater(process.pid, static_cast<int64_t>(seconds * 1000));
    }
  };
}

SimProgram SimulatedPreviewer(int window_delay_ms) {
  return [window_delay_ms](SimMachine& machine, const SimProcess& process,
                           const std::vector<std::string>& args) {
    if (std::optional<std::string> title = ValueAfter(args, "-window_title")) {
      machine.OpenWindowLater(process.pid, window_delay_ms, *title);
    }
  };
}

void RegisterSimulatedPrograms(SimPlatform& sim, int preview_window_delay_ms) {
  sim.RegisterProgram("ffmpeg.exe", SimulatedRecorder());
  sim.RegisterProgram("ffplay.exe", SimulatedPreviewer(preview_window_delay_ms));
}

}  // namespace morvane
