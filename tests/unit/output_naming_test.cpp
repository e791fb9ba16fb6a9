// Output file names: the default date-time name, suffixes for taken names, the path box and its
// label, and the save dialog.
#include "recording/output_naming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"

namespace morvane {
namespace {

using enum Ctl;

// The path box holds this text after Start. While the box holds exactly this text,
// ChooseOutputPath builds the name from the local time instead of using the box.
constexpr const char* kMarker = "默认时间文件名";
// The date-time name for the local time fixed in SetUp, with no zero padding, as it appears before
// ".mp4" and any suffix.
constexpr const char* kNow = "2022年11月5日9时5分3秒";

class OutputNamingTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Start();
    // The clock is fixed after Start, so every date-time name in the suite equals kNow.
    sim_.SetLocalTime({2022, 11, 5, 9, 5, 3});
  }

  // Creates a host entry below the tool's folder; a trailing "/" makes it a folder.
  void Take(const std::string& relative) {
    // A folder is made for a trailing "/" so the tests can show that a folder also occupies a
    // name.
    if (!relative.empty() && relative.back() == '/') {
      std::filesystem::create_directories(root_ / relative);
    } else {
      PutFile(relative);
    }
  }

  void SetPathBox(const std::string& text) { w_.SetText(编辑框_视频路径, text); }
  const std::string& PathBox() const { return w_.Text(编辑框_视频路径); }

  // The numbered entry the save button writes, with the current counter.
  std::string SaveEntry(const std::string& folder) const {
    // Callers build this after the save, since a save raises LogCounter before it writes its
    // entry: a blank line, the number and date-time, then the folder line.
    return "\r\n\r\n" + std::to_string(app_.LogCounter) + "." + kNow + "\r\n文件保存位置：" +
           folder;
  }
  const std::string& Log() const { return w_.Text(编辑框1日志); }
};

TEST_F(OutputNamingTest, MarkerGivesTheDateTimeName) {
  // A date-time name leaves the suffix counter at 0, and the chosen path is not written back into
  // the box.
  ASSERT_EQ(PathBox(), kMarker);
  EXPECT_EQ(ChooseOutputPath(app_), std::string(kNow) + ".mp4");
  EXPECT_EQ(app_.NameSuffixCounter, 0);
  EXPECT_EQ(PathBox(), kMarker);
}

// Two starts within one second must not share a file: a taken date-time name gets a suffix too.
TEST_F(OutputNamingTest, TakenDateTimeNameGetsASuffix) {
  PutFile(std::filesystem::path(u8"2022年11月5日9时5分3秒.mp4"));
  // The suffix goes before ".mp4" and starts from the counter, and the counter is left at the
  // number used: _0 here, then _1 once _0 is taken.
  EXPECT_EQ(ChooseOutputPath(app_), std::string(kNow) + "_0.mp4");
  EXPECT_EQ(app_.NameSuffixCounter, 0);
  PutFile(std::filesystem::path(u8"2022年11月5日9时5分3秒_0.mp4"));
  EXPECT_EQ(ChooseOutputPath(app_), std::string(kNow) + "_1.mp4");
  EXPECT_EQ(app_.NameSuffixCounter, 1);
  EXPECT_EQ(PathBox(), kMarker);
}

// The date-time name is relative, so it is tested in the current directory, wherever a save
// dialog left it.
TEST_F(OutputNamingTest, DateTimeNameIsTestedInTheCurrentDirectory) {
  // A file of the same name under D:\Media is not seen while the current directory is elsewhere.
  // After moving there it is seen, and the suffix appears.
  std::filesystem::create_directories(root_ / ".drives/D/Media");
  PutFile(std::filesystem::path(u8".drives/D/Media/2022年11月5日9时5分3秒.mp4"));
  EXPECT_EQ(ChooseOutputPath(app_), std::string(kNow) + ".mp4");
  ASSERT_TRUE(sim_.files().SetCurrentDirectory("D:\\Media"));
  EXPECT_EQ(ChooseOutputPath(app_), std::string(kNow) + "_0.mp4");
}

