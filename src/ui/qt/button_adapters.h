// Buttons, check boxes and radio buttons. Check marks are the model's: a click is fed to the
// model, and the widget then shows the model's mark, whatever the widget did by itself.
#pragma once

#include <QAbstractButton>

#include "ui/qt/control_adapter.h"

namespace morvane {

class ButtonAdapter final : public ControlAdapter {
 public:
  ButtonAdapter(AdapterHost& host, Ctl c, QWidget* parent);
  QWidget* widget() const override { return button_; }
  void Apply(ModelProperty what) override;

 private:
  void OnClicked();

  QAbstractButton* button_;
};

}  // namespace morvane
