#include "recording/recorder_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "recording/recording_control.h"

namespace morvane {
namespace {

class RecorderReportTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Start();
  }

  std::vector<std::string> Reports() {
    std::vector<std::string> names = sim_.platform().files.ListFiles("logs");
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The recorder's complaint is the last line after its command line, whatever came before.
TEST_F(RecorderReportTest, TheLastLineAfterTheCommandLineIsTheRecordersWord) {
  struct Case {
    const char* report;
    const char* line;
  };
  const Case cases[] = {
      {"Command line:\nffmpeg -i rtmp://127.0.0.1:1/x out.mp4\n"
       "[tcp @ 0x1] Connection to tcp://127.0.0.1:1 failed: Connection refused\n"
       "rtmp://127.0.0.1:1/x: Connection refused\n",
       "rtmp://127.0.0.1:1/x: Connection refused"},
      {"Command line:\r\nffmpeg -i x y.mp4\r\ny.mp4: No such file or directory  \r\n\r\n",
       "y.mp4: No such file or directory"},
      {"Command line:\nffmpeg -i x y.mp4\n", ""},  // nothing to complain of
      {"Command line:\nffmpeg -i x \"no complaint.mp4\"", ""},
      {"", ""},
      {"a warning\nthe error\n", "the error"},  // no command line: every line counts
      // UTF-8 from the recorder becomes GBK; what has no GBK form is left out.
      {"Command line:\nffmpeg\n\xE5\xBD\x95\xE5\x83\x8F.mp4: \xF0\x9F\x98\x80Permission denied\n",
       "录像.mp4: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(LastReportedLine(app_, c.report), c.line);
  }
  // A very long line is cut at a character's start.
  const std::string long_line = "Command line:\nx\n" + std::string(299, 'a') + "\xE5\xBD\x95tail";
  EXPECT_EQ(LastReportedLine(app_, long_line), std::string(299, 'a'));
}

// Each start names a report of its own in the logs folder, given to the recorder by its
// environment; the newest twenty are kept.
TEST_F(RecorderReportTest, EveryStartHasAReportAndTheNewestTwentyAreKept) {
  w_.SetChecked(Ctl::单选框设备, false);
  w_.SetChecked(Ctl::单选框rtmp, true);
  for (int i = 0; i < 23; ++i) {
    StartRecording(app_);
    ASSERT_FALSE(app_.RecorderReport.empty());
    EXPECT_EQ(app_.RecorderReport.rfind("logs\\ffmpeg-20240501-0830", 0), 0u)
        << app_.RecorderReport;
    StopRecording(app_);
    sim_.events().DelayWithEvents(1000);
  }
  const std::vector<std::string> reports = Reports();
  ASSERT_EQ(reports.size(), 20u);
  EXPECT_EQ("logs\\" + reports.back(), app_.RecorderReport);
  // Another file in the folder is not the tool's to remove.
  ASSERT_TRUE(sim_.platform().files.WriteFile("logs\\notes.txt", "mine"));
  StartRecording(app_);
  ASSERT_EQ(sim_.RunningProcesses().size(), 1u);
  const std::vector<EnvironmentVariable>& environment = sim_.RunningProcesses()[0].environment;
  ASSERT_EQ(environment.size(), 1u);
  EXPECT_EQ(environment[0].name, "FFREPORT");
  EXPECT_EQ(environment[0].value, "file=logs/" + app_.RecorderReport.substr(5) + ":level=24");
  EXPECT_EQ(sim_.Commands().back().command_line.find("FFREPORT"), std::string::npos);
  EXPECT_TRUE(sim_.platform().files.Exists("logs\\notes.txt"));
  EXPECT_EQ(Reports().size(), 21u);  // twenty reports and the notes
}

}  // namespace
}  // namespace morvane
