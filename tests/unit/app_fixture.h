// A started tool on the simulated machine, in a fresh folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app.h"
#include "platform/encoding.h"
#include "platform/sim/sim_platform.h"
#include "test_folder.h"
#include "ui/headless/sim_programs.h"
#include "window_model_fixture.h"

namespace morvane {

class AppFixture : public ::testing::Test {
 protected:
  AppFixture() { RegisterSimulatedPrograms(sim_); }

  static SimOptions Options(const std::filesystem::path& root) {
    SimOptions options;
    options.root = root;
    return options;
  }

  void PutFile(const std::filesystem::path& relative, const std::string& bytes = "") {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }

  void Start() {
    app_.Start();
    started_ = true;
  }

  void SetUp() override {
    PutFile("ffmpeg.exe");
    PutFile("ffplay.exe");
  }

  // The folder behind RunDirectory ("D:\\Capture"), holding ffmpeg.exe and ffplay.exe unless a
  // test removes them before Start().
  std::filesystem::path root_ = FreshTestFolder();
  std::unique_ptr<Encoding> encoding_ = MakeSystemEncoding();
  SimPlatform sim_{Options(root_), *encoding_};
  App app_{sim_.platform(), sim_.RunDirectory()};
  WindowModel& w_ = app_.window;
  User user_{w_};
  bool started_ = false;
};

}  // namespace morvane
