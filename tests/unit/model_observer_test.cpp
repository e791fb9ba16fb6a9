// The window model's change notifications, which front-ends mirror the window by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app_fixture.h"
#include "model/window_model.h"
#include "platform/clock.h"

namespace morvane {

namespace {

using enum Ctl;
using P = ModelProperty;

// Notifications and raised events in the order they came, so that a test can see which came
// first; a notification also keeps the state the observer could read at that moment.
struct Note {
  // None marks a window-wide property such as caption, window rectangle or focus, as the Mirror
  // below handles them.
  std::optional<Ctl> control;
  std::optional<P> property;          // none: a raised event
  std::optional<ControlEvent> event;  // none: a notification
  // Non-empty only for notes made by OnTextAppended; Changes() relies on this to tell them from
  // plain notifications.
  std::string appended;               // OnTextAppended's text
  // Filled only for append notes, so notes built by Changed and Raised leave it empty and still
  // compare equal to recorded notifications.
  std::string text;                   // the control's text when it came
  // The defaulted equality compares all five fields, so an expected note must match the recorded
  // one in every field, including the empty strings.
  friend bool operator==(const Note&, const Note&) = default;
};

// Gtest finds this by argument-dependent lookup when an assertion fails. Properties and events
// print as their enum numbers, and an appended text prints only as a marker.
void PrintTo(const Note& n, std::ostream* os) {
  *os << "{";
  if (n.control) PrintTo(*n.control, os);
  if (n.property) *os << " property " << static_cast<int>(*n.property);
  if (n.event) *os << " event " << static_cast<int>(*n.event);
  if (!n.appended.empty()) *os << " appended";
  *os << "}";
}

// Has the same shape as the notes OnModelChanged records, so the two compare equal.
Note Changed(std::optional<Ctl> c, P what) { return {c, what, std::nullopt, {}, {}}; }
Note Raised(Ctl c, ControlEvent event) { return {c, std::nullopt, event, {}, {}}; }

// Records model notifications and raised events into one list, so a test can assert that a state
// change came before the event it caused.
class Recorder : public ModelObserver, public EventSink {
 public:
  // Keeps a reference to the model to read a control's text during a callback. In the fixture, w_
  // is declared before recorder_, so the model is built first and destroyed last.
  explicit Recorder(const WindowModel& w) : w_(w) {}
  void OnModelChanged(std::optional<Ctl> control, P what) override {
    notes.push_back(Changed(control, what));
  }
  void OnTextAppended(Ctl control, std::string_view text) override {
    // Reads the text while the callback runs, so a test can check that the appended text was
    // already in place when the append was reported.
    notes.push_back({control, P::kText, std::nullopt, std::string(text), w_.Text(control)});
  }
  // The int argument is not used here.
  void OnControlEvent(Ctl control, ControlEvent event, int) override {
    notes.push_back(Raised(control, event));
  }
  // The notifications alone, without the texts they saw.
  std::vector<Note> Changes() const {
    std::vector<Note> changes;
    for (const Note& n : notes) {
      // Drops events and append notes, even though append notes also carry kText, and keeps only
      // the control and property of each notification.
      if (n.property && n.appended.empty()) changes.push_back(Changed(n.control, *n.property));
    }
    return changes;
  }
  std::vector<Note> notes;

 private:
  const WindowModel& w_;
};

class ModelObserverTest : public testing::Test {
 protected:
  // Attaches the recorder in the constructor, so every write in a test body is captured from the
  // start.
  ModelObserverTest() {
    w_.SetObserver(&recorder_);
    w_.SetEventSink(&recorder_);
  }

  // The user turns to the control's page, unobserved: what follows is the test's.
  void ToPageOf(Ctl c) {
    // Detaching both before the page turn keeps its tab and visibility notes out of notes. The
    // test's own first user action can still record a focus note, as the click tests expect.
    w_.SetObserver(nullptr);
    w_.SetEventSink(nullptr);
    User(w_).Reach(c);
    // Reattaches in the same order as the constructor; the notes gathered before the page turn are
    // kept.
    w_.SetObserver(&recorder_);
    w_.SetEventSink(&recorder_);
  }