struct NamingCase {
  const char* name;
  std::string box;
  std::vector<std::string> taken;  // below the tool's folder; ".drives/D/..." is drive D:
  std::string expected;
  // NameSuffixCounter as it must stand after the call.
  int32_t counter;
};

TEST_F(OutputNamingTest, TypedPaths) {
  // The rows show these rules. The extension is matched case-insensitively on the last ".mp4",
  // text after it is dropped, and the suffix goes before a lowercase ".mp4". A folder counts as
  // taken. A relative name is checked only in the current directory. Wildcards are tested as
  // patterns, so "*.mp4" is taken when any .mp4 file exists, and the suffix follows the wildcard
  // text.
  const std::vector<NamingCase> cases = {
      {"free path", "D:\\Media\\show.mp4", {}, "D:\\Media\\show.mp4", 0},
      {"taken path",
       "D:\\Media\\show.mp4",
       {".drives/D/Media/show.mp4"},
       "D:\\Media\\show_0.mp4",
       0},
      {"taken suffixes are skipped",
       "D:\\Media\\show.mp4",
       {".drives/D/Media/show.mp4", ".drives/D/Media/show_0.mp4", ".drives/D/Media/show_1.mp4"},
       "D:\\Media\\show_2.mp4",
       2},
      {"extension in capitals",
       "D:\\Media\\show.MP4",
       {".drives/D/Media/show.MP4"},
       "D:\\Media\\show_0.mp4",
       0},
      {"mixed-case extension",
       "D:\\Media\\show.Mp4",
       {".drives/D/Media/show.Mp4"},
       "D:\\Media\\show_0.mp4",
       0},
      {"the last .mp4 counts",
       "D:\\Media\\show.mp4.mp4",
       {".drives/D/Media/show.mp4.mp4"},
       "D:\\Media\\show.mp4_0.mp4",
       0},
      {"text after .mp4 is dropped",
       "D:\\Media\\show.mp4x",
       {".drives/D/Media/show.mp4x"},
       "D:\\Media\\show_0.mp4",
       0},
      {"folder counts as taken",
       "D:\\Media\\show.mp4",
       {".drives/D/Media/show.mp4/"},
       "D:\\Media\\show_0.mp4",
       0},
      {"folder with a suffixed name counts as taken",
       "D:\\Media\\show.mp4",
       {".drives/D/Media/show.mp4", ".drives/D/Media/show_0.mp4/"},
       "D:\\Media\\show_1.mp4",
       1},
      {".mp4 at the very start", ".mp4", {".mp4"}, "_0.mp4", 0},
      {"relative name", "clip.mp4", {"clip.mp4"}, "clip_0.mp4", 0},
      {"relative name elsewhere", "clip.mp4", {".drives/D/clip.mp4"}, "clip.mp4", 0},
      {"star matching a file",
       "D:\\Media\\*.mp4",
       {".drives/D/Media/x.mp4"},
       "D:\\Media\\*_0.mp4",
       0},
      {"star matching suffixed files",
       "D:\\Media\\*.mp4",
       {".drives/D/Media/x.mp4", ".drives/D/Media/y_0.mp4"},
       "D:\\Media\\*_1.mp4",
       1},
      {"star matching nothing",
       "D:\\Media\\*.mp4",
       {".drives/D/Media/x.avi"},
       "D:\\Media\\*.mp4",
       0},
      {"question mark matching a file",
       "D:\\Media\\sho?.mp4",
       {".drives/D/Media/show.mp4"},
       "D:\\Media\\sho?_0.mp4",
       0},
      {"question mark matching nothing",
       "D:\\Media\\sho?.mp4",
       {".drives/D/Media/sh.mp4"},
       "D:\\Media\\sho?.mp4",
       0},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one fixture, so each row first clears the drive tree and the two relative
    // names a row may create.
    std::filesystem::remove_all(root_ / ".drives");
    for (const char* own : {".mp4", "clip.mp4"}) std::filesystem::remove(root_ / own);
    std::filesystem::create_directories(root_ / ".drives/D/Media");
    for (const std::string& entry : c.taken) Take(entry);
    // Each row starts the counter at 0, since the counter otherwise carries over.
    app_.NameSuffixCounter = 0;
    SetPathBox(c.box);
    ASSERT_EQ(PathBox(), c.box);
    EXPECT_EQ(ChooseOutputPath(app_), c.expected);
    EXPECT_EQ(app_.NameSuffixCounter, c.counter);
    EXPECT_EQ(PathBox(), c.box);
  }
}

