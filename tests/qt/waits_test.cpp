// The window answers while the core waits: every wait of the core runs Qt's events, as the
// Windows program's waits dispatch its messages.
#include <QTimer>

#include "qt_fixture.h"

namespace morvane {
namespace {

class WaitsTest : public QtToolTest {
 protected:
  void SetUp() override { StartTool(); }
};

// Opening the preview waits for the previewer's window: a second that handles events, then one
// that only holds. A Qt timer that comes due in the first fires inside the click's handler, and a
// tab clicked then changes the page before the wait ends; in the second the window is still drawn
// (Qt's timers run) while the model's timers wait.
TEST_F(WaitsTest, TheWindowAnswersDuringThePreviewsWait) {
  ClickTab(1);
  QTest::mouseClick(Widget(Ctl::单选框rtmp), ::Qt::LeftButton);
  model().SetText(Ctl::编辑框_推流地址, "rtmp://127.0.0.1:1/nothing");
  bool fired = false;
  int page_during_the_wait = -1;
  QTimer::singleShot(300, [&] {
    fired = true;
    ClickTab(2);
    page_during_the_wait = model().CurrentTab(Ctl::选择夹1);
  });
  bool drawn_while_holding = false;
  QTimer::singleShot(1500, [&] { drawn_while_holding = true; });
  QTest::mouseClick(Widget(Ctl::选择框2预览), ::Qt::LeftButton);

  // The click has been handled, wait and all.
  EXPECT_EQ(model().Period(Ctl::时钟2ffplay), 1000);
  EXPECT_TRUE(fired);
  EXPECT_TRUE(drawn_while_holding);
  EXPECT_EQ(page_during_the_wait, 2);
  EXPECT_TRUE(Widget(Ctl::组合框帧率)->isVisible());
}

}  // namespace
}  // namespace morvane
