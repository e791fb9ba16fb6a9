// The tool with its Qt window in a run folder of the test's own (ffmpeg.exe and ffplay.exe
// linked to the system's programs), and the comparisons of the widgets with the model.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "../unit/test_folder.h"
#include "ui/qt/qt_tool.h"

namespace morvane {

// The system's program of that name, as a shell finds it; empty when there is none.
inline std::string SystemProgram(const std::string& name) {
  // Only these three folders are searched, in this order, so the first match wins; a program that
  // lives anywhere else counts as absent and yields an empty string.
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (std::filesystem::exists(candidate)) return candidate.string();
  }
  return {};
}

class QtToolTest : public ::testing::Test {
 protected:
  void StartTool() {
    // Each call starts from a new folder, so nothing from an earlier test's run is left in it.
    folder_ = FreshTestFolder("qt-");
    for (const char* program : {"ffmpeg", "ffplay"}) {
      const std::string target = SystemProgram(program);
      // A program not found on this system leaves no link, and the tool then starts without it.
      if (!target.empty()) {
        std::filesystem::create_symlink(target, folder_ / (std::string(program) + ".exe"));
      }
    }
    QtToolOptions options;
    options.folder = folder_;
    // Child output goes to a sibling folder named after the run folder plus "-children": a run
    // folder /tmp/t/qt-1 gives /tmp/t/qt-1-children. It is emptied first so that output from an
    // earlier run cannot be mistaken for this one's.
    options.child_output = folder_.parent_path() / (folder_.filename().string() + "-children");
    std::filesystem::remove_all(options.child_output);
    tool_ = std::make_unique<QtTool>(options);
    std::string problem;
    ASSERT_TRUE(tool_->Start(problem)) << problem;
    // Waiting for the window to be exposed lets tests click widgets at once; clicks sent before
    // the window is shown could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool_->window()));
  }
  void TearDown() override {
    // tool_ is null when StartTool never ran or failed before creating the tool. Closing the
    // window first and then waiting for children lets the recorder and previewer end before the
    // tool is destroyed.
    if (tool_) {
      tool_->window().close();
      tool_->WaitForChildren();
    }
    tool_.reset();
  }

  WindowModel& model() { return tool_->app().window; }
  GbkText text() { return GbkText(tool_->posix().encoding()); }
  QString ToQt(std::string_view gbk, bool multi_line = false) {
    return text().ToQt(gbk, multi_line);
  }
  // The control's widget, found by its name as any code looking at the window would.
  template <typename W = QWidget>
  W* Widget(Ctl c) {
    // The result is null when no descendant has that object name or the one found is not a W.
    return tool_->window().findChild<W*>(ToQt(ControlName(c)));
  }
  // Takes the first QTabBar found under the tab control's widget.
  QTabBar* Tabs() { return Widget(Ctl::选择夹1)->findChild<QTabBar*>(); }
  void ClickTab(int index) {
    QTabBar* bar = Tabs();
    // Clicking the centre of the tab's rectangle makes the page change arrive as a user's click
    // would, through the window's own signal handling.
    QTest::mouseClick(bar, ::Qt::LeftButton, {}, bar->tabRect(index).center());
  }

  bool ShownInModel(Ctl c) { return model().Shown(c); }
  bool EnabledInModel(Ctl c) { return model().EnabledOnScreen(c); }

  // Every difference between what the widgets show and the model's state, one line each; empty
  // when the window mirrors the model.
  std::string MirrorDifferences() {
    std::ostringstream out;
    auto differ = [&out](const std::string& what, const QString& widget, const QString& model) {
      out << what << ": widget " << widget.toStdString() << ", model " << model.toStdString()
          << "\n";
    };
    auto flag = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    if (tool_->window().windowTitle() != ToQt(model().Caption())) {
      differ("caption", tool_->window().windowTitle(), ToQt(model().Caption()));
    }
    for (const ControlState& s : model().Controls()) {
      // Timers and file dialogs have no widget of their own to compare.
      if (s.kind == Kind::kTimer || s.kind == Kind::kFileDialog) continue;
      const std::string name = ToQt(ControlName(s.id)).toStdString();
      QWidget* w = Widget(s.id);
      if (w == nullptr) {
        out << name << ": no widget\n";
        // A missing widget is reported once, and its remaining checks are skipped.
        continue;
      }
      if (w->isVisible() != ShownInModel(s.id)) {
        differ(name + " shown", flag(w->isVisible()), flag(ShownInModel(s.id)));
      }
      if (w->isEnabled() != EnabledInModel(s.id)) {
        differ(name + " enabled", flag(w->isEnabled()), flag(EnabledInModel(s.id)));
      }
      QString shown_text;
      bool has_text = true;
      if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        shown_text = edit->text();
      } else if (auto* log = qobject_cast<QPlainTextEdit*>(w)) {
        shown_text = log->toPlainText();
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        shown_text = button->text();
        // The check mark is compared for radio buttons and check boxes, but not for push buttons,
        // whose model state is never checked.
        if (s.kind != Kind::kButton && button->isChecked() != s.checked) {
          differ(name + " checked", flag(button->isChecked()), flag(s.checked));
        }
      } else if (auto* label = qobject_cast<QLabel*>(w)) {
        shown_text = label->text();
      } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        shown_text = box->title();
      } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A combo box's text is compared only when the box is editable; its items and selection
        // are always compared.
        has_text = s.editable;
        shown_text = combo->currentText();
        QStringList widget_items, model_items;
        for (int i = 0; i < combo->count(); ++i) widget_items << combo->itemText(i);
        for (const ComboItem& item : s.items) model_items << ToQt(item.text);
        if (widget_items != model_items) {
          differ(name + " items", widget_items.join('|'), model_items.join('|'));
        }
        if (combo->currentIndex() != s.selection) {
          differ(name + " selection", QString::number(combo->currentIndex()),
                 QString::number(s.selection));
        }
      } else if (s.kind == Kind::kTabControl) {
        has_text = false;
        if (Tabs()->currentIndex() != s.current_tab) {
          differ(name + " tab", QString::number(Tabs()->currentIndex()),
                 QString::number(s.current_tab));
        }
      } else {
        // A widget of any other class is reported, and its text check is skipped.
        out << name << ": a widget of an unexpected class\n";
        continue;
      }
      // Captions draw their blanks as en spaces, and their line ends as "\n".
      const bool caption = s.kind != Kind::kEditBox && s.kind != Kind::kComboBox;
      QString expected = ToQt(s.text, s.multi_line || caption);
      if (caption) expected.replace(QLatin1Char(' '), QChar(kCaptionBlank));
      if (has_text && shown_text != expected) differ(name + " text", shown_text, expected);
    }
    return out.str();
  }

  std::filesystem::path folder_;
  std::unique_ptr<QtTool> tool_;
};

}  // namespace morvane
