// Combo boxes: a drop-down list, or an editable box whose edit part the user types into.
#pragma once

#include <QComboBox>

#include "ui/qt/control_adapter.h"

namespace morvane {

class ComboAdapter final : public ControlAdapter {
 public:
  ComboAdapter(AdapterHost& host, Ctl c, QWidget* parent);
  QWidget* widget() const override { return combo_; }
  void Apply(ModelProperty what) override;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void OnActivated(int index);
  void OnEdited(const QString& text);

  QComboBox* combo_;
};

}  // namespace morvane
