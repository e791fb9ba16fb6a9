/*
 * Holds the code all adapters share. The host turns the model's 96-DPI sizes and fonts into Qt
 * ones, turns captions into drawn text, and shrinks fonts until text fits. ControlAdapter places a
 * new widget and applies the visibility, enabled state and text colour every kind has. Its event
 * filter turns focus changes and edit-box key releases into the model's User* calls, each inside a
 * Feeding. While the host is Applying (Quiet), the filter feeds nothing back, so the widget's
 * echoes of model changes never return to the model.
 */
#include "ui/qt/control_adapter.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStringList>
#include <cmath>

namespace morvane {
namespace {

// The Windows virtual-key code of a Qt key, as the model's key-up handlers expect it; 0 for keys
// they have no use for.
int VirtualKey(int key) {
  // Qt's codes for digits and letters are their uppercase ASCII values, which are also their
  // virtual-key codes, so they pass through unchanged.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 0x0D;
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Tab:
      return 0x09;
    case Qt::Key_Escape:
      return 0x1B;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Delete:
      return 0x2E;
    case Qt::Key_Period:
      return 0xBE;
    case Qt::Key_Minus:
      return 0xBD;
    case Qt::Key_Slash:
      return 0xBF;
    default:
      return 0;
  }
}

// The installed face that stands in for 宋体 and 黑体: one that carries the simplified Chinese
// characters, WenQuanYi Micro Hei where it is installed.
QString ChineseFace() {
  // Worked out on the first call and kept. The result is empty when no installed family carries
  // simplified Chinese; FontOf then keeps Qt's default family.
  static const QString face = [] {
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString& preferred :
         {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Micro Hei Mono")}) {
      if (families.contains(preferred)) return preferred;
    }
    return families.isEmpty() ? QString() : families.first();
  }();
  return face;
}

}  // namespace

// Rounds to the nearest pixel: at scale 1.25, 12 becomes 15 and 13 becomes lround(16.25) = 16.
int AdapterHost::Scaled(int pixels) const { return static_cast<int>(std::lround(pixels * scale)); }

QRect AdapterHost::Scaled(const Rect& place) const {
  return {Scaled(place.left), Scaled(place.top), Scaled(place.width), Scaled(place.height)};
}

QFont AdapterHost::FontOf(const ControlState& s) const {
  QFont font;
  const QString face = ChineseFace();
  if (!face.isEmpty()) font.setFamily(face);
  // A height of zero or less falls back to 12 model pixels before scaling.
  font.setPixelSize(Scaled(s.font.height > 0 ? s.font.height : 12));
  font.setWeight(QFont::Normal);
  return font;
}

QString AdapterHost::Caption(std::string_view gbk) const {
  QString caption = text.ToQt(gbk, true);
  caption.replace(QLatin1Char(' '), QChar(kCaptionBlank));
  return caption;
}

bool TextFits(const QFont& font, const QString& text, QSize room) {
  const QFontMetrics metrics(font);
  const QStringList lines = text.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].trimmed().isEmpty()) continue;
    const QRect ink = metrics.tightBoundingRect(lines[i]);
    // Line i's baseline lies i line spacings plus one ascent below the box's top. The ink
    // rectangle is relative to the baseline, so its top is negative above it. Blank lines leave no
    // ink and are skipped.
    const int baseline = static_cast<int>(i) * metrics.lineSpacing() + metrics.ascent();
    if (ink.left() < 0 || ink.right() > room.width() || baseline + ink.top() < 0 ||
        baseline + ink.bottom() > room.height()) {
      return false;
    }
  }
  return true;
}

QFont AdapterHost::FittedFontOf(const ControlState& s, const QString& text, QSize room) const {
  QFont font = FontOf(s);
  // Shrinks one pixel at a time and stops at 6 pixels, so the returned font may still overflow
  // `room`.
  while (!TextFits(font, text, room) && font.pixelSize() > 6) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

void ControlAdapter::Place(QWidget* parent) {
  QWidget* w = widget();
  w->setParent(parent);
  w->setObjectName(host_.text.ToQt(ControlName(c_)));
  w->setGeometry(host_.Scaled(state().place));
  w->setFont(host_.FontOf(state()));
}

void ControlAdapter::Apply(ModelProperty what) {
  QWidget* w = widget();
  Applying applying(host_);
  switch (what) {
    case ModelProperty::kVisible: {
      const bool shown = host_.model.Shown(c_);
      // Uses isVisibleTo(parent) so that a control inside a hidden page, or in a window not yet
      // shown, is judged by its own flag.
      if (w->isVisibleTo(w->parentWidget()) != shown) w->setVisible(shown);
      break;
    }
    case ModelProperty::kEnabled: {
      const bool enabled = host_.model.EnabledOnScreen(c_);
      if (w->isEnabled() != enabled) w->setEnabled(enabled);
      break;
    }
    case ModelProperty::kTextColour: {
      QPalette palette = w->palette();
      const Rgb colour = state().text_colour;
      palette.setColor(QPalette::WindowText, QColor(colour.r, colour.g, colour.b));
      w->setPalette(palette);
      break;
    }
    default:
      break;
  }
}

void ControlAdapter::ApplyAll() {
  for (ModelProperty what :
       {ModelProperty::kText, ModelProperty::kTextColour, ModelProperty::kItems,
        ModelProperty::kSelection, ModelProperty::kChecked, ModelProperty::kCurrentTab,
        ModelProperty::kBackground, ModelProperty::kEnabled, ModelProperty::kVisible}) {
    // kVisible comes last, so a widget is shown only after its text, items and state are already
    // in place.
    Apply(what);
  }
}

void ControlAdapter::WatchFocus(QWidget* w) { w->installEventFilter(this); }

bool ControlAdapter::eventFilter(QObject* watched, QEvent* event) {
  // Focus and key events raised while the model's changes are being applied pass through unseen.
  if (Quiet()) return QObject::eventFilter(watched, event);
  WindowModel& model = host_.model;
  switch (event->type()) {
    case QEvent::FocusIn:
      // A control the model already treats as focused is not clicked a second time.
      if (model.Focus() != c_) {
        Feeding feeding(host_, c_);
        model.UserClick(c_);
      }
      break;
    case QEvent::FocusOut:
      // A focus that only went to the box's own popup list has not left the control.
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) break;
      if (model.Focus() == c_) {
        // The caret is reported before UserFocusOut, so the model has it when it handles the focus
        // leaving.
        ReportSelection();
        Feeding feeding(host_, c_, /*focus_out=*/true);
        model.UserFocusOut(c_);
      }
      break;
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Only edit boxes report key-ups. Auto-repeats are dropped, so a held key gives one key-up.
      if (key->isAutoRepeat() || state().kind != Kind::kEditBox) break;
      Feeding feeding(host_, c_);
      model.UserKeyUp(c_, VirtualKey(key->key()));
      break;
    }
    default:
      break;
  }
  // The event is never consumed, so the widget still handles it.
  return QObject::eventFilter(watched, event);
}

}  // namespace morvane