  FakeClock clock_;
  // This member order matters: clock_ must exist before w_ takes it, and w_ before recorder_ takes
  // w_.
  WindowModel w_{clock_, Rect{0, 0, 1280, 1024}};
  Recorder recorder_{w_};
};

// ---- Writes from code ----

struct WriteCase {
  // Printed for failures and also used as the generated test's name suffix, so it must be a valid
  // gtest name.
  const char* name;
  std::function<void(WindowModel&)> write;
  // nullopt for window-wide properties such as the caption and window rectangle.
  std::optional<Ctl> control;
  P property;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class CodeWriteTest : public ModelObserverTest, public testing::WithParamInterface<WriteCase> {};

// Each write runs twice. The first must give exactly one notification, so its value must differ
// from the model's starting value. The second must give none, because nothing changed. Changes()
// ignores events, such as any the text write raises.
TEST_P(CodeWriteTest, NotifiesOnceWhenTheStateChangesAndNotForTheSameValue) {
  const WriteCase& c = GetParam();
  c.write(w_);
  EXPECT_EQ(recorder_.Changes(), (std::vector<Note>{Changed(c.control, c.property)}));
  // Clears the notes, so the second check sees only what the repeated write produced.
  recorder_.notes.clear();
  c.write(w_);
  EXPECT_TRUE(recorder_.Changes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, CodeWriteTest,
    testing::Values(WriteCase{"Caption", [](WindowModel& w) { w.SetCaption("Tavonik"); },
                              std::nullopt, P::kCaption},
                    WriteCase{"LeftEdge", [](WindowModel& w) { w.SetWindowLeft(50); }, std::nullopt,
                              P::kWindowRect},
                    WriteCase{"Visible", [](WindowModel& w) { w.SetVisible(标签1默认, true); },
                              标签1默认, P::kVisible},
                    WriteCase{"Enabled", [](WindowModel& w) { w.SetEnabled(按钮_开始录制, false); },
                              按钮_开始录制, P::kEnabled},
                    WriteCase{"Checked", [](WindowModel& w) { w.SetChecked(选择框2预览, true); },
                              选择框2预览, P::kChecked},
                    WriteCase{"TextColour",
                              [](WindowModel& w) {
                                w.SetTextColour(编辑框1日志, {255, 80, 128});
                              },
                              编辑框1日志, P::kTextColour},
                    WriteCase{"DropDownSelection",
                              [](WindowModel& w) { w.SetSelection(组合框选码率, 1); }, 组合框选码率,
                              P::kSelection},
                    WriteCase{"Period", [](WindowModel& w) { w.SetPeriod(时钟1ffmpeg, 1000); },
                              时钟1ffmpeg, P::kPeriod},
                    WriteCase{"Background",
                              [](WindowModel& w) {
                                w.SetFillBackground(选择夹1, true, Rgb{1, 2, 3});
                              },
                              选择夹1, P::kBackground},
                    WriteCase{"LabelText", [](WindowModel& w) { w.SetText(按钮_开始录制, "开始"); },
                              按钮_开始录制, P::kText}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The text notification comes first, so a front-end mirroring it already shows the new text when
// the kTextChanged handler runs.
TEST_F(ModelObserverTest, EditTextIsInPlaceBeforeItsTextChangedEvent) {
  w_.SetText(编辑框_推流地址, "rtmp://a/b");
  // Exactly two notes: one notification and one event, with nothing else in between.
  ASSERT_EQ(recorder_.notes.size(), 2u);
  EXPECT_EQ(recorder_.notes[0], Changed(编辑框_推流地址, P::kText));
  EXPECT_EQ(recorder_.notes[1], Raised(编辑框_推流地址, ControlEvent::kTextChanged));

  // Writing the same text again still raises the event, but nothing changed to mirror.
  recorder_.notes.clear();
  w_.SetText(编辑框_推流地址, "rtmp://a/b");
  EXPECT_EQ(recorder_.notes,
            (std::vector<Note>{Raised(编辑框_推流地址, ControlEvent::kTextChanged)}));
}

// The append note carries only the added piece, yet the model's text read during that callback
// already ends with it.
TEST_F(ModelObserverTest, AppendNamesTheAddedTextAfterItIsInPlace) {
  w_.AppendText(编辑框1日志, "\r\n1.第一条");
  ASSERT_EQ(recorder_.notes.size(), 2u);
  EXPECT_EQ(recorder_.notes[0].control, 编辑框1日志);
  EXPECT_EQ(recorder_.notes[0].appended, "\r\n1.第一条");
  // This is the log's starting text with the appended piece joined on the end.
  EXPECT_EQ(recorder_.notes[0].text, "********运行日志*******\r\n1.第一条");
  EXPECT_EQ(recorder_.notes[1], Raised(编辑框1日志, ControlEvent::kTextChanged));
}

// Plain overrides only OnModelChanged. The test requires that an append still reach it as one
// kText change for the control.
TEST_F(ModelObserverTest, AnObserverWithoutAppendHandlingIsToldTheTextChanged) {
  struct Plain : ModelObserver {
    void OnModelChanged(std::optional<Ctl> control, P what) override {
      seen.push_back(Changed(control, what));
    }
    std::vector<Note> seen;
  } plain;
  // Only the observer is swapped; the event sink is still the recorder, which this test does not
  // inspect.
  w_.SetObserver(&plain);
  w_.AppendText(编辑框1日志, "x");
  EXPECT_EQ(plain.seen, (std::vector<Note>{Changed(编辑框1日志, P::kText)}));
}

TEST_F(ModelObserverTest, EditableComboSelectionBringsItsText) {
  w_.SetSelection(组合框帧率, 1);  // already selected, but its text part is empty
  // No kSelection note, since index 1 was already selected; only the text part changes.
  EXPECT_EQ(recorder_.Changes(), (std::vector<Note>{Changed(组合框帧率, P::kText)}));
  // The text part now holds the selected item's text.
  EXPECT_EQ(w_.Text(组合框帧率), "25");

  recorder_.notes.clear();
  // A real selection change reports kSelection and then kText, in that order.
  w_.SetSelection(组合框帧率, 3);
  EXPECT_EQ(recorder_.Changes(),
            (std::vector<Note>{Changed(组合框帧率, P::kSelection), Changed(组合框帧率, P::kText)}));
}

// Adding an item reports kItems, and selecting it then reports kSelection.
TEST_F(ModelObserverTest, ItemListChanges) {
  w_.AddItem(组合框1视频设备, "\"USB Camera\"");
  w_.SetSelection(组合框1视频设备, 0);
  EXPECT_EQ(recorder_.Changes(), (std::vector<Note>{Changed(组合框1视频设备, P::kItems),
                                                    Changed(组合框1视频设备, P::kSelection)}));

  recorder_.notes.clear();
  // Clearing the list also changes the selection, so two notifications follow.
  w_.RemoveAllItems(组合框1视频设备);
  EXPECT_EQ(recorder_.Changes(), (std::vector<Note>{Changed(组合框1视频设备, P::kItems),
                                                    Changed(组合框1视频设备, P::kSelection)}));

  // Clearing an editable box clears its text too; an empty list has nothing to remove.
  recorder_.notes.clear();
  // Selecting index 2 first fills this editable box's text, so the later clear has text to empty.
  w_.SetSelection(组合框码率值1, 2);
  recorder_.notes.clear();
  w_.RemoveAllItems(组合框码率值1);
  EXPECT_EQ(recorder_.Changes(), (std::vector<Note>{Changed(组合框码率值1, P::kItems),
                                                    Changed(组合框码率值1, P::kSelection),
                                                    Changed(组合框码率值1, P::kText)}));
  recorder_.notes.clear();
  // A second clear of an already empty list must be silent.
  w_.RemoveAllItems(组合框码率值1);
  EXPECT_TRUE(recorder_.Changes().empty());
}

// ---- User input ----

TEST_F(ModelObserverTest, RadioClickNotifiesBothButtonsBeforeItsClickedEvent) {
  // Turns to the page first, because a control of another page refuses input.
  ToPageOf(单选框rtmp);
  ASSERT_TRUE(w_.UserClick(单选框rtmp));
  // The expected order is: the focus move, then the old radio unchecked, then the clicked one
  // checked, and last the click event.
  EXPECT_EQ(recorder_.notes,
            (std::vector<Note>{Changed(std::nullopt, P::kFocus), Changed(单选框设备, P::kChecked),
                               Changed(单选框rtmp, P::kChecked),
                               Raised(单选框rtmp, ControlEvent::kClicked)}));
}

TEST_F(ModelObserverTest, CheckBoxClickNotifiesTheNewState) {
  ToPageOf(选择框反交错);
  ASSERT_TRUE(w_.UserClick(选择框反交错));
  // Changes() leaves out the click event; only the focus and checked-state notifications remain.
  EXPECT_EQ(recorder_.Changes(), (std::vector<Note>{Changed(std::nullopt, P::kFocus),
                                                    Changed(选择框反交错, P::kChecked)}));
  EXPECT_TRUE(w_.Checked(选择框反交错));
}

TEST_F(ModelObserverTest, EditedComboTextNotifiesTextThenTheMatchingSelection) {
  ToPageOf(组合框帧率);
  ASSERT_TRUE(w_.UserReplaceText(组合框帧率, "30"));
  // Typed text is reported before the selection that follows from it, and both come before the
  // kTextChanged event.
  EXPECT_EQ(recorder_.notes,
            (std::vector<Note>{Changed(std::nullopt, P::kFocus), Changed(组合框帧率, P::kText),
                               Changed(组合框帧率, P::kSelection),
                               Raised(组合框帧率, ControlEvent::kTextChanged)}));
}

TEST_F(ModelObserverTest, RefusedInputNotifiesNothing) {
  ToPageOf(编辑框_断流延时);
  // Refused calls return false and leave no trace in notes.
  EXPECT_FALSE(w_.UserClick(按钮_停止录制));
  EXPECT_FALSE(w_.UserType(组合框码率值2, "1"));
  EXPECT_TRUE(w_.UserType(编辑框_断流延时, "x"));  // the typing filter drops it
  // The only note is a focus change, even though the typing call returned true.
  EXPECT_EQ(recorder_.notes, (std::vector<Note>{Changed(std::nullopt, P::kFocus)}));
}

TEST_F(ModelObserverTest, TabChangeIsInPlaceBeforeTabChanged) {
  // No ToPageOf here, so page 0 is current, and the visibility notes between the first and last
  // notes are not checked.
  ASSERT_TRUE(w_.UserSelectTab(1));
  ASSERT_GE(recorder_.notes.size(), 2u);
  EXPECT_EQ(recorder_.notes.front(), Changed(选择夹1, P::kCurrentTab));
  EXPECT_EQ(recorder_.notes.back(), Raised(选择夹1, ControlEvent::kTabChanged));
  recorder_.notes.clear();
  // Reselecting the current tab still returns true but notifies nothing and raises no event.
  ASSERT_TRUE(w_.UserSelectTab(1));
  EXPECT_TRUE(recorder_.notes.empty());
}

// A page turn tells exactly the controls whose Shown answer it changed, each once: the old page's
// shown controls and the new page's visible ones, not the hidden ones or those off the tab.
TEST_F(ModelObserverTest, PageTurnTellsEveryControlWhoseShownChanged) {
  std::vector<bool> before;
  // Stores one entry per control, indexed by id below, so this relies on Controls() listing the
  // controls in id order starting at 0.
  for (const ControlState& s : w_.Controls()) before.push_back(w_.Shown(s.id));
  ASSERT_TRUE(w_.UserSelectTab(1));
  std::vector<Note> expected{Changed(选择夹1, P::kCurrentTab)};
  for (const ControlState& s : w_.Controls()) {
    // Expects a kVisible note exactly for the controls whose Shown answer flipped, in the order
    // Controls() lists them.
    if (w_.Shown(s.id) != before[static_cast<std::size_t>(s.id)]) {
      expected.push_back(Changed(s.id, P::kVisible));
    }
  }
  expected.push_back(Raised(选择夹1, ControlEvent::kTabChanged));
  EXPECT_EQ(recorder_.notes, expected);
  EXPECT_TRUE(w_.Shown(编辑框_视频路径));
  EXPECT_FALSE(w_.Shown(编辑框1日志));
  EXPECT_FALSE(w_.Shown(组合框码率值2));  // hidden on its own page as well
  EXPECT_TRUE(w_.Shown(按钮_开始录制));   // off the tab control
  // More than ten expected notes, so this comparison cannot pass by being nearly empty.
  EXPECT_GT(expected.size(), 10u);
}

// A parent's state reaches its children: hiding or disabling a group tells each child whose
// answer changed.
TEST_F(ModelObserverTest, AParentsChangeTellsItsChildren) {
  ToPageOf(单选框rtmp);
  const std::optional<Ctl> group = w_.Control(单选框rtmp).parent;
  ASSERT_TRUE(group.has_value());
  // Disables only the group; the radio's own flag is left alone.
  w_.SetEnabled(*group, false);
  // EnabledOnScreen takes the parent into account, while Enabled reports the control's own flag,
  // which stays true.
  EXPECT_FALSE(w_.EnabledOnScreen(单选框rtmp));
  EXPECT_TRUE(w_.Enabled(单选框rtmp));
  // Searches rather than comparing the whole list, since the group's other children are notified
  // as well and their order is not checked.
  EXPECT_NE(
      std::find(recorder_.notes.begin(), recorder_.notes.end(), Changed(单选框rtmp, P::kEnabled)),
      recorder_.notes.end());
  // A click on a control that is not enabled on screen is refused.
  EXPECT_FALSE(w_.UserClick(单选框rtmp));
}

// A control on a page that is not the current one takes no input, whatever its own state.
TEST_F(ModelObserverTest, AControlOfAnotherPageTakesNoInput) {
  // Tab 0 is current, and the controls below belong to another page.
  ASSERT_EQ(w_.CurrentTab(选择夹1), 0);
  EXPECT_FALSE(w_.TakesInput(单选框rtmp));
  EXPECT_FALSE(w_.UserClick(单选框rtmp));
  EXPECT_FALSE(w_.UserType(编辑框_断流延时, "7"));
  EXPECT_FALSE(w_.UserSelectItem(组合框帧率, 0));
  // Every refusal leaves no note, not even a focus change.
  EXPECT_TRUE(recorder_.notes.empty());
  ASSERT_TRUE(w_.UserSelectTab(1));
  // The same click succeeds once its page is current.
  EXPECT_TRUE(w_.UserClick(单选框rtmp));
}

TEST_F(ModelObserverTest, MovedWindowIsReadBackAsItsRectangle) {
  // The model must report the rectangle exactly as given.
  w_.UserMoveWindow({70, 80, 573, 448});
  EXPECT_EQ(w_.WindowRect(), (Rect{70, 80, 573, 448}));
  EXPECT_EQ(recorder_.Changes(), (std::vector<Note>{Changed(std::nullopt, P::kWindowRect)}));
  recorder_.notes.clear();
  // Moving to the identical rectangle is silent.
  w_.UserMoveWindow({70, 80, 573, 448});
  EXPECT_TRUE(recorder_.notes.empty());
}

TEST_F(ModelObserverTest, DateTimeRewriteOnFocusLossPutsTheCaretWhereTheUserLeftIt) {
  ToPageOf(编辑框定时录制);
  // Typed as a run of digits; focus loss later rewrites it into the form checked below.
  ASSERT_TRUE(w_.UserReplaceText(编辑框定时录制, "20221105090503"));
  ASSERT_TRUE(w_.UserSelectText(编辑框定时录制, 4, 2));
  EXPECT_EQ(w_.Control(编辑框定时录制).selection_start, 4);
  EXPECT_EQ(w_.Control(编辑框定时录制).selection_length, 2);
  // Clears the notes so that only the focus-loss notes remain to compare.
  recorder_.notes.clear();

  ASSERT_TRUE(w_.UserFocusOut(编辑框定时录制));
  // The rewrite is reported as a focus change, then a kText notification, and then the
  // kTextChanged event.
  EXPECT_EQ(recorder_.notes,
            (std::vector<Note>{Changed(std::nullopt, P::kFocus), Changed(编辑框定时录制, P::kText),
                               Raised(编辑框定时录制, ControlEvent::kTextChanged)}));
  EXPECT_EQ(w_.Text(编辑框定时录制), "2022年11月5日9时5分3秒");
  // The caret stays at the old selection start, 4, and the selection collapses to length 0.
  EXPECT_EQ(w_.Control(编辑框定时录制).selection_start, 4);
  EXPECT_EQ(w_.Control(编辑框定时录制).selection_length, 0);
}

TEST_F(ModelObserverTest, UserSelectTextIsClampedToTheText) {
  struct Case {
    int start, length, expected_start, expected_length;
  };
  ToPageOf(编辑框_断流延时);
  ASSERT_TRUE(w_.UserReplaceText(编辑框_断流延时, "123"));
  // The text "123" has length 3, so: start -2 clamps to 0; start 1 with length 9 keeps only the 2
  // characters left; start 7 clamps to 3 with length 0; a negative length becomes 0.
  for (const Case& c : {Case{-2, 1, 0, 1}, Case{1, 9, 1, 2}, Case{7, 1, 3, 0}, Case{2, -4, 2, 0}}) {
    ASSERT_TRUE(w_.UserSelectText(编辑框_断流延时, c.start, c.length));
    EXPECT_EQ(w_.Control(编辑框_断流延时).selection_start, c.expected_start) << c.start;
    EXPECT_EQ(w_.Control(编辑框_断流延时).selection_length, c.expected_length) << c.start;
  }
  // Selecting text in this combo is refused and returns false.
  EXPECT_FALSE(w_.UserSelectText(组合框帧率, 0, 1));
}

TEST_F(ModelObserverTest, AcceptsTypedIsTheTypingFilter) {
  struct Case {
    Ctl control;
    std::string character;
    bool accepted;
  };
  // Each control gets its own rule. A full-width digit, a letter or the empty string are rejected
  // where the ASCII digit is accepted, and backspace is accepted.
  const Case cases[] = {
      {编辑框_断流延时, "7", true},  {编辑框_断流延时, "-", true},  {编辑框_断流延时, ".", false},
      {编辑框_断流延时, "a", false}, {编辑框_断流延时, "\b", true}, {编辑框_断流延时, "１", false},
      {编辑框录制时长, ".", true},   {编辑框录制时长, "e", false},  {编辑框定时录制, "年", true},
      {编辑框_视频路径, "中", true}, {编辑框_视频路径, "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(w_.AcceptsTyped(c.control, c.character), c.accepted) << c.character;
    // The same answer as typing the character.
    if (c.character.empty() || c.character == "\b") continue;
    const std::string before = w_.Text(c.control);
    // Turns to the control's page each time, because the cases span several pages; ToPageOf keeps
    // those notes out.
    ToPageOf(c.control);
    ASSERT_TRUE(w_.UserType(c.control, c.character));
    // The character counts as accepted exactly when typing it changed the text.
    EXPECT_EQ(w_.Text(c.control) != before, c.accepted) << c.character;
  }
}

// ---- Timers ----

TEST_F(ModelObserverTest, TimerElapsedTicksOnlyWhileTheTimerRuns) {
  // No period has been set yet, so the timer is not running and the call raises nothing.
  w_.TimerElapsed(时钟1ffmpeg);
  EXPECT_TRUE(recorder_.notes.empty());

  clock_.now_ms = 5'000;
  w_.SetPeriod(时钟1ffmpeg, 1000);
  recorder_.notes.clear();
  // This is 990 ms after the period was set, 10 ms short of 1000, yet the tick is still raised.
  clock_.now_ms = 5'990;
  w_.TimerElapsed(时钟1ffmpeg);
  EXPECT_EQ(recorder_.notes, (std::vector<Note>{Raised(时钟1ffmpeg, ControlEvent::kTick)}));
  // The next tick counts from this one.
  EXPECT_EQ(w_.NextTimerDue(), 6'990);

  // A control that has no timer raises nothing, so the count stays at the one tick.
  w_.TimerElapsed(按钮_开始录制);  // no timer
  EXPECT_EQ(recorder_.notes.size(), 1u);
}

// ---- A mirror kept by the notifications alone stays equal to the model ----

// What a front-end shows, updated only when told.
struct Shown {
  // The Mirror constructor overwrites each of these defaults by reading the model.
  bool visible = false;
  bool enabled = false;
  bool checked = false;
  std::string text;
  Rgb text_colour;
  std::vector<std::string> items;
  int selection = 0;
  int current_tab = 0;
  bool fill_background = false;
  std::optional<Rgb> background;
  int period = 0;
  friend bool operator==(const Shown&, const Shown&) = default;
};

class Mirror : public ModelObserver {
 public:
  // Builds a mirror equal to the model's current state by running its own handler for every
  // property of each control (ids 0 up to kControlCount) and for each window-wide property.
  explicit Mirror(const WindowModel& w) : w_(w), shown_(kControlCount) {
    for (int i = 0; i < kControlCount; ++i) {
      for (P p : {P::kVisible, P::kEnabled, P::kChecked, P::kText, P::kTextColour, P::kItems,
                  P::kSelection, P::kCurrentTab, P::kBackground, P::kPeriod}) {
        OnModelChanged(static_cast<Ctl>(i), p);
      }
    }
    for (P p : {P::kCaption, P::kWindowRect, P::kFocus}) OnModelChanged(std::nullopt, p);
  }

  void OnModelChanged(std::optional<Ctl> control, P what) override {
    if (!control) {
      if (what == P::kCaption) caption_ = w_.Caption();
      if (what == P::kWindowRect) rect_ = w_.WindowRect();
      if (what == P::kFocus) focus_ = w_.Focus();
      return;
    }
    // Reads the control's whole state but copies only the property named, so a missed notification
    // leaves that field stale.
    const ControlState& s = w_.Control(*control);
    Shown& shown = shown_[static_cast<int>(*control)];
    switch (what) {
      case P::kVisible:
        shown.visible = s.visible;
        break;
      case P::kEnabled:
        shown.enabled = s.enabled;
        break;
      case P::kChecked:
        shown.checked = s.checked;
        break;
      case P::kText:
        shown.text = s.text;
        break;
      case P::kTextColour:
        shown.text_colour = s.text_colour;
        break;
      // The item list is rebuilt whole from the item texts on each kItems notification.
      case P::kItems:
        shown.items.clear();
        for (const ComboItem& item : s.items) shown.items.push_back(item.text);
        break;
      case P::kSelection:
        shown.selection = s.selection;
        break;
      case P::kCurrentTab:
        shown.current_tab = s.current_tab;
        break;
      // One property carries both the fill flag and the colour, so both are copied together.
      case P::kBackground:
        shown.fill_background = s.fill_background;
        shown.background = s.background;
        break;
      case P::kPeriod:
        shown.period = s.period;
        break;
      // Window-wide properties arriving with a control, and any other property, change nothing
      // here.
      default:
        break;
    }
  }
  void OnTextAppended(Ctl control, std::string_view text) override {
    // Appends only the reported piece, so the mirror matches the model only if the piece is
    // exactly the text that was added.
    shown_[static_cast<int>(control)].text.append(text);
  }

  // The controls whose shown state differs from the model's; "window" for the window itself.
  std::vector<std::string> Stale() const {
    std::vector<std::string> stale;
    // Window-wide values are compared directly with the model and reported together under
    // "window".
    if (caption_ != w_.Caption() || !(rect_ == w_.WindowRect()) || focus_ != w_.Focus()) {
      stale.push_back("window");
    }
    // A fresh mirror reads the whole model now; each control whose stored state differs from it is
    // named by ControlName.
    Mirror fresh(w_);
    for (int i = 0; i < kControlCount; ++i) {
      if (!(shown_[i] == fresh.shown_[i])) stale.emplace_back(ControlName(static_cast<Ctl>(i)));
    }
    return stale;
  }

 private:
  const WindowModel& w_;
  std::vector<Shown> shown_;
  std::string caption_;
  Rect rect_;
  std::optional<Ctl> focus_;
};

class MirroredAppTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Attached after the base set-up; from here on every change must reach the mirror through
    // notifications.
    w_.SetObserver(&mirror_);
  }
  Mirror mirror_{w_};
};

TEST_F(MirroredAppTest, StaysEqualThroughStartUpInputAndTimers) {
  Start();
  // After Start runs, the test requires that every start-up change was notified.
  EXPECT_EQ(mirror_.Stale(), std::vector<std::string>{}) << "after start-up";

  // Start-up restored the defaults and moved the window: the mirror saw all of it.
  EXPECT_EQ(w_.WindowRect().left, 50);
  EXPECT_EQ(w_.Text(组合框帧率), "25");

  // This input spans tabs 1 and 2, covering a radio click, text replacement, a drop-down choice,
  // check boxes and typed text.
  ASSERT_TRUE(w_.UserSelectTab(1));
  ASSERT_TRUE(w_.UserClick(单选框rtmp));
  ASSERT_TRUE(w_.UserReplaceText(编辑框_视频路径, "clip"));
  ASSERT_TRUE(w_.UserSelectTab(2));
  ASSERT_TRUE(w_.UserSelectItem(组合框选码率, 1));
  ASSERT_TRUE(w_.UserClick(选择框1录制时长));
  ASSERT_TRUE(w_.UserType(编辑框定时录制, "20300101000000"));
  ASSERT_TRUE(w_.UserKeyUp(编辑框定时录制, 13));
  ASSERT_TRUE(w_.UserClick(选择框_定时录制));
  EXPECT_EQ(mirror_.Stale(), std::vector<std::string>{}) << "after input";
  // The path typed as "clip" reads back with ".mp4" added.
  EXPECT_EQ(w_.Text(编辑框_视频路径), "clip.mp4");
  EXPECT_TRUE(w_.Visible(组合框码率值2));

  // Record, then let the watchdog and the schedule timer tick.
  ASSERT_TRUE(w_.UserClick(按钮_开始录制));
  // DelayWithEvents advances while dispatching events, so the timers fire during recording and
  // after it stops.
  app_.platform.events.DelayWithEvents(3000);
  ASSERT_TRUE(w_.UserClick(按钮_停止录制));
  app_.platform.events.DelayWithEvents(2000);
  EXPECT_EQ(mirror_.Stale(), std::vector<std::string>{}) << "after a recording";

  // Shut-down changes must be notified too.
  app_.Close();
  EXPECT_EQ(mirror_.Stale(), std::vector<std::string>{}) << "after shut-down";
}

}  // namespace
}  // namespace morvane
