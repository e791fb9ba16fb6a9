// The window mirrors the model: after each step of the user's, driven through the widgets as a
// user would, every widget shows what the model holds, and the step did reach the model.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/posix/paths.h"
#include "qt_fixture.h"

namespace morvane {
namespace {

struct Step {
  const char* name;
  std::function<void(QtToolTest&)> act;
  // What the model holds after the step, so that a step that never reached it fails.
  std::function<bool(const WindowModel&)> reached;
};

class MirrorTest : public QtToolTest {
 protected:
  void SetUp() override { StartTool(); }

 public:
  void Click(Ctl c) { QTest::mouseClick(Widget(c), ::Qt::LeftButton); }
  void Type(Ctl c, const char* keys) {
    QWidget* w = Widget(c);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->lineEdit()) {
      w = combo->lineEdit();
    }
    QTest::keyClicks(w, QString::fromLatin1(keys));
  }
  void Replace(Ctl c, const char* keys) {
    auto* edit = Widget<QLineEdit>(c);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(keys));
  }
  void Key(Ctl c, ::Qt::Key key) { QTest::keyClick(Widget(c), key); }
  using QtToolTest::ClickTab;
};

TEST_F(MirrorTest, WidgetsEqualTheModelAfterEveryStep) {
  using enum Ctl;
  auto& self = *this;
  const std::vector<Step> steps = {
      {"the input and output page", [&](QtToolTest&) { self.ClickTab(1); },
       [](const WindowModel& m) { return m.CurrentTab(选择夹1) == 1; }},
      {"the pull source", [&](QtToolTest&) { self.Click(单选框rtmp); },
       [](const WindowModel& m) { return m.Checked(单选框rtmp) && !m.Checked(单选框设备); }},
      {"a URL typed over the old one",
       [&](QtToolTest&) { self.Replace(编辑框_推流地址, "rtmp://127.0.0.1:1/a/b"); },
       [](const WindowModel& m) { return m.Text(编辑框_推流地址) == "rtmp://127.0.0.1:1/a/b"; }},
      {"a letter refused by the delay box",
       [&](QtToolTest&) { self.Replace(编辑框_断流延时, "1x2"); },
       [](const WindowModel& m) { return m.Text(编辑框_断流延时) == "12"; }},
      {"the device source again", [&](QtToolTest&) { self.Click(单选框设备); },
       [](const WindowModel& m) { return m.Checked(单选框设备) && !m.Checked(单选框rtmp); }},
      {"the video parameters page", [&](QtToolTest&) { self.ClickTab(2); },
       [](const WindowModel& m) { return m.CurrentTab(选择夹1) == 2; }},
      {"the floating bitrate", [&](QtToolTest&) { self.Key(组合框选码率, ::Qt::Key_Down); },
       [](const WindowModel& m) {
         return m.Selection(组合框选码率) == 1 && m.Visible(组合框码率值2);
       }},
      {"a bitrate typed", [&](QtToolTest&) { self.Type(组合框码率值1, "5"); },
       [](const WindowModel& m) { return m.Text(组合框码率值1).find('5') != std::string::npos; }},
      {"the fixed bitrate again", [&](QtToolTest&) { self.Key(组合框选码率, ::Qt::Key_Up); },
       [](const WindowModel& m) {
         return m.Selection(组合框选码率) == 0 && !m.Visible(组合框码率值2);
       }},
      {"the duration limit ticked", [&](QtToolTest&) { self.Click(选择框1录制时长); },
       [](const WindowModel& m) { return m.Checked(选择框1录制时长); }},
      {"minutes typed", [&](QtToolTest&) { self.Replace(编辑框录制时长, "1.5"); },
       [](const WindowModel& m) { return m.Text(编辑框录制时长) == "1.5"; }},
      {"the schedule ticked", [&](QtToolTest&) { self.Click(选择框_定时录制); },
       [](const WindowModel& m) { return m.Checked(选择框_定时录制); }},
      {"the run log page", [&](QtToolTest&) { self.ClickTab(0); },
       [](const WindowModel& m) { return m.CurrentTab(选择夹1) == 0; }},
  };
  ASSERT_EQ(MirrorDifferences(), "") << "at start";
  for (const Step& step : steps) {
    step.act(*this);
    QTest::qWait(0);
    EXPECT_TRUE(step.reached(model())) << step.name;
    EXPECT_EQ(MirrorDifferences(), "") << step.name;
  }
}

// Code that changes the model moves the widgets: texts, marks, lists, states and pages.
TEST_F(MirrorTest, WritesFromCodeReachTheWidgets) {
  using enum Ctl;
  model().SetText(编辑框_视频路径, "D:\\x.mp4");
  model().SetChecked(选择框2预览, true);
  model().AddItem(组合框1视频设备, "cam");
  // After the devices the system named at start-up (the screen).
  model().SetSelection(组合框1视频设备, model().ItemCount(组合框1视频设备) - 1);
  model().SetEnabled(组合框1视频设备, true);
  model().SetEnabled(按钮_开始录制, false);
  model().SetVisible(标签1默认, true);
  model().SetCaption("rec");
  model().UserSelectTab(1);
  QTest::qWait(0);
  EXPECT_EQ(Widget<QLineEdit>(编辑框_视频路径)->text(), QStringLiteral("D:\\x.mp4"));
  EXPECT_TRUE(Widget<QAbstractButton>(选择框2预览)->isChecked());
  EXPECT_EQ(Widget<QComboBox>(组合框1视频设备)->currentText(), QStringLiteral("cam"));
  EXPECT_FALSE(Widget(按钮_开始录制)->isEnabled());
  EXPECT_TRUE(Widget(标签1默认)->isVisible());
  EXPECT_EQ(MirrorDifferences(), "");
}

