/*
 * Holds the main window and its controls in memory and applies the toolkit's rules to them.
 * Handlers' property writes and front-ends' User* calls both change the ControlState entries in
 * controls_, which is indexed by the Ctl value. Each real change is told to the observer through
 * Changed after the state is updated, and any event goes to the sink through Raise after that.
 * Visible and enabled changes go through Spread, so controls whose on-screen answer changes
 * through a parent or a tab page are told as well. Timers keep a next_due time on the monotonic
 * clock and are fired by FireDueTimers or by a front-end's TimerElapsed.
 */
#include "model/window_model.h"

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "text/date_time.h"
#include "text/gbk_text.h"

namespace morvane {
namespace {

// ControlName indexes this array by the Ctl value, so the macro must list the controls in Ctl's
// order.
constexpr std::array<std::string_view, kControlCount> kControlNames = {
#define MORVANE_CONTROL_NAME(name) #name,
    MORVANE_CONTROLS(MORVANE_CONTROL_NAME)
#undef MORVANE_CONTROL_NAME
};

// Indexed by the Kind value; KindName and the name overload of FindControlsOfKind rely on this
// order matching Kind's.
constexpr std::array<std::string_view, 11> kKindNames = {
    "选择夹", "编辑框",   "组合框", "单选框", "选择框",     "按钮",
    "标签",   "透明标签", "分组框", "时钟",   "通用对话框",
};

// Text returns a reference, so a drop-down list with no selection needs an empty string that
// outlives the call.
const std::string kEmptyText;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The start of the character that holds byte `pos`, or the text's end; a caret never stands
// between the two bytes of a double-byte character.
int CaretAt(std::string_view text, int pos) {
  const std::size_t limit = static_cast<std::size_t>(std::clamp(pos, 0, int(text.size())));
  // Walks forward one character at a time from the start. Example: a one-byte character, then a
  // two-byte one, with pos 2: at goes from 0 to 1, the next end 3 passes 2, so 1 is returned.
  std::size_t at = 0;
  while (at < limit) {
    const std::size_t next = at + CharLengthAt(text, at);
    if (next > limit) break;
    at = next;
  }
  return static_cast<int>(at);
}

}  // namespace

// No range check: the Ctl must be one of the model's controls.
std::string_view ControlName(Ctl control) { return kControlNames[static_cast<int>(control)]; }

std::optional<Ctl> ControlByName(std::string_view name) {
  for (int i = 0; i < kControlCount; ++i) {
    if (kControlNames[i] == name) return static_cast<Ctl>(i);
  }
  return std::nullopt;
}

std::string_view KindName(Kind kind) { return kKindNames[static_cast<int>(kind)]; }

// Centres the window in `screen`: for a screen 1920 wide at left 0, left is (1920 - 573) / 2 =
// 673.
WindowModel::WindowModel(Clock& clock, const Rect& screen)
    : clock_(clock), controls_(MainWindowControls()), caption_("Morvane") {
  window_rect_ = {screen.left + (screen.width - kMainWindowWidth) / 2,
                  screen.top + (screen.height - kMainWindowHeight) / 2, kMainWindowWidth,
                  kMainWindowHeight};
}

// Scans controls_ in order, so hidden controls are included and the result keeps control order.
std::vector<Ctl> WindowModel::FindControlsOfKind(Kind kind) const {
  std::vector<Ctl> found;
  for (const ControlState& c : controls_) {
    if (c.kind == kind) found.push_back(c.id);
  }
  return found;
}

// An unknown kind name gives an empty list.
std::vector<Ctl> WindowModel::FindControlsOfKind(std::string_view kind_name) const {
  for (std::size_t k = 0; k < kKindNames.size(); ++k) {
    if (kKindNames[k] == kind_name) return FindControlsOfKind(static_cast<Kind>(k));
  }
  return {};
}

// An equal caption is ignored, so the observer hears only of real changes.
void WindowModel::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Changed(std::nullopt, ModelProperty::kCaption);
}

// Keeps the top and size and goes through SetWindowRect, so an unchanged left tells nothing.
void WindowModel::SetWindowLeft(int left) {
  Rect rect = window_rect_;
  rect.left = left;
  SetWindowRect(rect);
}

