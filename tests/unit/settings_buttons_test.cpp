// Save settings and Import settings, the two buttons over conf.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "first_save_file.h"
#include "model/run_log.h"
#include "settings/settings_files.h"
#include "settings_fixture.h"

namespace morvane {
namespace {

using enum Ctl;

TEST_F(SettingsFilesTest, SaveSettingsClickWritesConfIniAndNothingElse) {
  const std::string log = w_.Text(编辑框1日志);
  const std::string caption = w_.Caption();
  ASSERT_TRUE(user_.Click(单选框rtmp));
  ASSERT_TRUE(user_.ReplaceText(编辑框_推流地址, ""));
  ASSERT_TRUE(user_.Click(单选框设备));
  ASSERT_TRUE(user_.Click(按钮2保存));
  EXPECT_EQ(Read("conf.ini"), kFirstSaveFile);
  EXPECT_FALSE(FileExists("last.ini"));
  EXPECT_EQ(w_.Text(编辑框1日志), log);
  EXPECT_EQ(w_.Caption(), caption);
}

// A conf.ini that cannot be written is reported in the alert colour, naming the file; what was
// there stays as it was.
TEST_F(SettingsFilesTest, AFailedSaveIsReportedInTheLog) {
  std::filesystem::create_directories(root_ / "conf.ini" / "inside");
  const std::string log = w_.Text(编辑框1日志);
  const int32_t counter = app_.LogCounter;
  ASSERT_TRUE(user_.Click(按钮2保存));
  EXPECT_EQ(app_.LogCounter, counter + 1);
  EXPECT_EQ(w_.Text(编辑框1日志),
            log + "\r\n\r\n" + FormatInt(counter + 1) +
                ".2024年5月1日8时30分15秒\r\n！！！保存设置失败，无法写入D:\\Capture\\conf.ini");
  EXPECT_EQ(w_.TextColour(编辑框1日志), kLogPinkRed);
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "conf.ini" / "inside"));

  // Shut-down saves last.ini without a word, whether or not it can.
  std::filesystem::create_directories(root_ / "last.ini");
  const std::string before_close = w_.Text(编辑框1日志);
  app_.Close();
  EXPECT_EQ(w_.Text(编辑框1日志), before_close);
}

TEST_F(SettingsFilesTest, ImportSettingsClickLoadsConfIniAndAppliesIt) {
  PutFile("conf.ini",
          "[单选框]\r\n单选框设备=假\r\n单选框rtmp=真\r\n[组合框]\r\n"
          "组合框选码率=固定码率<|>0<||>波动码率<|>0<||>1<|>波动码率\r\n");
  const std::string log = w_.Text(编辑框1日志);
  ASSERT_TRUE(user_.Click(按钮1导入));
  EXPECT_TRUE(w_.Checked(单选框rtmp));
  // Applied: the pull-stream controls and the maximum bitrate are shown.
  EXPECT_TRUE(w_.Visible(编辑框_推流地址));
  EXPECT_FALSE(w_.Visible(组合框1视频设备));
  EXPECT_TRUE(w_.Visible(组合框码率值2));
  EXPECT_EQ(w_.Text(编辑框1日志), log);
}

TEST_F(SettingsFilesTest, ImportSettingsWithoutConfIniChangesNoLoadedControl) {
  w_.SetText(编辑框_断流延时, "7");
  w_.SetText(组合框帧率, "33");
  w_.SetChecked(选择框反交错, true);
  const std::string before = Snapshot();
  ASSERT_TRUE(user_.Click(按钮1导入));
  EXPECT_FALSE(FileExists("conf.ini"));
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace morvane
