#include "ui/qt/edit_adapters.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>

namespace morvane {
namespace {

void ApplyColours(QWidget* w, const ControlState& s) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, QColor(s.back_colour.r, s.back_colour.g, s.back_colour.b));
  palette.setColor(QPalette::Text, QColor(s.text_colour.r, s.text_colour.g, s.text_colour.b));
  w->setPalette(palette);
}

}  // namespace

QSize LineEditRoom(const QLineEdit* edit) {
  // Inside the frame, less the box's own margin of two pixels on either side.
  const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
  return {edit->width() - 2 * frame - 4, edit->height()};
}

bool RefusesTyped(AdapterHost& host, Ctl c, const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const QString typed = static_cast<const QKeyEvent*>(event)->text();
  for (qsizetype i = 0; i < typed.size(); ++i) {
    const QChar ch = typed.at(i);
    if (ch.unicode() < 0x20 || ch.isSurrogate()) continue;
    if (!host.model.AcceptsTyped(c, host.text.FromQt(QString(ch)))) return true;
  }
  return false;
}

// ---- One-line box ----

LineEditAdapter::LineEditAdapter(AdapterHost& host, Ctl c, QWidget* parent)
    : ControlAdapter(host, c), edit_(new QLineEdit) {
  Place(parent);
  if (state().centred) edit_->setAlignment(Qt::AlignCenter);
  // The largest text the control takes, as the native box allows.
  edit_->setMaxLength(32767);
  WatchFocus(edit_);
  // textEdited comes from the user's edits only, never from setText.
  QObject::connect(edit_, &QLineEdit::textEdited, this,
                   [this](const QString& text) { OnEdited(text); });
}

void LineEditAdapter::Apply(ModelProperty what) {
  const ControlState& s = state();
  Applying applying(host_);
  switch (what) {
    case ModelProperty::kText: {
      const QString text = host_.text.ToQt(s.text);
      if (edit_->text() == text) break;
      edit_->setText(text);
      // A text the tool writes is shown whole: the box's font shrinks for one that is too wide.
      if (host_.feeding != c_) {
        edit_->setFont(host_.FittedFontOf(s, text, LineEditRoom(edit_)));
      }
      const int start = host_.text.QtOffset(s.text, s.selection_start);
      const int end = host_.text.QtOffset(s.text, s.selection_start + s.selection_length);
      edit_->setSelection(start, end - start);
      if (end == start) edit_->setCursorPosition(start);
      break;
    }
    case ModelProperty::kTextColour:
      ApplyColours(edit_, s);
      break;
    default:
      ControlAdapter::Apply(what);
      break;
  }
}

bool LineEditAdapter::eventFilter(QObject* watched, QEvent* event) {
  if (!Quiet() && RefusesTyped(host_, c_, event)) return true;
  return ControlAdapter::eventFilter(watched, event);
}

void LineEditAdapter::ReportSelection() {
  const QString text = edit_->text();
  const bool selected = edit_->hasSelectedText();
  const int start = selected ? edit_->selectionStart() : edit_->cursorPosition();
  const int end = selected ? edit_->selectionEnd() : start;
  const int start_byte = host_.text.GbkOffset(text, start);
  host_.model.UserSelectText(c_, start_byte, host_.text.GbkOffset(text, end) - start_byte);
}

void LineEditAdapter::OnEdited(const QString& text) {
  if (Quiet()) return;
  std::string gbk = host_.text.FromQt(text);
  if (gbk == host_.model.Text(c_)) return;
  // The caret goes with the edit, so that a rewrite of the text keeps it where the user types.
  const int caret = host_.text.GbkOffset(text, edit_->cursorPosition());
  Feeding feeding(host_, c_);
  if (!host_.model.UserReplaceText(c_, std::move(gbk), caret)) Apply(ModelProperty::kText);
}

// ---- Multi-line box ----

TextEditAdapter::TextEditAdapter(AdapterHost& host, Ctl c, QWidget* parent)
    : ControlAdapter(host, c), edit_(new QPlainTextEdit) {
  Place(parent);
  // Lines wrap at the box's width; a vertical scroll bar only.
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setFrameShadow(QFrame::Sunken);
  // Tab moves on to the next control, as in every other box, rather than typing a tab.
  edit_->setTabChangesFocus(true);
  WatchFocus(edit_);
  QObject::connect(edit_, &QPlainTextEdit::textChanged, this, [this] { OnChanged(); });
}

void TextEditAdapter::Apply(ModelProperty what) {
  const ControlState& s = state();
  Applying applying(host_);
  switch (what) {
    case ModelProperty::kText: {
      const QString text = host_.text.ToQt(s.text, true);
      if (edit_->toPlainText() == text) break;
      edit_->setPlainText(text);
      QTextCursor cursor = edit_->textCursor();
      cursor.setPosition(host_.text.QtOffset(s.text, s.selection_start, true));
      cursor.setPosition(host_.text.QtOffset(s.text, s.selection_start + s.selection_length, true),
                         QTextCursor::KeepAnchor);
      edit_->setTextCursor(cursor);
      edit_->ensureCursorVisible();
      break;
    }
    case ModelProperty::kTextColour:
      ApplyColours(edit_, s);
      break;
    default:
      ControlAdapter::Apply(what);
      break;
  }
}

void TextEditAdapter::Append(std::string_view text) {
  // At the very end, whatever the user had selected, and scrolled there.
  Applying applying(host_);
  edit_->moveCursor(QTextCursor::End);
  edit_->insertPlainText(host_.text.ToQt(text, true));
  edit_->moveCursor(QTextCursor::End);
  edit_->verticalScrollBar()->setValue(edit_->verticalScrollBar()->maximum());
}

bool TextEditAdapter::eventFilter(QObject* watched, QEvent* event) {
  if (!Quiet() && RefusesTyped(host_, c_, event)) return true;
  return ControlAdapter::eventFilter(watched, event);
}

void TextEditAdapter::ReportSelection() {
  const QString text = edit_->toPlainText();
  const QTextCursor cursor = edit_->textCursor();
  const int start_byte = host_.text.GbkOffset(text, cursor.selectionStart(), true);
  const int end_byte = host_.text.GbkOffset(text, cursor.selectionEnd(), true);
  host_.model.UserSelectText(c_, start_byte, end_byte - start_byte);
}

void TextEditAdapter::OnChanged() {
  if (Quiet()) return;
  const QString text = edit_->toPlainText();
  std::string gbk = host_.text.FromQt(text, true);
  if (gbk == host_.model.Text(c_)) return;
  const int caret = host_.text.GbkOffset(text, edit_->textCursor().position(), true);
  Feeding feeding(host_, c_);
  if (!host_.model.UserReplaceText(c_, std::move(gbk), caret)) Apply(ModelProperty::kText);
}

}  // namespace morvane