void WindowModel::SetWindowRect(const Rect& rect) {
  if (rect == window_rect_) return;
  window_rect_ = rect;
  Changed(std::nullopt, ModelProperty::kWindowRect);
}

void WindowModel::UserMoveWindow(const Rect& rect) { SetWindowRect(rect); }

// Focus is cleared before the old control's LoseFocus runs, so a date-time box rewrites its text
// with the window already focused; nothing happens when no control had the focus.
void WindowModel::FocusWindow() {
  if (std::optional<Ctl> old = focus_) {
    SetFocusTo(std::nullopt);
    LoseFocus(*old);
  }
}

// Spread records every control's Shown answer first, so hiding a group box also tells each child
// that disappears with it; the lambda tells of this control itself.
void WindowModel::SetVisible(Ctl c, bool visible) {
  ControlState& s = Mutable(c);
  if (s.visible == visible) return;
  Spread(ModelProperty::kVisible, c, [&] {
    s.visible = visible;
    Changed(c, ModelProperty::kVisible);
  });
}

void WindowModel::SetEnabled(Ctl c, bool enabled) {
  ControlState& s = Mutable(c);
  if (s.enabled == enabled) return;
  Spread(ModelProperty::kEnabled, c, [&] {
    s.enabled = enabled;
    Changed(c, ModelProperty::kEnabled);
  });
}

// Walks up through each parent: a hidden ancestor hides the control, and so does being a direct
// child of a tab control on a page other than current_tab. Example: a box on page 1 while
// current_tab is 0 is not shown.
bool WindowModel::Shown(Ctl c) const {
  for (std::optional<Ctl> at = c; at; at = Control(*at).parent) {
    const ControlState& s = Control(*at);
    if (!s.visible) return false;
    // A child of a tab control lies on one of its pages.
    if (s.parent && Control(*s.parent).kind == Kind::kTabControl &&
        s.page != Control(*s.parent).current_tab) {
      return false;
    }
  }
  return true;
}

// Only the enabled flags of the control and its ancestors count; visibility plays no part.
bool WindowModel::EnabledOnScreen(Ctl c) const {
  for (std::optional<Ctl> at = c; at; at = Control(*at).parent) {
    if (!Control(*at).enabled) return false;
  }
  return true;
}

// Compares each control's answer before and after `change`; `own` is skipped because `change`
// tells of that control itself.
template <typename Change>
void WindowModel::Spread(ModelProperty what, std::optional<Ctl> own, Change change) {
  const auto answer = [&](Ctl c) {
    return what == ModelProperty::kVisible ? Shown(c) : EnabledOnScreen(c);
  };
  // Up to a few dozen controls, a few parents deep: cheap beside anything a screen does.
  std::vector<bool> before(controls_.size());
  for (const ControlState& s : controls_) before[Index(s.id)] = answer(s.id);
  change();
  if (observer_ == nullptr) return;
  for (const ControlState& s : controls_) {
    // UserSelectTab passes no own control, so every control on the page that closes and on the
    // page that opens is told kVisible.
    if (s.id != own && answer(s.id) != before[Index(s.id)]) Changed(s.id, what);
  }
}

void WindowModel::SetTextColour(Ctl c, Rgb colour) {
  ControlState& s = Mutable(c);
  if (s.text_colour == colour) return;
  s.text_colour = colour;
  Changed(c, ModelProperty::kTextColour);
}

// Changes this control alone and raises nothing: other radio buttons of its group keep their
// state, unlike with UserClick.
void WindowModel::SetChecked(Ctl c, bool checked) {
  ControlState& s = Mutable(c);
  if (s.checked == checked) return;
  s.checked = checked;
  Changed(c, ModelProperty::kChecked);
}

// A drop-down list has no text of its own: its text is the selected item's, or the shared empty
// string at selection -1.
const std::string& WindowModel::Text(Ctl c) const {
  const ControlState& s = Control(c);
  if (s.kind == Kind::kComboBox && !s.editable) {
    return s.selection >= 0 ? s.items[s.selection].text : kEmptyText;
  }
  return s.text;
}

