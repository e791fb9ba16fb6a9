// The window as it appears: its title and size, every control inside its parent, every caption
// drawn whole in the font it is drawn with, and the run log's look.
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "qt_fixture.h"
#include "ui/qt/edit_adapters.h"

namespace morvane {
namespace {

class WindowTest : public QtToolTest {
 protected:
  void SetUp() override { StartTool(); }
  int Scaled(int pixels) { return static_cast<int>(std::lround(pixels * tool_->window().scale())); }

  // The window as it draws its current page: whole, and `control` in another colour than the
  // window's corner. The environment variable `keep`, when set, names a file for a copy (the
  // README's pictures).
  void ExpectPageDrawn(Ctl control, const char* keep) {
    const QPixmap picture = tool_->window().grab();
    ASSERT_EQ(picture.size(), tool_->window().size() * tool_->window().devicePixelRatioF());
    const QImage image = picture.toImage();
    const QColor corner = image.pixelColor(image.width() - 2, image.height() - 2);
    EXPECT_NE(image.pixelColor(Widget(control)->mapTo(&tool_->window(), QPoint(3, 3))), corner);
    if (const char* path = std::getenv(keep)) {
      EXPECT_TRUE(picture.save(QString::fromLocal8Bit(path)));
    }
  }
};

TEST_F(WindowTest, TitleAndFixedSize) {
  MainWindow& w = tool_->window();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Morvane"));
  EXPECT_EQ(w.size(), QSize(Scaled(kClientWidth), Scaled(kClientHeight)));
  // Not resizable: the smallest and largest sizes are the size.
  EXPECT_EQ(w.minimumSize(), w.size());
  EXPECT_EQ(w.maximumSize(), w.size());
  EXPECT_FALSE(w.windowFlags() & ::Qt::WindowMaximizeButtonHint);
  // The model holds the real outer rectangle on the screen.
  const QRect outer = w.frameGeometry();
  const double ratio = w.devicePixelRatioF();
  const Rect place = model().WindowRect();
  EXPECT_EQ(place.left, std::lround(outer.left() * ratio));
  EXPECT_EQ(place.top, std::lround(outer.top() * ratio));
  EXPECT_EQ(place.width, std::lround(outer.width() * ratio));
  EXPECT_EQ(place.height, std::lround(outer.height() * ratio));
  // Start-up put the window's left edge at 50.
  EXPECT_EQ(place.left, 50);
}

TEST_F(WindowTest, EveryControlAtItsPlaceInsideItsParent) {
  for (const ControlState& s : model().Controls()) {
    if (s.kind == Kind::kTimer || s.kind == Kind::kFileDialog) continue;
    QWidget* w = Widget(s.id);
    ASSERT_NE(w, nullptr) << ToQt(ControlName(s.id)).toStdString();
    const std::string name = ToQt(ControlName(s.id)).toStdString();
    EXPECT_EQ(w->geometry(), QRect(Scaled(s.place.left), Scaled(s.place.top), Scaled(s.place.width),
                                   Scaled(s.place.height)))
        << name;
    QWidget* parent = s.parent ? Widget(*s.parent) : &tool_->window();
    EXPECT_EQ(w->parentWidget(), parent) << name;
    EXPECT_TRUE(parent->rect().contains(w->geometry())) << name;
  }
}

TEST_F(WindowTest, EveryCaptionFitsInTheFontItIsDrawnWith) {
  for (const ControlState& s : model().Controls()) {
    QWidget* w = Widget(s.id);
    if (w == nullptr) continue;
    const std::string name = ToQt(ControlName(s.id)).toStdString();
    // The model's pixel height, scaled (no height: the 12-pixel GUI font); a label's text, or a
    // one-line box's text written by the tool, that would not fit in it takes the largest smaller
    // height that fits.
    QFont model_font = w->font();
    model_font.setPixelSize(Scaled(s.font.height > 0 ? s.font.height : 12));
    QString fitted;
    QSize fitted_room = w->size();
    if (auto* label = qobject_cast<QLabel*>(w)) fitted = label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      fitted = edit->text();
      fitted_room = LineEditRoom(edit);
    }
    if (fitted.isEmpty() || TextFits(model_font, fitted, fitted_room)) {
      EXPECT_EQ(QFontInfo(w->font()).pixelSize(), model_font.pixelSize()) << name;
    } else {
      EXPECT_LT(QFontInfo(w->font()).pixelSize(), model_font.pixelSize()) << name;
      QFont larger = w->font();
      larger.setPixelSize(w->font().pixelSize() + 1);
      EXPECT_FALSE(TextFits(larger, fitted, fitted_room)) << name;
    }
    EXPECT_TRUE(QFontInfo(w->font()).family().contains(QStringLiteral("WenQuanYi")))
        << name << ": " << QFontInfo(w->font()).family().toStdString();
    // A caption's blank takes about half the height's width, as in the faces the model names.
    EXPECT_NEAR(QFontMetricsF(w->font()).horizontalAdvance(QString(10, QChar(kCaptionBlank))),
                w->font().pixelSize() * 5.0, w->font().pixelSize() * 0.5)
        << name;
    QString caption;
    int room = w->width();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // What the tool wrote into a one-line box shows whole.
      EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(edit->text()), LineEditRoom(edit).width())
          << name;
      continue;
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
      caption = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      caption = button->text();
      if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr) {
        const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
        room -= w->style()->pixelMetric(
                    check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr,
                    w) +
                w->style()->pixelMetric(
                    check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                    nullptr, w);
      } else {
        room -= 4;  // the button's frame
      }
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      caption = box->title();
    } else {
      continue;
    }
    // Every line's ink lies inside the box, lines drawn one below the other from its top.
    const QFontMetrics metrics(w->font());
    const QStringList lines = caption.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
      if (lines[i].trimmed().isEmpty()) continue;
      const QRect ink = metrics.tightBoundingRect(lines[i]);
      EXPECT_GE(ink.left(), 0) << name << ": " << lines[i].toStdString();
      EXPECT_LE(ink.right(), room) << name << ": " << lines[i].toStdString();
      if (qobject_cast<QLabel*>(w) != nullptr) {
        const int baseline = i * metrics.lineSpacing() + metrics.ascent();
        EXPECT_GE(baseline + ink.top(), 0) << name << ": " << lines[i].toStdString();
        EXPECT_LE(baseline + ink.bottom(), w->height()) << name << ": " << lines[i].toStdString();
      } else {
        EXPECT_LE(ink.height(), w->height()) << name;
      }
    }
  }
}

