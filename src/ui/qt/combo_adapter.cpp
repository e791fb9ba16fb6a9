#include "ui/qt/combo_adapter.h"

#include <QLineEdit>

#include "ui/qt/edit_adapters.h"

namespace morvane {

ComboAdapter::ComboAdapter(AdapterHost& host, Ctl c, QWidget* parent)
    : ControlAdapter(host, c), combo_(new QComboBox) {
  Place(parent);
  combo_->setEditable(state().editable);
  // The model decides what a typed text selects; the box neither adds nor completes items.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  WatchFocus(combo_);
  if (QLineEdit* edit = combo_->lineEdit()) {
    edit->setCompleter(nullptr);
    edit->installEventFilter(this);
    QObject::connect(edit, &QLineEdit::textEdited, this,
                     [this](const QString& text) { OnEdited(text); });
  }
  // activated comes from the user's choices only, never from setCurrentIndex.
  QObject::connect(combo_, &QComboBox::activated, this, [this](int index) { OnActivated(index); });
}

void ComboAdapter::Apply(ModelProperty what) {
  const ControlState& s = state();
  Applying applying(host_);
  switch (what) {
    case ModelProperty::kItems:
      combo_->clear();
      for (const ComboItem& item : s.items) combo_->addItem(host_.text.ToQt(item.text));
      combo_->setCurrentIndex(s.selection);
      Apply(ModelProperty::kText);
      break;
    case ModelProperty::kSelection:
      if (combo_->currentIndex() == s.selection) break;
      if (s.editable && host_.feeding == c_) {
        // The user's own typing chose (or dropped) the item: the box keeps what was typed, and
        // the caret where it stood.
        QLineEdit* edit = combo_->lineEdit();
        const QString typed = edit->text();
        const int caret = edit->cursorPosition();
        combo_->setCurrentIndex(s.selection);
        edit->setText(typed);
        edit->setCursorPosition(caret);
        break;
      }
      combo_->setCurrentIndex(s.selection);
      if (s.editable) Apply(ModelProperty::kText);
      break;
    case ModelProperty::kText:
      // A drop-down list shows its selected item; its own text never shows.
      if (s.editable && combo_->currentText() != host_.text.ToQt(s.text)) {
        combo_->setEditText(host_.text.ToQt(s.text));
      }
      break;
    default:
      ControlAdapter::Apply(what);
      break;
  }
}

bool ComboAdapter::eventFilter(QObject* watched, QEvent* event) {
  if (!Quiet() && watched == combo_->lineEdit() && RefusesTyped(host_, c_, event)) return true;
  // The edit part's own focus changes are the box's.
  if (watched == combo_->lineEdit() &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    return QObject::eventFilter(watched, event);
  }
  return ControlAdapter::eventFilter(watched, event);
}

void ComboAdapter::OnActivated(int index) {
  if (Quiet() || index < 0) return;
  {
    Feeding feeding(host_, c_);
    host_.model.UserSelectItem(c_, index);
  }
  // A box that refused or rewrote the choice shows the model's again.
  Apply(ModelProperty::kSelection);
}

void ComboAdapter::OnEdited(const QString& text) {
  if (Quiet()) return;
  std::string gbk = host_.text.FromQt(text);
  if (gbk == host_.model.Text(c_)) return;
  Feeding feeding(host_, c_);
  if (!host_.model.UserReplaceText(c_, std::move(gbk))) Apply(ModelProperty::kText);
}

}  // namespace morvane