void WindowModel::SetText(Ctl c, std::string text) {
  ControlState& s = Mutable(c);
  // A drop-down list ignores text writes; only SetSelection changes what it shows.
  if (s.kind == Kind::kComboBox && !s.editable) return;
  // A write from code puts the caret at the start, except while the box handles the user's own
  // edit: then the caret stays where the user is typing.
  const int caret = user_edit_ == c ? CaretAt(text, s.selection_start) : 0;
  // An edit box counts as changed even when only its caret moves, since the caret is reset with
  // the text; text-changed is raised for every edit box write, including an identical text.
  const bool changed = s.text != text || (s.kind == Kind::kEditBox &&
                                          (s.selection_start != caret || s.selection_length != 0));
  s.text = std::move(text);
  if (s.kind == Kind::kEditBox) {
    s.selection_start = caret;
    s.selection_length = 0;
  }
  if (changed) Changed(c, ModelProperty::kText);
  if (s.kind == Kind::kEditBox) Raise(c, ControlEvent::kTextChanged);
}

// There is no equality check: each append tells the observer through OnTextAppended and moves the
// caret to the new end.
void WindowModel::AppendText(Ctl c, std::string_view text) {
  ControlState& s = Mutable(c);
  s.text.append(text);
  s.selection_start = static_cast<int>(s.text.size());
  s.selection_length = 0;
  if (observer_ != nullptr) observer_->OnTextAppended(c, text);
  if (s.kind == Kind::kEditBox) Raise(c, ControlEvent::kTextChanged);
}

std::string_view WindowModel::ItemText(Ctl c, int index) const {
  const ControlState& s = Control(c);
  // An index outside the list gives the empty text here and -1 in ItemValue.
  if (index < 0 || index >= static_cast<int>(s.items.size())) return {};
  return s.items[index].text;
}

int32_t WindowModel::ItemValue(Ctl c, int index) const {
  const ControlState& s = Control(c);
  if (index < 0 || index >= static_cast<int>(s.items.size())) return -1;
  return s.items[index].value;
}

// Example: with 3 items, index 7 becomes 2 and -5 becomes -1. An editable box's text is brought in
// line even when the selection did not move, which replaces a typed text naming no item.
void WindowModel::SetSelection(Ctl c, int index) {
  ControlState& s = Mutable(c);
  const int selection = std::clamp(index, -1, static_cast<int>(s.items.size()) - 1);
  if (selection != s.selection) {
    s.selection = selection;
    Changed(c, ModelProperty::kSelection);
  }
  if (s.editable) {
    std::string text = s.selection >= 0 ? s.items[s.selection].text : std::string();
    if (text != s.text) {
      s.text = std::move(text);
      Changed(c, ModelProperty::kText);
    }
  }
}

void WindowModel::AddItem(Ctl c, std::string text, int32_t value) {
  // Appends at the end of the list; the selection is left as it was.
  Mutable(c).items.push_back({std::move(text), value});
  Changed(c, ModelProperty::kItems);
}

void WindowModel::RemoveAllItems(Ctl c) {
  ControlState& s = Mutable(c);
  const bool had_items = !s.items.empty();
  s.items.clear();
  if (had_items) Changed(c, ModelProperty::kItems);
  // After the clear, the selection is told only if one was set.
  SetSelection(c, -1);  // an editable box's text goes with it
}

void WindowModel::SetFillBackground(Ctl c, bool fill, std::optional<Rgb> background) {
  ControlState& s = Mutable(c);
  // Both the flag and the colour are compared, so one Changed covers a change of either.
  if (s.fill_background == fill && s.background == background) return;
  s.fill_background = fill;
  s.background = background;
  Changed(c, ModelProperty::kBackground);
}

// A negative period counts as 0, which stops the timer and sets next_due to -1. Example: period
// 1000 written at monotonic 5000 is next due at 6000.
void WindowModel::SetPeriod(Ctl c, int period_ms) {
  ControlState& s = Mutable(c);
  period_ms = std::max(period_ms, 0);
  if (period_ms == s.period) return;
  s.period = period_ms;
  s.next_due = period_ms > 0 ? clock_.MonotonicMs() + period_ms : -1;
  Changed(c, ModelProperty::kPeriod);
}

// Does nothing for a non-timer or a stopped timer; the next due time counts from this call, not
// from the old due time.
void WindowModel::TimerElapsed(Ctl c) {
  ControlState& s = Mutable(c);
  if (s.kind != Kind::kTimer || s.period <= 0) return;
  s.next_due = clock_.MonotonicMs() + s.period;
  Raise(c, ControlEvent::kTick);
}

