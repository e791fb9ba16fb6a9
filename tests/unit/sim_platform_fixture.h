// The simulated machine in a fresh folder, with the simulated ffmpeg.exe and ffplay.exe
// registered.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/encoding.h"
#include "platform/sim/sim_platform.h"
#include "test_folder.h"
#include "ui/headless/sim_programs.h"

namespace morvane {

namespace fs = std::filesystem;

// Orders the fields from year down to second so a whole date is checked by one EXPECT_EQ against
// an array.
inline std::array<int, 6> AsArray(const DateFields& f) {
  return {f.year, f.month, f.day, f.hour, f.minute, f.second};
}

class SimPlatformTest : public testing::Test {
 protected:
  SimPlatformTest() { RegisterSimulatedPrograms(sim_); }

  static SimOptions Options(const fs::path& root) {
    SimOptions options;
    options.root = root;
    return options;
  }

  void Put(const fs::path& relative, const std::string& bytes = "") {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }

  const SimWindow* WindowTitled(std::string_view title) const {
    for (const SimWindow& w : sim_.AllWindows()) {
      if (w.title == title) return &w;
    }
    return nullptr;
  }

  // The host path behind `path` as text, or "<none>".
  std::string Host(std::string_view path) {
    const std::optional<fs::path> host = sim_.HostPath(path);
    return host ? host->lexically_normal().string() : "<none>";
  }
  // The expected host path for a path relative to the root, with empty meaning the root itself;
  // both this and Host normalise, so the two compare as plain text.
  std::string Under(const fs::path& relative) const {
    return (relative.empty() ? root_ : root_ / relative).lexically_normal().string();
  }

  // Each test's folder is deleted after it, whatever the test left in it.
  void TearDown() override { fs::remove_all(root_); }

  bool Running(uint32_t pid) const {
    const std::vector<SimProcess>& running = sim_.RunningProcesses();
    return std::any_of(running.begin(), running.end(),
                       [&](const SimProcess& p) { return p.pid == pid; });
  }

  // Assumes at least one process runs and that the last one listed is the one started most
  // recently.
  uint32_t NewestPid() const { return sim_.RunningProcesses().back().pid; }

  // Members are initialised in this order, so the folder and the encoding exist before sim_ is
  // built from them.
  fs::path root_ = FreshTestFolder("sim.");
  std::unique_ptr<Encoding> encoding_ = MakeSystemEncoding();
  SimPlatform sim_{Options(root_), *encoding_};
};

}  // namespace morvane
