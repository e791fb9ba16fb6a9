/*
 * Mirrors the model's label and group-box controls onto Qt widgets. Each Apply handles the text
 * property itself, under Applying, and passes every other property to ControlAdapter. Only
 * Kind::kLabel controls get a ClickableLabel; its left-button release reports a user click to the
 * model under Feeding. Other kinds get a plain QLabel.
 */
#include "ui/qt/label_adapters.h"

#include <QMouseEvent>
#include <functional>

namespace morvane {
namespace {

// A label that reports the left button's release on it.
class ClickableLabel final : public QLabel {
 public:
  std::function<void()> released;

 protected:
  // Taking the press makes the release come here rather than to the page below.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      event->accept();
      return;
    }
    QLabel::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    // The release counts only inside the label's own rectangle, so pressing on it and dragging off
    // before letting go clicks nothing. It also does nothing while released is unset.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        released) {
      released();
    }
  }
};

}  // namespace

LabelAdapter::LabelAdapter(AdapterHost& host, Ctl c, QWidget* parent) : ControlAdapter(host, c) {
  if (host.model.Control(c).kind == Kind::kLabel) {
    auto* label = new ClickableLabel;
    label->released = [this] {
      // While the host is quiet, the click is dropped. Feeding marks this control as the source of
      // the change that follows.
      if (Quiet()) return;
      Feeding feeding(host_, c_);
      host_.model.UserClick(c_);
    };
    label_ = label;
    // A plain label paints its background, the page's own colour.
    label_->setAutoFillBackground(true);
  } else {
    label_ = new QLabel;
  }
  Place(parent);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setTextFormat(Qt::PlainText);
}

void LabelAdapter::Apply(ModelProperty what) {
  if (what != ModelProperty::kText) {
    ControlAdapter::Apply(what);
    return;
  }
  Applying applying(host_);
  const QString text = host_.Caption(state().text);
  // An unchanged caption keeps its current font. A new caption is fitted to the label's size at
  // that moment.
  if (label_->text() == text) return;
  label_->setText(text);
  label_->setFont(host_.FittedFontOf(state(), text, label_->size()));
}

GroupBoxAdapter::GroupBoxAdapter(AdapterHost& host, Ctl c, QWidget* parent)
    : ControlAdapter(host, c), box_(new QGroupBox) {
  Place(parent);
}

void GroupBoxAdapter::Apply(ModelProperty what) {
  if (what != ModelProperty::kText) {
    ControlAdapter::Apply(what);
    return;
  }
  Applying applying(host_);
  const QString text = host_.Caption(state().text);
  if (box_->title() != text) box_->setTitle(text);
}

}  // namespace morvane