// -1 while no timer runs, otherwise the earliest next_due among the running timers.
int64_t WindowModel::NextTimerDue() const {
  int64_t next = -1;
  for (const ControlState& s : controls_) {
    if (s.kind == Kind::kTimer && s.period > 0 && (next < 0 || s.next_due < next)) {
      next = s.next_due;
    }
  }
  return next;
}

void WindowModel::FireDueTimers(int64_t now_ms) {
  // One tick per due timer, earliest first; a countdown that fell behind (the thread was busy)
  // skips the missed ticks rather than catching them up.
  for (;;) {
    // The earliest due timer is searched again after each tick, because a tick handler can change
    // periods.
    ControlState* due = nullptr;
    for (ControlState& s : controls_) {
      if (s.kind == Kind::kTimer && s.period > 0 && s.next_due <= now_ms &&
          (due == nullptr || s.next_due < due->next_due)) {
        due = &s;
      }
    }
    if (due == nullptr) return;
    while (due->next_due <= now_ms) due->next_due += due->period;
    // Example: period 1000, next_due 3000, now 5500: next_due steps through 4000 and 5000 to 6000,
    // so one tick fires now and the timer is not picked again in this call.
    Raise(due->id, ControlEvent::kTick);
  }
}

// Focus moves before the click event, and a check box flips before it too, so the handler reads
// the new state. Labels take no focus and raise a button release instead of a click.
bool WindowModel::UserClick(Ctl c) {
  if (!TakesInput(c)) return false;
  ControlState& s = Mutable(c);
  switch (s.kind) {
    case Kind::kButton:
      GiveFocus(c);
      Raise(c, ControlEvent::kClicked);
      return true;
    case Kind::kCheckBox:
      GiveFocus(c);
      SetChecked(c, !s.checked);
      Raise(c, ControlEvent::kClicked);
      return true;
    case Kind::kRadioButton:
      GiveFocus(c);
      // The radio buttons that share a parent form one group.
      for (ControlState& other : controls_) {
        // The clicked button is checked and every other with the same parent unchecked, each
        // through SetChecked.
        if (other.kind == Kind::kRadioButton && other.parent == s.parent) {
          SetChecked(other.id, other.id == c);
        }
      }
      Raise(c, ControlEvent::kClicked);
      return true;
    case Kind::kLabel:
    case Kind::kTransparentLabel:
      Raise(c, ControlEvent::kLeftButtonReleased);
      return true;
    case Kind::kEditBox:
    case Kind::kComboBox:
      GiveFocus(c);
      return true;
    default:
      return false;
  }
}

// An index outside the list is refused instead of clamped as SetSelection would; focus, selection
// and event follow in that order.
bool WindowModel::UserSelectItem(Ctl c, int index) {
  if (Control(c).kind != Kind::kComboBox || !TakesInput(c)) return false;
  if (index < 0 || index >= ItemCount(c)) return false;
  GiveFocus(c);
  SetSelection(c, index);
  Raise(c, ControlEvent::kListItemSelected);
  return true;
}

bool WindowModel::UserReplaceText(Ctl c, std::string text, std::optional<int> caret) {
  ControlState& s = Mutable(c);
  const bool editable = s.kind == Kind::kEditBox || (s.kind == Kind::kComboBox && s.editable);
  if (!editable || !TakesInput(c)) return false;
  GiveFocus(c);
  const bool changed = s.text != text;
  s.text = std::move(text);
  // The caret defaults to the end of the text and is moved back to a character start.
  s.selection_start = CaretAt(s.text, caret.value_or(static_cast<int>(s.text.size())));
  s.selection_length = 0;
  if (changed) Changed(c, ModelProperty::kText);
  if (s.kind == Kind::kComboBox) {
    // Editing the text of a combo box selects the item it names, or none.
    auto it = std::find_if(s.items.begin(), s.items.end(),
                           [&](const ComboItem& item) { return item.text == s.text; });
    // When several items share the text, the first one is selected.
    const int selection = it == s.items.end() ? -1 : static_cast<int>(it - s.items.begin());
    if (selection != s.selection) {
      s.selection = selection;
      Changed(c, ModelProperty::kSelection);
    }
  }
  // The outer user_edit_ is saved and restored, so a user edit raised from within a handler does
  // not clear the outer edit's mark.
  const std::optional<Ctl> outer = user_edit_;
  user_edit_ = c;
  Raise(c, ControlEvent::kTextChanged);
  user_edit_ = outer;
  return true;
}

