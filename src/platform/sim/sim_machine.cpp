/*
 * Implements the simulated machine that the simulated services share. Paths are made absolute and
 * then mapped to host paths, either under the run folder's real root or under ".drives" and a
 * drive letter. Processes, windows, program behaviours, free space and claimed names are kept in
 * plain vectors. A program's delayed exits and window openings are queued as happenings, and
 * RunUntil plays them in time order alongside timer ticks.
 */
#include "platform/sim/sim_machine.h"

#include <algorithm>
#include <utility>

#include "platform/encoding.h"
#include "text/gbk_text.h"
#include "text/path_text.h"

namespace morvane {
namespace {

// The components of an absolute path "X:\a\b", with "." and ".." resolved.
std::vector<std::string> Components(std::string_view absolute) {
  // Splits on backslashes and skips empty and "." parts. A ".." never pops the drive, so
  // "D:\a\..\..\b" gives {"D:", "b"}.
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= absolute.size()) {
    std::size_t end = absolute.find('\\', i);
    if (end == std::string_view::npos) end = absolute.size();
    std::string_view part = absolute.substr(i, end - i);
    if (part == "..") {
      if (parts.size() > 1) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = end + 1;
  }
  return parts;
}

}  // namespace

SimMachine::SimMachine(SimOptions options, Encoding& encoding)
    : options_(std::move(options)),
      encoding_(encoding),
      clock_base_seconds_(DateTime::FromFields(options_.start_time).seconds()),
      current_directory_(options_.run_directory) {}

DateFields SimMachine::LocalNow() const {
  // Whole seconds passed since the last rebase, truncated: 2999 ms since clock_base_ms_ adds 2
  // seconds.
  const int64_t elapsed = (now_ms_ - clock_base_ms_) / 1000;
  return DateTime::FromSeconds(clock_base_seconds_ + elapsed).ToFields();
}

void SimMachine::SetLocalTime(const DateFields& fields) {
  // Rebases the clock, so LocalNow counts on from `fields` while now_ms keeps running.
  clock_base_seconds_ = DateTime::FromFields(fields).seconds();
  clock_base_ms_ = now_ms_;
}

std::string SimMachine::Absolute(std::string_view path) const {
  std::string p(path);
  std::replace(p.begin(), p.end(), '/', '\\');
  if (HasDriveLetter(p)) {
    // "D:x" becomes "D:\x", and a drive path that already has its backslash is kept as it is.
    return p.size() > 2 && p[2] == '\\' ? p : p.substr(0, 2) + "\\" + p.substr(2);
  }
  // A rooted path without a drive takes the current directory's first two bytes, its drive.
  if (!p.empty() && p[0] == '\\') return current_directory_.substr(0, 2) + p;
  return current_directory_ + "\\" + p;
}

std::optional<std::filesystem::path> SimMachine::HostPath(std::string_view path) const {
  const std::vector<std::string> parts = Components(Absolute(path));
  if (parts.empty() || !HasDriveLetter(parts[0])) return std::nullopt;
  const std::vector<std::string> home = Components(options_.run_directory);
  std::size_t skip = 0;
  std::filesystem::path host = options_.root;
  // The comparison works on resolved components without ASCII case, so "d:\capture\x" still maps
  // under root.
  if (parts.size() >= home.size() &&
      std::equal(home.begin(), home.end(), parts.begin(), SameTextIgnoringCase)) {
    skip = home.size();
  } else {
    host /= ".drives";
    // Clears bit 0x20, which turns an ASCII lowercase drive letter into upper case, so "c:" and
    // "C:" share one folder.
    host /= std::string(1, static_cast<char>(parts[0][0] & ~0x20));
    skip = 1;
  }
  for (std::size_t i = skip; i < parts.size(); ++i) {
    std::optional<std::string> utf8 = GbkToUtf8(encoding_, parts[i]);
    if (!utf8) return std::nullopt;
    host /= std::u8string(utf8->begin(), utf8->end());  // UTF-8 on every host, Windows too
  }
  return host;
}

void SimMachine::RegisterProgram(std::string exe_name, SimProgram behaviour) {
  programs_.emplace_back(std::move(exe_name), std::move(behaviour));
}

const SimProgram* SimMachine::ProgramFor(std::string_view exe_name) const {
  // The newest registration of a name counts; names match without ASCII case, as Windows does.
  for (auto it = programs_.rbegin(); it != programs_.rend(); ++it) {
    if (SameTextIgnoringCase(it->first, exe_name)) return &it->second;
  }
  return nullptr;
}

namespace {
// What a drive without a set free space has: far more than any recording needs.
constexpr uint64_t kPlentyOfSpace = uint64_t{100} << 30;
char DriveLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

void SimMachine::SetFreeSpace(char drive, std::optional<uint64_t> bytes) {
  drive = DriveLetter(drive);
  // Erases before adding, so each drive has at most one entry. A stored nullopt is kept and
  // reported as nullopt by FreeSpace.
  std::erase_if(free_space_, [&](const auto& entry) { return entry.first == drive; });
  free_space_.emplace_back(drive, bytes);
}

std::optional<uint64_t> SimMachine::FreeSpace(std::string_view absolute_path) const {
  if (absolute_path.empty()) return kPlentyOfSpace;
  // Only the first byte is read, taken as the drive letter.
  const char drive = DriveLetter(absolute_path[0]);
  for (const auto& [letter, bytes] : free_space_) {
    if (letter == drive) return bytes;
  }
  return kPlentyOfSpace;
}

bool SimMachine::ClaimName(std::string name) {
  // Names are compared exactly, with case.
  if (std::find(claimed_names_.begin(), claimed_names_.end(), name) != claimed_names_.end()) {
    return false;
  }
  claimed_names_.push_back(std::move(name));
  return true;
}

uint32_t SimMachine::NextPid() {
  const uint32_t pid = next_pid_;
  // Pids go 1000, 1004, 1008, and so on.
  next_pid_ += 4;
  return pid;
}

SimWindow* SimMachine::FindWindow(WindowHandle handle) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [&](const SimWindow& w) { return w.handle == handle; });
  return it == windows_.end() ? nullptr : &*it;
}

