// Console output capture on POSIX systems: a program or a shell command run with its output read
// through a pipe.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The most a capture keeps: far above any real device listing, small enough to hold at once.
inline constexpr std::size_t kCaptureLimit = std::size_t{4} << 20;

// Runs `/bin/sh -c command_utf8` in a process group of its own, with standard output and standard
// error into one pipe and standard input from /dev/null, and returns what it wrote, in arrival
// order, up to the first zero byte; empty when nothing could be started or nothing arrived.
//
// Returns once the shell has ended and the pipe holds nothing more, waiting on both without
// polling passes. When the shell is still running after `bound`, or once `limit` bytes have
// arrived, the capture stops and returns what had arrived by then. Either way the shell's whole
// process group is killed before it is reaped, so nothing it started (a command cut short, a
// process left in the background) outlives the call.
//
// `interrupt` can end a capture early, as the bound does: whenever its descriptor is readable the
// capture asks it, and stops once the answer is true (a signal that ends the process, for one).
struct CaptureInterrupt {
  int fd = -1;
  // Empties the descriptor and tells whether the capture is to stop.
  std::function<bool()> asked;
};

std::string CaptureConsoleOutputPosix(std::string_view command_utf8,
                                      std::chrono::milliseconds bound = std::chrono::seconds(15),
                                      std::size_t limit = kCaptureLimit,
                                      const CaptureInterrupt& interrupt = {});

// The same for the program at the path `argv[0]`, started with `argv` and no shell in between;
// nullopt, with nothing left running, when it could not be started (no such file, no right to
// run it, no format the system runs).
std::optional<std::string> CaptureProgramOutput(
    std::vector<std::string> argv, std::chrono::milliseconds bound = std::chrono::seconds(15),
    std::size_t limit = kCaptureLimit, const CaptureInterrupt& interrupt = {});

}  // namespace morvane