bool WindowModel::TypeAccepted(InputKind kind, std::string_view character) const {
  const char first = character[0];
  // Control bytes pass the kind filter, so backspace, Enter and Tab reach UserType's own handling.
  if (static_cast<unsigned char>(first) < 0x20) return true;
  switch (kind) {
    case InputKind::kInteger:
      // Only single-byte characters pass, so an integer or decimal box refuses any double-byte
      // character.
      return character.size() == 1 && (IsDigit(first) || first == '-');
    case InputKind::kDecimal:
      return character.size() == 1 && (IsDigit(first) || first == '-' || first == '.');
    default:
      return true;
  }
}

bool WindowModel::UserType(Ctl c, std::string_view text) {
  {
    const ControlState& s = Control(c);
    const bool editable = s.kind == Kind::kEditBox || (s.kind == Kind::kComboBox && s.editable);
    if (!editable || !TakesInput(c)) return false;
  }
  if (focus_ != c) {
    // A box that is not being edited is clicked behind its text first.
    GiveFocus(c);
    ControlState& s = Mutable(c);
    s.selection_start = static_cast<int>(s.text.size());
    s.selection_length = 0;
  }
  // Each accepted character is a separate UserReplaceText with its own text-changed, and the state
  // is read again each pass, so a handler may rewrite the text before the next character is typed.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharLengthAt(text, i);
    const std::string_view character = text.substr(i, length);
    i += length;
    const ControlState& s = Control(c);
    if (!TypeAccepted(s.input, character)) continue;
    std::string typed = s.text;
    // The caret is moved to a character start before anything is inserted or erased.
    std::size_t caret = static_cast<std::size_t>(CaretAt(typed, s.selection_start));
    if (character == "\b") {
      // Backspace removes the whole character before the caret.
      if (caret == 0) continue;
      // Example: a two-byte character at bytes 3 and 4 with the caret at 5: CaretAt of 4 gives 3,
      // so both bytes are erased and the caret moves to 3.
      const std::size_t before = static_cast<std::size_t>(CaretAt(typed, int(caret) - 1));
      typed.erase(before, caret - before);
      caret = before;
    } else if (character == "\r" || character == "\n") {
      if (!s.multi_line) continue;
      typed.insert(caret, "\r\n");
      caret += 2;
    } else if (static_cast<unsigned char>(character[0]) < 0x20 && character != "\t") {
      continue;
    } else {
      typed.insert(caret, character);
      caret += character.size();
    }
    UserReplaceText(c, std::move(typed), static_cast<int>(caret));
  }
  // True even when every character was filtered out, since the box itself took the input.
  return true;
}

bool WindowModel::UserKeyUp(Ctl c, int key_code) {
  if (Control(c).kind != Kind::kEditBox || !TakesInput(c)) return false;
  GiveFocus(c);
  // The key code reaches the handler as the event's arg.
  Raise(c, ControlEvent::kKeyReleased, key_code);
  return true;
}

bool WindowModel::UserFocusOut(Ctl c) {
  if (Control(c).kind != Kind::kEditBox && Control(c).kind != Kind::kComboBox) return false;
  // Focus is cleared only if this control held it, but LoseFocus runs either way, so a date-time
  // box is rewritten even when it no longer held the focus.
  if (focus_ == c) SetFocusTo(std::nullopt);
  LoseFocus(c);
  return true;
}

bool WindowModel::UserTab(bool backward) {
  const std::optional<Ctl> next = TabStopAfter(focus_, backward);
  if (!next) return false;
  GiveFocus(*next);
  return true;
}

