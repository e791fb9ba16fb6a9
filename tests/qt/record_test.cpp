// Recordings of the embedded test stream (scripts/stream-server), driven through the window's
// widgets in this process: the pull source, the URL, Record, Stop; and a termination signal
// while recording, which ends the tool as closing its window does.
#include <signal.h>
#include <unistd.h>

#include <QTest>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "qt_fixture.h"

namespace morvane {
namespace {

// The output of a shell command, and whether it succeeded.
bool Shell(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  std::array<char, 4096> buffer;
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), n);
  return ::pclose(pipe) == 0;
}

// What `scripts/stream-server` printed for NAME=VALUE.
std::string Field(const std::string& lines, const std::string& name) {
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
  }
  return {};
}

// The recorder this window started, its file, and the checks of a finished recording.
class RecordingWindowTest : public QtToolTest {
 protected:
  const ChildProcess* Recorder() {
    for (const ChildProcess& child : tool_->posix().children().Running()) {
      if (child.exe_name == "ffmpeg.exe") return &child;
    }
    return nullptr;
  }
  // The one MP4 in the run folder.
  std::filesystem::path Recording() {
    std::filesystem::path found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().extension() == ".mp4") {
        EXPECT_TRUE(found.empty()) << "more than one recording";
        found = entry.path();
      }
    }
    return found;
  }
  // A finished MP4 with H.264 video and AAC audio that decodes from start to end, lasting between
  // `min` and `max` seconds.
  void ExpectPlayable(const std::filesystem::path& file, double min, double max) {
    ASSERT_FALSE(file.empty()) << "no recording in " << folder_ << "; the run log:\n"
                               << ToQt(model().Text(Ctl::编辑框1日志), true).toStdString();
    std::string out;
    ASSERT_TRUE(Shell(
        "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'", out))
        << out;
    const double duration = std::stod(out);
    EXPECT_GE(duration, min);
    EXPECT_LE(duration, max);
    ASSERT_TRUE(Shell("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" +
                          file.string() + "' | sort | tr '\\n' ' '",
                      out));
    EXPECT_EQ(out, "aac h264 ");
    ASSERT_TRUE(Shell("ffmpeg -nostdin -v error -i '" + file.string() + "' -f null - 2>&1", out));
    EXPECT_EQ(out, "");
  }
};

class RecordTest : public RecordingWindowTest {
 protected:
  static void SetUpTestSuite() {
    std::string lines;
    if (Shell(std::string(MORVANE_SOURCE_DIR) + "/scripts/stream-server", lines)) {
      stream_dir_ = Field(lines, "STREAM_DIR");
      stream_url_ = Field(lines, "STREAM_URL");
    }
  }
  static void TearDownTestSuite() {
    std::string ignored;
    if (!stream_dir_.empty()) {
      Shell(std::string(MORVANE_SOURCE_DIR) + "/scripts/stream-server stop '" + stream_dir_ + "'",
            ignored);
    }
  }
  void SetUp() override {
    ASSERT_FALSE(stream_url_.empty()) << "the embedded test stream did not start";
    StartTool();
  }

  // The pull source and the stream's URL, typed, then Record.
  void StartRecording() {
    using enum Ctl;
    ClickTab(1);
    QTest::mouseClick(Widget(单选框rtmp), ::Qt::LeftButton);
    auto* url = Widget<QLineEdit>(编辑框_推流地址);
    url->setFocus();
    url->selectAll();
    QTest::keyClicks(url, QString::fromStdString(stream_url_));
    ASSERT_EQ(model().Text(编辑框_推流地址), stream_url_);
    QTest::mouseClick(Widget(按钮_开始录制), ::Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Widget(按钮_停止录制)->isEnabled(); }, 10000));
    EXPECT_FALSE(Widget(按钮_开始录制)->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder() != nullptr; }, 10000));
  }
  static std::string stream_dir_;
  static std::string stream_url_;
};

