// The yardstick: the smallest Qt 6 window of the same size, shown and left waiting for input.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal"));
  window.setFixedSize(573, 419);
  window.show();
  return QApplication::exec();
}