// One counter serves every name of the run and never goes back.
TEST_F(OutputNamingTest, SuffixCounterIsSharedAcrossNames) {
  // The counter is not reset for a new name. demo.mp4 being taken gives _1 at once, though demo_0
  // is free, because the counter already stands at 1.
  PutFile(".drives/D/Media/show.mp4");
  SetPathBox("D:\\Media\\show.mp4");
  EXPECT_EQ(ChooseOutputPath(app_), "D:\\Media\\show_0.mp4");
  PutFile(".drives/D/Media/show_0.mp4");
  EXPECT_EQ(ChooseOutputPath(app_), "D:\\Media\\show_1.mp4");
  EXPECT_EQ(app_.NameSuffixCounter, 1);

  PutFile(".drives/D/Media/demo.mp4");
  SetPathBox("D:\\Media\\demo.mp4");
  EXPECT_EQ(ChooseOutputPath(app_), "D:\\Media\\demo_1.mp4");
  EXPECT_EQ(app_.NameSuffixCounter, 1);

  // A free name leaves the counter alone; the date-time name continues it.
  SetPathBox("D:\\Media\\new.mp4");
  EXPECT_EQ(ChooseOutputPath(app_), "D:\\Media\\new.mp4");
  PutFile(std::filesystem::path(u8"2022年11月5日9时5分3秒.mp4"));
  PutFile(std::filesystem::path(u8"2022年11月5日9时5分3秒_1.mp4"));
  SetPathBox(kMarker);
  // The date-time name with its base and _1 taken starts at the counter's 1, finds _1 taken and
  // moves on to _2.
  EXPECT_EQ(ChooseOutputPath(app_), std::string(kNow) + "_2.mp4");
  EXPECT_EQ(app_.NameSuffixCounter, 2);
}

struct ChangeCase {
  std::string typed;
  std::string shown;
  bool label_visible;
};

TEST_F(OutputNamingTest, PathBoxChangeKeepsAnExtensionAndTheLabel) {
  // Text other than the marker that has no ".mp4", in any case, gets ".mp4" appended, whether the
  // user types it or code sets it. So "a.mp4b" is kept and an empty box becomes ".mp4". The label
  // shows whenever the box is not exactly the marker, the marker with a trailing space included.
  const std::vector<ChangeCase> cases = {
      {"D:\\Media\\show", "D:\\Media\\show.mp4", true},
      {"x", "x.mp4", true},
      {"", ".mp4", true},
      {"clip.mkv", "clip.mkv.mp4", true},
      {"show.MP4", "show.MP4", true},
      {"a.mp4b", "a.mp4b", true},
      {"x.mp4", "x.mp4", true},
      {"录像\\节目", "录像\\节目.mp4", true},
      {"默认时间文件名 ", "默认时间文件名 .mp4", true},
      {kMarker, kMarker, false},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // As the user types it, then as code writes it.
    ASSERT_TRUE(user_.ReplaceText(编辑框_视频路径, c.typed));
    EXPECT_EQ(PathBox(), c.shown);
    EXPECT_EQ(w_.Visible(标签1默认), c.label_visible);
    SetPathBox(c.typed);
    EXPECT_EQ(PathBox(), c.shown);
    EXPECT_EQ(w_.Visible(标签1默认), c.label_visible);
  }
}