std::string RecordTest::stream_dir_;
std::string RecordTest::stream_url_;

TEST_F(RecordTest, RecordThenStopGivesAPlayableFile) {
  using enum Ctl;
  StartRecording();
  QTest::qWait(6000);
  QTest::mouseClick(Widget(按钮_停止录制), ::Qt::LeftButton);
  EXPECT_TRUE(Widget(按钮_开始录制)->isEnabled());
  EXPECT_FALSE(Widget(按钮_停止录制)->isEnabled());
  // The recorder finishes its file and ends; the loop reaps it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder() == nullptr; }, 25000));
  EXPECT_EQ(MirrorDifferences(), "");
  ExpectPlayable(Recording(), 4, 9);
}

TEST_F(RecordTest, SigtermWhileRecordingEndsAsClosingTheWindow) {
  StartRecording();
  QTest::qWait(5000);
  ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tool_->app().Destroyed(); }, 10000));
  EXPECT_FALSE(tool_->window().isVisible());
  EXPECT_EQ(tool_->TerminationSignal(), SIGTERM);
  tool_->WaitForChildren();
  EXPECT_EQ(Recorder(), nullptr);
  // Shut-down saved the window's state, the URL typed with it.
  std::string ini;
  ASSERT_TRUE(Shell("cat '" + (folder_ / "last.ini").string() + "'", ini));
  EXPECT_NE(ini.find(stream_url_), std::string::npos) << ini;
  ExpectPlayable(Recording(), 3, 8);
}

// The preview of the pull source, with a previewer that opens its window at once (ffplay with a
// short probe): its window titled 预览 sits flush against the window's right edge, top-aligned and
// of the window's real outer size; unticking ends it.
TEST_F(RecordTest, ThePreviewSitsAgainstTheWindowsRightEdge) {
  using enum Ctl;
  NativeWindowSystem* x11 = tool_->native();
  ASSERT_NE(x11, nullptr) << "no X11 display";
  // The wrapper runs the system's ffplay through a link named ffplay.exe, the name the tool
  // knows its previewer by.
  const std::filesystem::path system =
      folder_.parent_path() / (folder_.filename().string() + "-system");
  std::filesystem::remove_all(system);
  std::filesystem::create_directories(system);
  std::filesystem::create_symlink(SystemProgram("ffplay"), system / "ffplay.exe");
  const std::filesystem::path wrapper = folder_ / "ffplay.exe";
  std::filesystem::remove(wrapper);
  {
    std::ofstream script(wrapper);
    script << "#!/bin/sh\nexport SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11\nexec '"
           << (system / "ffplay.exe").string() << "' -probesize 32 \"$@\"\n";
  }
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  ClickTab(1);
  QTest::mouseClick(Widget(单选框rtmp), ::Qt::LeftButton);
  auto* url = Widget<QLineEdit>(编辑框_推流地址);
  url->selectAll();
  QTest::keyClicks(url, QString::fromStdString(stream_url_));
  QTest::mouseClick(Widget(选择框2预览), ::Qt::LeftButton);
  EXPECT_TRUE(model().Checked(选择框2预览));

  const Rect main = model().WindowRect();
  const QRect outer = tool_->window().frameGeometry();
  EXPECT_EQ(main.width, outer.width());
  EXPECT_EQ(main.height, outer.height());
  std::optional<Rect> preview;
  Windows& windows = tool_->posix().windows();
  for (WindowHandle handle : windows.ListVisibleWindows()) {
    if (windows.GetWindowTitle(handle) == "预览") preview = x11->WindowPlace(handle);
  }
  ASSERT_TRUE(preview.has_value()) << "no window titled 预览";
  EXPECT_EQ(preview->left, main.left + main.width);
  EXPECT_EQ(preview->top, main.top);
  EXPECT_EQ(preview->width, main.width);
  EXPECT_EQ(preview->height, main.height);

  QTest::mouseClick(Widget(选择框2预览), ::Qt::LeftButton);
  EXPECT_FALSE(model().Checked(选择框2预览));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (const ChildProcess& child : tool_->posix().children().Running()) {
          if (child.exe_name == "ffplay.exe") return false;
        }
        return true;
      },
      10000));
  EXPECT_EQ(MirrorDifferences(), "");
}

