// The yardstick: the smallest Qt 6 window of the same size, shown and left waiting for input.
// With --clock its caption shows the time, changed once a second as the schedule's tick does.
#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal"));
  window.setFixedSize(573, 419);
  QTimer clock;
  if (argc > 1 && std::strcmp(argv[1], "--clock") == 0) {
    QObject::connect(&clock, &QTimer::timeout, [&window] {
      window.setWindowTitle(
          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    });
    clock.start(1000);
  }
  window.show();
  return QApplication::exec();
}
