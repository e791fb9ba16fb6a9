#include "ui/qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace morvane {

MainWindow::MainWindow(App& app, Encoding& encoding, double scale)
    : app_(app), model_(app.window), text_(encoding), host_(app.window, text_, scale) {
  setObjectName(QStringLiteral("MainWindow"));
  // Fixed size: a title bar with the system menu, close and minimise buttons, no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(host_.Scaled(kClientWidth), host_.Scaled(kClientHeight));
  // The window itself takes the focus when the model gives it to no control.
  setFocusPolicy(Qt::ClickFocus);
  setWindowTitle(text_.ToQt(model_.Caption()));
}

MainWindow::~MainWindow() { model_.SetObserver(nullptr); }

void MainWindow::Start() {
  CreateControls();
  model_.SetObserver(this);
  started_ = true;
  // The model holds the window's real place and size from here on: start-up moves its left edge
  // only, and the preview is placed against it.
  const QRect outer = InitialPlace();
  move(outer.topLeft());
  TellModelPlace(outer);
  // The window's created event: start-up.
  app_.Start();
  show();
}

void MainWindow::CreateControls() {
  for (const ControlState& s : model_.Controls()) {
    QWidget* parent = this;
    if (s.parent) {
      if (ControlAdapter* holder = Adapter(*s.parent)) parent = holder->container();
    }
    adapters_[static_cast<int>(s.id)] = MakeControlAdapter(host_, s.id, parent);
  }
  for (const auto& adapter : adapters_) {
    if (adapter) adapter->ApplyAll();
  }
  // Bottom layer first: each raise puts a widget above its siblings.
  for (int layer = kStackLayers - 1; layer >= 0; --layer) {
    for (const ControlState& s : model_.Controls()) {
      if (Adapter(s.id) != nullptr && StackLayer(s.kind) == layer) Adapter(s.id)->widget()->raise();
    }
  }
}

void MainWindow::OnModelChanged(std::optional<Ctl> control, ModelProperty what) {
  if (!started_) return;
  if (!control) {
    switch (what) {
      case ModelProperty::kCaption: {
        Applying applying(host_);
        setWindowTitle(text_.ToQt(model_.Caption()));
        break;
      }
      case ModelProperty::kWindowRect:
        ApplyWindowRect();
        break;
      case ModelProperty::kFocus:
        ApplyFocus();
        break;
      default:
        break;
    }
    return;
  }
  switch (what) {
    case ModelProperty::kFocus:
      ApplyFocus();
      break;
    default:
      // Timers have no widget: their periods are read by the event loop.
      if (ControlAdapter* adapter = Adapter(*control)) adapter->Apply(what);
      break;
  }
}

void MainWindow::OnTextAppended(Ctl control, std::string_view text) {
  if (!started_) return;
  if (ControlAdapter* adapter = Adapter(control)) adapter->Append(text);
}

QRect MainWindow::InitialPlace() const {
  // The model centres a window of the unscaled size; this one has its real size about the same
  // centre (as the Windows program does at its DPI), with room for a title bar the window manager
  // adds, and lies within the screen's available area when it fits there.
  const Rect place = model_.WindowRect();
  const double ratio = devicePixelRatioF();
  const int title_bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const QSize outer(width(), height() + title_bar);
  int left =
      static_cast<int>(std::lround((place.left + place.width / 2.0) / ratio - outer.width() / 2.0));
  int top = static_cast<int>(
      std::lround((place.top + place.height / 2.0) / ratio - outer.height() / 2.0));
  if (const QScreen* shown_on = screen()) {
    const QRect area = shown_on->availableGeometry();
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
  }
  return {QPoint(left, top), outer};
}

void MainWindow::ApplyWindowRect() {
  // The size is fixed; the model's place moves the window's outer top-left corner.
  const Rect place = model_.WindowRect();
  const double ratio = devicePixelRatioF();
  const QPoint target(static_cast<int>(std::lround(place.left / ratio)),
                      static_cast<int>(std::lround(place.top / ratio)));
  if (frameGeometry().topLeft() == target) return;
  Applying applying(host_);
  move(target);
}

void MainWindow::ApplyFocus() {
  // After a focus loss the focus has moved on by itself.
  if (host_.feeding_focus_out) return;
  const std::optional<Ctl> focus = model_.Focus();
  QWidget* target = this;
  if (focus) {
    ControlAdapter* adapter = Adapter(*focus);
    if (adapter == nullptr) return;
    target = adapter->widget();
  }
  QWidget* now = QApplication::focusWidget();
  if (now == target || (now != nullptr && target != this && target->isAncestorOf(now))) return;
  Applying applying(host_);
  target->setFocus(focus_reason_);
}

bool MainWindow::focusNextPrevChild(bool next) {
  if (!started_) return QWidget::focusNextPrevChild(next);
  focus_reason_ = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  model_.UserTab(!next);
  focus_reason_ = Qt::OtherFocusReason;
  return true;
}

void MainWindow::ReportPlace() {
  if (!started_ || host_.applying > 0 || isMinimized() || !isVisible()) return;
  TellModelPlace(frameGeometry());
}

void MainWindow::TellModelPlace(const QRect& outer) {
  const double ratio = devicePixelRatioF();
  auto physical = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
  model_.UserMoveWindow({physical(outer.left()), physical(outer.top()), physical(outer.width()),
                         physical(outer.height())});
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  ReportPlace();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ReportPlace();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (started_) {
    // The will-be-destroyed event: shut-down, while every control still exists.
    app_.Close();
    model_.SetObserver(nullptr);
    started_ = false;
  }
  event->accept();
}

}  // namespace morvane
