// A fresh, empty folder for the running test, named after it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace morvane {

// <temp>/morvane-tests/<prefix><suite>.<test>, emptied and created anew.
inline std::filesystem::path FreshTestFolder(std::string_view prefix = "") {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "morvane-tests" /
      (std::string(prefix) + info->test_suite_name() + "." + info->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace morvane