WindowHandle SimMachine::OpenWindow(std::string title, bool visible, Rect place, uint32_t owner) {
  const WindowHandle handle = next_window_;
  next_window_ += 0x10;
  // Inserted at the front: windows_ is kept topmost first.
  windows_.insert(windows_.begin(),
                  SimWindow{handle, std::move(title), visible, false, place, owner});
  return handle;
}

void SimMachine::EndProcess(uint32_t pid, int status) {
  // A status is recorded only when a live process was removed, so ending an unknown or already
  // ended pid records nothing. Its windows and pending happenings are dropped either way.
  if (std::erase_if(processes_, [&](const SimProcess& p) { return p.pid == pid; }) > 0) {
    ended_.emplace_back(pid, status);
  }
  std::erase_if(windows_, [&](const SimWindow& w) { return w.owner == pid; });
  std::erase_if(happenings_, [&](const Happening& h) { return h.pid == pid; });
}

int SimMachine::EndedWith(uint32_t pid) const {
  // The first record for a pid wins.
  for (const auto& [ended, status] : ended_) {
    if (ended == pid) return status;
  }
  return kExitUnknown;
}

void SimMachine::ExitLater(uint32_t pid, int64_t after_ms, int status) {
  // A negative delay is clamped, so the exit becomes due at the current time.
  happenings_.push_back(
      {now_ms_ + std::max<int64_t>(after_ms, 0), pid, Happening::What::kExit, {}, status});
}

void SimMachine::OpenWindowLater(uint32_t pid, int64_t after_ms, std::string title) {
  happenings_.push_back({now_ms_ + std::max<int64_t>(after_ms, 0), pid,
                         Happening::What::kOpenWindow, std::move(title)});
}

void SimMachine::RunUntil(int64_t until_ms, TimerSource* timers) {
  for (;;) {
    // min_element gives the first of equal times, so happenings due together run in the order they
    // were queued.
    auto next =
        std::min_element(happenings_.begin(), happenings_.end(),
                         [](const Happening& a, const Happening& b) { return a.at_ms < b.at_ms; });
    const int64_t happening_at = next == happenings_.end() ? -1 : next->at_ms;
    const int64_t tick_at = timers != nullptr ? timers->NextTimerDue() : -1;
    // On a tie with a timer tick, the happening goes first. Each step may queue new happenings or
    // timers, which is why the earliest is looked up again on every pass.
    if (happening_at >= 0 && happening_at <= until_ms && (tick_at < 0 || happening_at <= tick_at)) {
      const Happening h = *next;
      happenings_.erase(next);
      // The clock never runs backwards: a happening queued earlier than now runs at the current
      // time.
      now_ms_ = std::max(now_ms_, h.at_ms);
      if (h.what == Happening::What::kExit) {
        EndProcess(h.pid, h.status);
      } else {
        OpenWindow(h.title, true, {100, 100, 622, 350}, h.pid);
      }
    } else if (tick_at >= 0 && tick_at <= until_ms) {
      now_ms_ = std::max(now_ms_, tick_at);
      timers->FireDueTimers(now_ms_);
    } else {
      break;
    }
  }
  // When until_ms is earlier than now_ms, the clock stays where it is.
  now_ms_ = std::max(now_ms_, until_ms);
}

}  // namespace morvane
