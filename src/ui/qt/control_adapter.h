// One adapter per kind of control: it creates the control's Qt widget, brings it in line with the
// model when the model says a property changed, and feeds the user's input on it back to the
// model. The logic stays in the core; an adapter only translates.
//
// To add a kind: derive from ControlAdapter, create the widget in the constructor, handle the
// properties that kind has in Apply, call the model's User* functions from the widget's input
// (inside a Feeding, never while Applying), and pick the class in MakeControlAdapter.
#pragma once

#include <QFont>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "model/mirror.h"
#include "model/window_model.h"
#include "ui/qt/gbk_text.h"

namespace morvane {

// What every adapter shares: the model, the text edge, the screen's scale and the echo guard.
class AdapterHost : public MirrorState {
 public:
  AdapterHost(WindowModel& model, GbkText& text, double scale)
      : model(model), text(text), scale(scale) {}

  WindowModel& model;
  GbkText& text;
  // Device-independent pixels per 96-DPI pixel of the model.
  double scale;

  int Scaled(int pixels) const;
  QRect Scaled(const Rect& place) const;
  // The model's font: a pixel height (0: the system's 12-pixel GUI font) in an installed face that
  // has the Chinese characters, standing in for the Windows faces the model names.
  QFont FontOf(const ControlState& s) const;
  // A caption as drawn: its blanks are en spaces, half a Chinese character wide as in the faces
  // the model names, so that the runs of blanks a caption leaves for the boxes sitting in it
  // make the same room. Line ends are "\n".
  QString Caption(std::string_view gbk) const;
  // The model's font, or the largest smaller one in which every line of `text`, drawn from the
  // top of a box of `room`, keeps its ink inside the box.
  QFont FittedFontOf(const ControlState& s, const QString& text, QSize room) const;
};

class ControlAdapter : public QObject {
 public:
  ControlAdapter(AdapterHost& host, Ctl c) : host_(host), c_(c) {}
  ~ControlAdapter() override = default;

  Ctl control() const { return c_; }
  virtual QWidget* widget() const = 0;
  // The widget that holds the control's children (a group box's, the tab control's).
  virtual QWidget* container() const { return widget(); }
  // Brings the widget in line with one property of the model.
  virtual void Apply(ModelProperty what);
  // Everything at once, at creation.
  void ApplyAll();
  // The model appended `text` to the control's text.
  virtual void Append(std::string_view text) {
    (void)text;
    Apply(ModelProperty::kText);
  }

 protected:
  const ControlState& state() const { return host_.model.Control(c_); }
  bool Quiet() const { return host_.applying > 0; }
  // Places the new widget under `parent` with the model's place and font, and named for tests.
  void Place(QWidget* parent);
  // Watches the widget's focus and key-up for the model (edit and combo boxes).
  void WatchFocus(QWidget* w);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Where the caret stands before the focus leaves; edit boxes report it.
  virtual void ReportSelection() {}

  AdapterHost& host_;
  const Ctl c_;
};

// What a blank of a caption is drawn as: U+2002 EN SPACE.
inline constexpr char16_t kCaptionBlank = 0x2002;

// Whether every line of `text` in `font`, drawn from the top of a box of `room`, keeps its ink
// inside the box.
bool TextFits(const QFont& font, const QString& text, QSize room);

// The adapter for the control's kind; null for kinds without a widget (timers, the file dialog).
std::unique_ptr<ControlAdapter> MakeControlAdapter(AdapterHost& host, Ctl c, QWidget* parent);

}  // namespace morvane
