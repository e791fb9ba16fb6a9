// Edit boxes: a one-line box (QLineEdit) and the multi-line run log (QPlainTextEdit).
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/qt/control_adapter.h"

namespace morvane {

class LineEditAdapter final : public ControlAdapter {
 public:
  LineEditAdapter(AdapterHost& host, Ctl c, QWidget* parent);
  QWidget* widget() const override { return edit_; }
  void Apply(ModelProperty what) override;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ReportSelection() override;
  void OnEdited(const QString& text);

  QLineEdit* edit_;
};

class TextEditAdapter final : public ControlAdapter {
 public:
  TextEditAdapter(AdapterHost& host, Ctl c, QWidget* parent);
  QWidget* widget() const override { return edit_; }
  void Apply(ModelProperty what) override;
  void Append(std::string_view text) override;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ReportSelection() override;
  void OnChanged();

  QPlainTextEdit* edit_;
};

// Whether a key press types characters that the box's input kind refuses; such a press never
// reaches the widget. Control characters (Backspace, Enter) and pastes are let through.
bool RefusesTyped(AdapterHost& host, Ctl c, const QEvent* event);

// The room a one-line box has for its text.
QSize LineEditRoom(const QLineEdit* edit);

}  // namespace morvane