// The devices the system names itself, recorded through the window: run by tests/qt/devices.sh
// on an Xvfb of 1920x1080 and a PulseAudio daemon of its own, whose null sink "Tone" plays a tone.
class DevicesTest : public RecordingWindowTest {
 protected:
  void SetUp() override { StartTool(); }
  // The index of the item of that text, or -1.
  int ItemIndex(Ctl box, std::string_view text) {
    for (int i = 0; i < model().ItemCount(box); ++i) {
      if (model().ItemText(box, i) == text) return i;
    }
    return -1;
  }
  // Picks the item with the arrow keys on the closed list, as a user at the keyboard does.
  void ChooseByKeyboard(Ctl box, int index) {
    auto* combo = Widget<QComboBox>(box);
    combo->setFocus();
    for (int press = 0; press < 20 && combo->currentIndex() != index; ++press) {
      QTest::keyClick(combo, combo->currentIndex() < index ? ::Qt::Key_Down : ::Qt::Key_Up);
    }
    ASSERT_EQ(model().Selection(box), index);
  }
};

TEST_F(DevicesTest, TheScreenAndWhatYouHearAreRecorded) {
  using enum Ctl;
  const int screen = ItemIndex(组合框1视频设备, "屏幕 1 (1920×1080)");
  const int monitor = ItemIndex(组合框2音频设备, "Monitor of Tone");
  ASSERT_GE(screen, 0) << ToQt(model().Text(编辑框1日志), true).toStdString();
  ASSERT_GE(monitor, 0) << ToQt(model().Text(编辑框1日志), true).toStdString();
  EXPECT_EQ(Widget<QAbstractButton>(单选框设备)->text(), QStringLiteral("采集设备"));

  ClickTab(1);
  QTest::mouseClick(Widget(单选框设备), ::Qt::LeftButton);
  ChooseByKeyboard(组合框1视频设备, screen);
  ChooseByKeyboard(组合框2音频设备, monitor);
  // MORVANE_SCREENSHOT_DEVICES=FILE.png keeps a picture of the page (the README's).
  if (const char* keep = std::getenv("MORVANE_SCREENSHOT_DEVICES")) {
    QTest::qWait(50);
    EXPECT_TRUE(tool_->window().grab().save(QString::fromLocal8Bit(keep)));
  }
  QTest::mouseClick(Widget(按钮_开始录制), ::Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder() != nullptr; }, 10000));
  QTest::qWait(6000);
  QTest::mouseClick(Widget(按钮_停止录制), ::Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder() == nullptr; }, 25000));
  EXPECT_EQ(MirrorDifferences(), "");

  const std::filesystem::path file = Recording();
  ExpectPlayable(file, 4, 9);
  std::string out;
  ASSERT_TRUE(
      Shell("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of "
            "csv=p=0:s=x '" +
                file.string() + "'",
            out));
  EXPECT_EQ(out, "1920x1080\n");
  // A silent recording sits near -91 dB; the tone is far above -40 dB.
  ASSERT_TRUE(Shell("ffmpeg -nostdin -i '" + file.string() +
                        "' -map 0:a -af volumedetect -f null - 2>&1 | sed -n "
                        "'s/.*mean_volume: \\(-*[0-9.]*\\) dB.*/\\1/p'",
                    out));
  ASSERT_FALSE(out.empty());
  std::printf("the sound's mean level: %s", out.c_str());
  EXPECT_GT(std::stod(out), -40.0);
}

}  // namespace
}  // namespace morvane
