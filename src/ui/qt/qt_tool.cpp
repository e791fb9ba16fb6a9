#include "ui/qt/qt_tool.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/posix/paths.h"

namespace morvane {
namespace {

PosixOptions PlatformOptions(const QtToolOptions& options, Dialogs& dialogs) {
  PosixOptions posix;
  posix.file_dialogs = &dialogs;
  posix.child_output = options.child_output;
  // The programs' log files go into it; a child whose log cannot be opened is not started.
  std::error_code ec;
  if (!posix.child_output.empty()) std::filesystem::create_directories(posix.child_output, ec);
  return posix;
}

}  // namespace

QtTool::QtTool(const QtToolOptions& options)
    : options_(options), posix_(PlatformOptions(options, dialogs_)) {
  // Without the translations installed (Debian's qt6-translations-l10n) Qt's texts stay English.
  if (qt_texts_.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qt_texts_);
  }
  dialogs_.Attach(&posix_.platform().files, &posix_.encoding());
  posix_.events().CatchTerminationSignals();
  // The sound server answers while the window is being made.
  posix_.devices().Prepare();
  // The other programs' windows (the preview's above all) come from the same X11 display as
  // ours; the model takes its screen area from there, so this comes before the App.
  native_ = OpenNativeWindowSystem(posix_.encoding());
  if (native_) {
    posix_.windows().SetForeignWindows(native_.get());
    posix_.devices().SetScreens(native_.get());
    if (const int fd = native_->EventSource(); fd >= 0) {
      window_news_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      QObject::connect(window_news_.get(), &QSocketNotifier::activated,
                       [this] { native_->HandlePendingEvents(); });
    }
  }
  tick_.setSingleShot(true);
  tick_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick_, &QTimer::timeout, [this] { Pump(); });
}

QtTool::~QtTool() {
  QCoreApplication::removeTranslator(&qt_texts_);
  posix_.events().SetToolkit(nullptr);
  if (before_sleep_) QObject::disconnect(before_sleep_);
  if (app_ && !app_->Destroyed() && window_) window_->close();
  window_.reset();
  app_.reset();
}

bool QtTool::Start(std::string& problem) {
  // The tool's folder in the core's form, without a trailing separator.
  std::string host_folder = options_.folder.lexically_normal().string();
  while (host_folder.size() > 1 && host_folder.back() == '/') host_folder.pop_back();
  const std::optional<std::string> run_directory = FromHostPath(posix_.encoding(), host_folder);
  if (!run_directory) {
    problem = "the tool's folder has no GBK form: " + host_folder;
    return false;
  }
  app_ = std::make_unique<App>(posix_.platform(), *run_directory);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double scale = screen != nullptr ? std::max(screen->logicalDotsPerInch() / 96.0, 1.0) : 1.0;
  window_ = std::make_unique<MainWindow>(*app_, posix_.encoding(), scale);
  dialogs_.SetOwner(window_.get());
  // From start-up's device listing on, every wait of the core handles the window's events.
  posix_.events().SetToolkit(this);

  // Children's ends and signals write to the watch's pipe.
  wake_ = std::make_unique<QSocketNotifier>(signals_.fd(), QSocketNotifier::Read);
  QObject::connect(wake_.get(), &QSocketNotifier::activated, [this] { Pump(); });
  before_sleep_ =
      QObject::connect(QAbstractEventDispatcher::instance(),
                       &QAbstractEventDispatcher::aboutToBlock, [this] { ScheduleNextTick(); });
  window_->Start();
  return true;
}

void QtTool::Pump() {
  if (holding_) return;
  posix_.events().ProcessOwnEvents();
  if (posix_.events().TerminationSignal() == 0) return;
  if (!waits_.empty()) {
    // The waiting handlers return first; the loop then comes back here and closes the window.
    for (QEventLoop* wait : waits_) wait->quit();
    tick_.start(0);
    return;
  }
  if (app_ && !app_->Destroyed()) window_->close();
}

void QtTool::HandleEvents(int ms) {
  if (ms <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  if (!app_ || app_->Destroyed()) {
    // The window is gone and Qt's loop may be ending: only what is pending, and a short rest.
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 20)));
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  waits_.push_back(&loop);
  loop.exec();
  waits_.pop_back();
}

void QtTool::Hold(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  const bool was_holding = std::exchange(holding_, true);
  loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  holding_ = was_holding;
}

void QtTool::ScheduleNextTick() {
  if (!app_ || app_->Destroyed()) {
    tick_.stop();
    return;
  }
  // A signal caught while a handler waited (a device listing drains the pipe) wakes nobody;
  // it closes the window as soon as the loop is idle.
  if (posix_.events().TerminationSignal() != 0) {
    tick_.start(0);
    return;
  }
  const int64_t due = app_->window.NextTimerDue();
  if (due < 0) {
    tick_.stop();
    return;
  }
  const int64_t wait = std::max<int64_t>(due - posix_.platform().clock.MonotonicMs(), 0);
  const int ms = static_cast<int>(std::min<int64_t>(wait, 24 * 3600 * 1000));
  if (!tick_.isActive() || tick_.remainingTime() != ms) tick_.start(ms);
}

int QtTool::Run() {
  QCoreApplication::exec();
  WaitForChildren();
  const int signo = TerminationSignal();
  return signo != 0 ? 128 + signo : 0;
}

void QtTool::WaitForChildren() { posix_.children().WaitForInterrupted(); }

}  // namespace morvane
