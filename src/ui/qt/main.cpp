// morvane: the tool with its window on the Linux desktop (Qt 6, X11).
//
// RunDirectory is the executable's own folder (start-up makes it the current directory). Under
// Wayland the window runs through XWayland, where the preview's window can be found and placed.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/posix/paths.h"
#include "ui/qt/qt_tool.h"

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("WAYLAND_DISPLAY") != nullptr) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvane"));
  // The icon and the menu entry scripts/install puts under ~/.local/share.
  QApplication::setDesktopFileName(QStringLiteral("morvane"));
  morvane::QtToolOptions options;
  options.folder = morvane::ExecutableFolder();
  morvane::QtTool tool(options);
  std::string problem;
  if (!tool.Start(problem)) {
    std::cerr << "morvane: " << problem << "\n";
    return 1;
  }
  // The icon theme is read once the window is on screen, which it does not hold up.
  QTimer::singleShot(
      0, [] { QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("morvane"))); });
  return tool.Run();
}