std::optional<Ctl> WindowModel::TabStopAfter(std::optional<Ctl> from, bool backward) const {
  const auto stops = [this](const ControlState& s) {
    switch (s.kind) {
      case Kind::kTabControl:
      case Kind::kEditBox:
      case Kind::kComboBox:
      case Kind::kCheckBox:
      case Kind::kButton:
        return TakesInput(s.id);
      case Kind::kRadioButton:
        if (!TakesInput(s.id)) return false;
        // A radio button is a stop when checked, or when no button of its group is checked, in
        // which case every button of the group is one.
        if (s.checked) return true;
        return std::none_of(controls_.begin(), controls_.end(), [&](const ControlState& other) {
          return other.kind == Kind::kRadioButton && other.parent == s.parent && other.checked;
        });
      default:
        return false;
    }
  };
  const int count = static_cast<int>(controls_.size());
  // From the window itself, Tab starts at the first control and Shift+Tab at the last.
  int at = from ? Index(*from) : (backward ? count : -1);
  for (int step = 0; step < count; ++step) {
    // Example: with 10 controls, Shift+Tab from the window starts at 10, so the first candidate is
    // 9. After at most count steps the starting control itself is tried last.
    at = backward ? (at - 1 + count) % count : (at + 1) % count;
    if (stops(controls_[at])) return controls_[at].id;
  }
  return std::nullopt;
}

bool WindowModel::UserSelectText(Ctl c, int start, int length) {
  ControlState& s = Mutable(c);
  if (s.kind != Kind::kEditBox) return false;
  const int size = static_cast<int>(s.text.size());
  // Example: with 10 bytes, start 8 and length 5 give 8 and 2. No character snapping here; SetText
  // and typing snap the caret through CaretAt.
  s.selection_start = std::clamp(start, 0, size);
  s.selection_length = std::clamp(length, 0, size - s.selection_start);
  return true;
}

bool WindowModel::AcceptsTyped(Ctl c, std::string_view character) const {
  // The empty check comes first because TypeAccepted reads the first byte.
  return !character.empty() && TypeAccepted(Control(c).input, character);
}

bool WindowModel::UserSelectTab(int index) {
  ControlState& tab = Mutable(Ctl::选择夹1);
  // Only 选择夹1 is handled. Reselecting the current page returns true without telling or raising
  // anything.
  if (index < 0 || index >= static_cast<int>(tab.tabs.size()) || !TakesInput(Ctl::选择夹1)) {
    return false;
  }
  if (tab.current_tab == index) return true;
  Spread(ModelProperty::kVisible, std::nullopt, [&] {
    tab.current_tab = index;
    Changed(Ctl::选择夹1, ModelProperty::kCurrentTab);
  });
  // Raised after the observer has been told of the new page and of every control it shows or
  // hides.
  Raise(Ctl::选择夹1, ControlEvent::kTabChanged);
  return true;
}

void WindowModel::GiveFocus(Ctl c) {
  // No-op when the control already has the focus, so its LoseFocus does not run.
  if (focus_ == c) return;
  std::optional<Ctl> old = focus_;
  SetFocusTo(c);
  if (old) LoseFocus(*old);
}

void WindowModel::SetFocusTo(std::optional<Ctl> c) {
  // Told on every call, even when the focus did not change.
  focus_ = c;
  Changed(std::nullopt, ModelProperty::kFocus);
}

void WindowModel::LoseFocus(Ctl c) {
  ControlState& s = Mutable(c);
  // Only date-time edit boxes react to losing focus.
  if (s.kind != Kind::kEditBox || s.input != InputKind::kDateTime) return;
  // A date-time box shows what it holds in the one text form, and wipes what is no date-time.
  std::optional<DateTime> value = ParseDateTime(s.text);
  // A parsed value whose seconds() is 0 counts as no date-time, and the box is emptied.
  std::string rewritten = value && value->seconds() != 0 ? DateTimeToText(*value) : std::string();
  if (rewritten == s.text) return;
  // The caret is kept but cut to the new length; the rewrite raises text-changed as a code write
  // does.
  const int caret = s.selection_start;
  s.text = std::move(rewritten);
  s.selection_start = std::min(caret, static_cast<int>(s.text.size()));
  s.selection_length = 0;
  Changed(c, ModelProperty::kText);
  Raise(c, ControlEvent::kTextChanged);
}

void WindowModel::Raise(Ctl c, ControlEvent event, int arg) {
  // Events are dropped while no sink is set.
  if (sink_ != nullptr) sink_->OnControlEvent(c, event, arg);
}

void WindowModel::Changed(std::optional<Ctl> c, ModelProperty what) {
  // The change is dropped while no observer is set; the state itself is already updated.
  if (observer_ != nullptr) observer_->OnModelChanged(c, what);
}

}  // namespace morvane
