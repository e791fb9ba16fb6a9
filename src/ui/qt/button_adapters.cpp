#include "ui/qt/button_adapters.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace morvane {
namespace {

QAbstractButton* MakeButton(Kind kind) {
  switch (kind) {
    case Kind::kCheckBox:
      return new QCheckBox;
    case Kind::kRadioButton: {
      // The model groups the radio buttons; Qt's own exclusivity would fight it.
      auto* radio = new QRadioButton;
      radio->setAutoExclusive(false);
      return radio;
    }
    default: {
      // Enter does not press a button of its own accord.
      auto* push = new QPushButton;
      push->setAutoDefault(false);
      push->setDefault(false);
      return push;
    }
  }
}

}  // namespace

ButtonAdapter::ButtonAdapter(AdapterHost& host, Ctl c, QWidget* parent)
    : ControlAdapter(host, c), button_(MakeButton(host.model.Control(c).kind)) {
  Place(parent);
  button_->setCheckable(state().kind != Kind::kButton);
  QObject::connect(button_, &QAbstractButton::clicked, this, [this] { OnClicked(); });
}

void ButtonAdapter::Apply(ModelProperty what) {
  const ControlState& s = state();
  Applying applying(host_);
  switch (what) {
    case ModelProperty::kText: {
      const QString text = host_.Caption(s.text);
      if (button_->text() != text) button_->setText(text);
      break;
    }
    case ModelProperty::kChecked:
      if (button_->isCheckable() && button_->isChecked() != s.checked) {
        button_->setChecked(s.checked);
      }
      break;
    default:
      ControlAdapter::Apply(what);
      break;
  }
}

void ButtonAdapter::OnClicked() {
  if (Quiet()) return;
  {
    Feeding feeding(host_, c_);
    host_.model.UserClick(c_);
  }
  // The widget toggled itself; it shows the model's mark again, refused clicks included.
  Apply(ModelProperty::kChecked);
}

}  // namespace morvane