// The user's own edit that leaves the added ".mp4" behind a typed one: the added one goes and the
// caret stays where the edit left it. Code writes keep their text.
TEST_F(OutputNamingTest, TypedExtensionReplacesTheAddedOne) {
  struct Case {
    std::string edited;
    int caret;
    std::string shown;
    int shown_caret;
  };
  // When a user edit leaves two adjacent ".mp4" endings, in any case, the last one is removed and
  // the caret stays put. "a.mp4b.mp4" and "a.mp4.mp4x" do not end that way and are kept, and a
  // lone ".mp4" is kept.
  const std::vector<Case> cases = {
      {"clip.mp4.mp4", 8, "clip.mp4", 8},
      {"clip.MP4.mp4", 8, "clip.MP4", 8},
      {"clip.mp4.MP4", 8, "clip.mp4", 8},
      {"录像.Mp4.mp4", 8, "录像.Mp4", 8},
      {"D:\\a.mp4.mp4", 4, "D:\\a.mp4", 4},
      {"a.mp4b.mp4", 6, "a.mp4b.mp4", 6},
      {"a.mp4.mp4x", 10, "a.mp4.mp4x", 10},
      {".mp4.mp4", 4, ".mp4", 4},
      {".mp4", 4, ".mp4", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edited);
    ASSERT_TRUE(user_.ReplaceText(编辑框_视频路径, c.edited, c.caret));
    EXPECT_EQ(PathBox(), c.shown);
    EXPECT_EQ(w_.Control(编辑框_视频路径).selection_start, c.shown_caret);
  }
  // The same doubled ending written by code is kept, so only user edits are trimmed.
  SetPathBox("stored.mp4.mp4");
  EXPECT_EQ(PathBox(), "stored.mp4.mp4");
}

TEST_F(OutputNamingTest, SaveDialogChoiceEndingInTwoExtensionsKeepsOne) {
  std::filesystem::create_directories(root_ / ".drives/D/Media");
  sim_.QueueDialogAnswer("D:\\Media\\clip.MP4.mp4");
  OnSaveToClicked(app_);
  // The first of the two extensions is kept with its case.
  EXPECT_EQ(PathBox(), "D:\\Media\\clip.MP4");
}

TEST_F(OutputNamingTest, DefaultLabelRestoresTheMarker) {
  // The label is hidden while the box holds the marker. Clicking it restores the marker, hides the
  // label again and makes the next path a date-time name.
  EXPECT_FALSE(w_.Visible(标签1默认));
  ASSERT_TRUE(user_.ReplaceText(编辑框_视频路径, "D:\\Media\\show"));
  ASSERT_TRUE(w_.Visible(标签1默认));
  ASSERT_TRUE(user_.Click(标签1默认));
  EXPECT_EQ(PathBox(), kMarker);
  EXPECT_FALSE(w_.Visible(标签1默认));
  EXPECT_EQ(ChooseOutputPath(app_), std::string(kNow) + ".mp4");
}