// A rewrite of what the user typed keeps the caret where the user types: the schedule box shows
// its time in the one text form as the user types into its middle.
TEST_F(MirrorTest, TheCaretStaysWhereTheUserTypes) {
  using enum Ctl;
  ClickTab(1);
  QTest::mouseClick(Widget(单选框rtmp), ::Qt::LeftButton);
  auto* edit = Widget<QLineEdit>(编辑框_推流地址);
  edit->setFocus();
  edit->setCursorPosition(4);
  QTest::keyClicks(edit, QStringLiteral("xy"));
  EXPECT_EQ(edit->cursorPosition(), 6);
  EXPECT_EQ(model().Text(编辑框_推流地址), "rtmpxy://127.0.0.1/lumo/zhibo");
  EXPECT_EQ(MirrorDifferences(), "");
}

// The schedule box shows its time in the one text form once the user leaves it, by Enter (the
// window takes the focus) or by moving to another box.
TEST_F(MirrorTest, LeavingTheScheduleBoxShowsItsTimeInOneForm) {
  using enum Ctl;
  tool_->window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tool_->window()));
  ClickTab(2);
  for (bool by_enter : {true, false}) {
    auto* box = Widget<QLineEdit>(编辑框定时录制);
    QTest::mouseClick(box, ::Qt::LeftButton);
    EXPECT_EQ(model().Focus(), std::optional<Ctl>(编辑框定时录制));
    box->selectAll();
    QTest::keyClicks(
        box, by_enter ? QStringLiteral("2030.1.2.3.4.5") : QStringLiteral("2031/6/7-8-9-10"));
    EXPECT_EQ(QApplication::focusWidget(), box);
    if (by_enter) {
      QTest::keyClick(box, ::Qt::Key_Return);
      EXPECT_EQ(model().Focus(), std::nullopt);
      EXPECT_EQ(QApplication::focusWidget(), &tool_->window());
    } else {
      QTest::mouseClick(Widget(编辑框录制时长), ::Qt::LeftButton);
      EXPECT_EQ(model().Focus(), std::optional<Ctl>(编辑框录制时长));
      EXPECT_EQ(QApplication::focusWidget(), Widget(编辑框录制时长));
    }
    const std::string shown = model().Text(编辑框定时录制);
    EXPECT_EQ(shown.substr(0, 4), by_enter ? "2030" : "2031");
    EXPECT_EQ(shown.find_first_of(".:/-"), std::string::npos) << shown;
    EXPECT_EQ(MirrorDifferences(), "");
  }
}

// 保存到 asks with the desktop's Save As dialog, in the run folder: a name typed without an
// extension gets .mp4 and becomes the path the window shows; cancelling changes nothing.
TEST_F(MirrorTest, SaveToAsksForTheRecordingsPath) {
  using enum Ctl;
  ClickTab(1);
  struct Case {
    const char* typed;  // null: the user cancels
    std::string expected;
  };
  const std::string before = model().Text(编辑框_视频路径);
  std::string folder = *FromHostPath(tool_->posix().encoding(), folder_.string());
  // The chosen path in this system's own form, as the dialog showed it.
  const std::vector<Case> cases = {{nullptr, before}, {"clip", folder + "/clip.mp4"}};
  for (const Case& c : cases) {
    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || answered) return;
      answered = true;
      EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
                QDir(QString::fromStdString(folder_.string())).canonicalPath());
      if (c.typed == nullptr) {
        dialog->reject();
        return;
      }
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->selectAll();
      QTest::keyClicks(name, QString::fromLatin1(c.typed));
      QTest::keyClick(name, ::Qt::Key_Return);
    });
    answer.start(20);
    QTest::mouseClick(Widget(按钮_保存到), ::Qt::LeftButton);
    answer.stop();
    EXPECT_TRUE(answered);
    EXPECT_EQ(model().Text(编辑框_视频路径), c.expected);
    EXPECT_EQ(MirrorDifferences(), "");
  }
  // The folder the log names is the chosen path's up to its last separator, in the same form.
  const std::string log = model().Text(编辑框1日志);
  EXPECT_TRUE(log.ends_with("文件保存位置：" + folder + "/")) << log;
  // The label on the path box takes the path back to the default name.
  ASSERT_TRUE(Widget(标签1默认)->isVisible());
  QTest::mouseClick(Widget(标签1默认), ::Qt::LeftButton);
  EXPECT_EQ(model().Text(编辑框_视频路径), before);
  EXPECT_FALSE(Widget(标签1默认)->isVisible());
  EXPECT_EQ(MirrorDifferences(), "");
}

}  // namespace
}  // namespace morvane