TEST_F(WindowTest, TheRunLogIsWhiteOnBlackAndFollowsItsEnd) {
  auto* log = Widget<QPlainTextEdit>(Ctl::编辑框1日志);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->palette().color(QPalette::Base), QColor(0, 0, 0));
  EXPECT_EQ(log->palette().color(QPalette::Text), QColor(255, 255, 255));
  EXPECT_EQ(log->horizontalScrollBarPolicy(), ::Qt::ScrollBarAlwaysOff);
  for (int i = 0; i < 60; ++i) model().AppendText(Ctl::编辑框1日志, "\r\nline");
  model().AppendText(Ctl::编辑框1日志, "\r\nthe last");
  EXPECT_TRUE(log->toPlainText().endsWith(QStringLiteral("line\nthe last")));
  EXPECT_EQ(log->textCursor().position(), log->toPlainText().size());
  EXPECT_GT(log->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
  EXPECT_EQ(MirrorDifferences(), "");
}

TEST_F(WindowTest, OnlyTheCurrentPageShows) {
  for (int page : {1, 2, 0}) {
    ClickTab(page);
    EXPECT_EQ(model().CurrentTab(Ctl::选择夹1), page);
    for (const ControlState& s : model().Controls()) {
      QWidget* w = Widget(s.id);
      if (w == nullptr || s.page < 0) continue;
      EXPECT_EQ(w->isVisible(), s.page == page && ShownInModel(s.id))
          << ToQt(ControlName(s.id)).toStdString();
    }
  }
}

// Qt's own texts, the file dialog's among them, are Chinese like the window's.
TEST_F(WindowTest, QtsOwnTextsAreChinese) {
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"),
            QStringLiteral("文件名称(&N)："));
}

// The whole window lies within the screen's available area, whatever the scale: the tests run it
// at QT_SCALE_FACTOR 1.5 and 2 and at 144 and 192 DPI on a 1920x1080 screen too.
TEST_F(WindowTest, TheWholeWindowIsOnTheScreen) {
  QWidget& window = tool_->window();
  const QRect area = window.screen()->availableGeometry();
  const QRect outer = window.frameGeometry();
  std::printf("window %d,%d %dx%d (device pixel ratio %.2f) on %d,%d %dx%d\n", outer.x(), outer.y(),
              outer.width(), outer.height(), window.devicePixelRatioF(), area.x(), area.y(),
              area.width(), area.height());
  EXPECT_TRUE(area.contains(outer));
  // Start-up's left edge, and about the middle of the screen from top to bottom.
  EXPECT_EQ(static_cast<int>(std::lround(outer.left() * window.devicePixelRatioF())), 50);
  EXPECT_LT(std::abs(outer.center().y() - area.center().y()), 40);
}