TEST_F(OutputNamingTest, SaveDialogConfirmed) {
  std::filesystem::create_directories(root_ / ".drives/D/Media");
  sim_.QueueDialogAnswer("D:\\Media\\clip.mp4");
  const int32_t counter = app_.LogCounter;
  ASSERT_TRUE(user_.Click(按钮_保存到));

  ASSERT_TRUE(sim_.LastDialog().has_value());
  const SaveDialogRequest& request = *sim_.LastDialog();
  EXPECT_EQ(request.filter, "MP4文件|*.mp4;*.mpg;*.mkv;*.avi;*.mov");
  EXPECT_EQ(request.default_extension, "mp4");
  // Relative answers are joined to this starting folder, as the mkv test below shows.
  EXPECT_EQ(request.initial_folder, "D:\\Capture");
  EXPECT_EQ(request.initial_name, std::string(kNow) + ".mp4");
  EXPECT_TRUE(request.overwrite_prompt);
  EXPECT_TRUE(request.path_must_exist);
  EXPECT_TRUE(request.hide_read_only);
  EXPECT_FALSE(request.keep_current_directory);

  EXPECT_EQ(PathBox(), "D:\\Media\\clip.mp4");
  EXPECT_TRUE(w_.Visible(标签1默认));
  // The folder of the answer, with its trailing backslash.
  EXPECT_EQ(app_.SaveFolder, "D:\\Media\\");
  EXPECT_EQ(app_.LogCounter, counter + 1);
  EXPECT_TRUE(Log().ends_with(SaveEntry("D:\\Media\\"))) << Log();

  // The dialog left the current directory where the user browsed to; the next one starts there.
  EXPECT_EQ(sim_.files().CurrentDirectory(), "D:\\Media");
  // A cancelled dialog keeps the box as it was but still logs an entry and raises the counter.
  sim_.QueueDialogAnswer(std::nullopt);
  ASSERT_TRUE(user_.Click(按钮_保存到));
  EXPECT_EQ(sim_.LastDialog()->initial_folder, "D:\\Media");
  EXPECT_EQ(PathBox(), "D:\\Media\\clip.mp4");
  EXPECT_EQ(app_.LogCounter, counter + 2);
}

TEST_F(OutputNamingTest, SaveDialogChoiceWithoutMp4GetsItAppended) {
  sim_.QueueDialogAnswer("clip.mkv");
  ASSERT_TRUE(user_.Click(按钮_保存到));
  // ".mp4" is appended after the other extension rather than replacing it.
  EXPECT_EQ(PathBox(), "D:\\Capture\\clip.mkv.mp4");
  EXPECT_TRUE(w_.Visible(标签1默认));
  EXPECT_EQ(app_.SaveFolder, "D:\\Capture\\");
  EXPECT_TRUE(Log().ends_with(SaveEntry("D:\\Capture\\"))) << Log();
}

TEST_F(OutputNamingTest, SaveDialogCancelledWithTheMarker) {
  sim_.QueueDialogAnswer(std::nullopt);
  const int32_t counter = app_.LogCounter;
  ASSERT_TRUE(user_.Click(按钮_保存到));
  EXPECT_EQ(PathBox(), kMarker);
  EXPECT_FALSE(w_.Visible(标签1默认));
  // Cancelling while the marker is in the box logs the marker itself as the folder, and the label
  // stays hidden.
  EXPECT_EQ(app_.SaveFolder, kMarker);
  EXPECT_EQ(app_.LogCounter, counter + 1);
  EXPECT_TRUE(Log().ends_with(SaveEntry(kMarker))) << Log();
  EXPECT_TRUE(Log().ends_with("\r\n文件保存位置：默认时间文件名"));
}

struct FolderCase {
  std::string box;
  std::string folder;
};

TEST_F(OutputNamingTest, SaveDialogCancelledLogsTheFolderOfTheBox) {
  // The folder is the box text up to and including its last separating backslash. Without one, the
  // whole text is logged, as with "show.mp4". A UNC path keeps its share prefix.
  const std::vector<FolderCase> cases = {
      {"D:\\Media\\show.mp4", "D:\\Media\\"},
      {"show.mp4", "show.mp4"},
      {"\\\\server\\share\\a.mp4", "\\\\server\\share\\"},
      // 0x81 0x5C is one double-byte character whose second byte is a backslash.
      {std::string("D:\\Media\\\x81\x5C") + "x.mp4", "D:\\Media\\"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.box);
    SetPathBox(c.box);
    sim_.QueueDialogAnswer(std::nullopt);
    ASSERT_TRUE(user_.Click(按钮_保存到));
    EXPECT_EQ(PathBox(), c.box);
    EXPECT_EQ(app_.SaveFolder, c.folder);
    EXPECT_TRUE(Log().ends_with(SaveEntry(c.folder)));
  }
}

}  // namespace
}  // namespace morvane
