// The file dialogs on the Linux desktop: Qt's own Save As dialog, over the main window, in the
// core's terms (GBK paths with backslashes, the toolkit's "label|patterns" filters).
#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace morvane {

class QtFileDialogs final : public Dialogs {
 public:
  // The platform's files and encoding and the dialogs' owner come later: the platform is made
  // with this object and the window after it.
  void Attach(Files* files, Encoding* encoding) {
    files_ = files;
    encoding_ = encoding;
  }
  void SetOwner(QWidget* owner) { owner_ = owner; }

  // The chosen full path, with the default extension when the name has none; the current
  // directory moves to its folder unless the request keeps it. nullopt when the user cancelled.
  std::optional<std::string> SaveFileDialog(const SaveDialogRequest& request) override;

 private:
  Files* files_ = nullptr;
  Encoding* encoding_ = nullptr;
  QWidget* owner_ = nullptr;
};

}  // namespace morvane