// The input and output page as the window draws it; MORVANE_SCREENSHOT=FILE.png keeps a copy
// (the README's picture).
TEST_F(WindowTest, TheInputOutputPageDraws) {
  ClickTab(1);
  QTest::mouseClick(Widget(Ctl::单选框rtmp), ::Qt::LeftButton);
  QTest::qWait(50);
  // The run log's black is not on this page; the page's controls draw in more than one colour.
  ExpectPageDrawn(Ctl::编辑框_推流地址, "MORVANE_SCREENSHOT");
}

// The safeguards' page draws its controls like the others; MORVANE_SCREENSHOT_SAFEGUARDS=FILE.png
// keeps a copy (the README's picture).
TEST_F(WindowTest, TheSafeguardsPageDraws) {
  ClickTab(3);
  QTest::qWait(50);
  EXPECT_TRUE(Widget(Ctl::选择框_低空间停止)->isVisible());
  EXPECT_TRUE(Widget(Ctl::编辑框_最低空间)->isVisible());
  EXPECT_TRUE(Widget(Ctl::选择框_防崩溃录制)->isVisible());
  EXPECT_TRUE(Widget(Ctl::透明标签10)->isVisible());
  EXPECT_FALSE(Widget(Ctl::编辑框_推流地址)->isVisible());
  ExpectPageDrawn(Ctl::编辑框_最低空间, "MORVANE_SCREENSHOT_SAFEGUARDS");
}

// Tab pressed on `from`; as from a keyboard, the release goes to where the focus is then.
void PressTab(QWidget* from, bool backward) {
  const auto modifier = backward ? ::Qt::ShiftModifier : ::Qt::NoModifier;
  QTest::keyPress(from, ::Qt::Key_Tab, modifier);
  QWidget* now = QApplication::focusWidget();
  QTest::keyRelease(now != nullptr ? now : from, ::Qt::Key_Tab, modifier);
}

// Tab and Shift+Tab, pressed on whatever widget has the focus, go where the model says, and the
// widget that takes the focus is that control's; a line box entered by Tab has its text selected.
TEST_F(WindowTest, TabKeysWalkTheControlsInTheModelsOrder) {
  QWidget& window = tool_->window();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (int page : {0, 1, 2, 3}) {
    ClickTab(page);
    model().FocusWindow();
    QTest::qWait(10);
    std::vector<Ctl> walked;
    for (int press = 0; press < 20; ++press) {
      const bool backward = press >= 10;
      const std::optional<Ctl> expected = model().TabStopAfter(model().Focus(), backward);
      ASSERT_TRUE(expected.has_value());
      QWidget* from =
          QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window;
      PressTab(from, backward);
      ASSERT_EQ(model().Focus(), expected) << "page " << page << " press " << press;
      QWidget* now = QApplication::focusWidget();
      ASSERT_NE(now, nullptr);
      EXPECT_TRUE(now == Widget(*expected) || Widget(*expected)->isAncestorOf(now))
          << "page " << page << " press " << press << ": "
          << ToQt(ControlName(*expected)).toStdString();
      walked.push_back(*expected);
    }
    // Every stop is a control shown on this page or the bottom row.
    for (Ctl c : walked) EXPECT_TRUE(model().TakesInput(c));
  }
  // The log is not typed into by Tab.
  ClickTab(0);
  const std::string log = model().Text(Ctl::编辑框1日志);
  model().SetFocus(Ctl::编辑框1日志);
  PressTab(Widget(Ctl::编辑框1日志), false);
  EXPECT_EQ(model().Text(Ctl::编辑框1日志), log);
  EXPECT_EQ(model().Focus(), Ctl::按钮_开始录制);
  // Tab into the path box selects its text.
  ClickTab(1);
  model().SetFocus(Ctl::按钮_保存到);
  PressTab(Widget(Ctl::按钮_保存到), false);
  auto* path = Widget<QLineEdit>(Ctl::编辑框_视频路径);
  EXPECT_TRUE(path->hasFocus());
  EXPECT_EQ(path->selectedText(), path->text());
  EXPECT_EQ(MirrorDifferences(), "");
}

}  // namespace
}  // namespace morvane
