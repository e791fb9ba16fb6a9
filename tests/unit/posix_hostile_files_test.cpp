// Settings files that are no plain regular file: folders, FIFOs, devices, links of every kind. None
// of them may stop the tool, hang it or lose the previous file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/encoding.h"
#include "platform/host_files.h"
#include "platform/ini_profiles.h"
#include "platform/posix/paths.h"
#include "platform/posix/posix_files.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder of its own under the temporary directory, named after the test and
// the process id so that concurrent runs cannot share one. Anything left there by an earlier run
// with the same name is removed before the folder is made, and the whole folder is removed again
// after the test.
class HostileFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / "morvane-tests" /
           (std::string("hostile.") + info->name() + "." + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Put(const fs::path& name, const std::string& bytes) {
    // The ASSERT only returns from Put itself, but it still marks the calling test as failed when
    // the atomic write reports false.
    ASSERT_TRUE(WriteHostFileAtomically(dir_ / name, bytes));
  }
  std::string Core(const fs::path& host) {
    // Turns a host path into the core's form; when the path has no core form the result is an
    // empty string, which the profile calls then receive as their file name.
    return FromHostPath(*encoding_, host.string()).value_or("");
  }

  fs::path dir_;
  std::unique_ptr<Encoding> encoding_ = MakeSystemEncoding();
};

// Each case makes `last.ini` in the folder into something that is no readable regular file.
struct Hostile {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

// Each maker builds its kind of entry at the given path. The self link is relative and names its
// own file name, so resolving it loops. The folder link points at the folder that holds it. The
// dangling link names a file that is never made.
const Hostile kHostile[] = {
    {"folder", [](const fs::path& f) { fs::create_directory(f); }},
    {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
    {"link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
    {"link to a folder", [](const fs::path& f) { fs::create_symlink(f.parent_path(), f); }},
    {"link to itself", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }},
    {"dangling link", [](const fs::path& f) { fs::create_symlink("nowhere.ini", f); }},
};

TEST_F(HostileFilesTest, WhatIsNoRegularFileReadsAsMissing) {
  for (const Hostile& hostile : kHostile) {
    SCOPED_TRACE(hostile.name);
    const fs::path file = dir_ / "last.ini";
    hostile.make(file);
    // Whatever the entry is, the raw read reports it as missing, and a profile lookup through it
    // gives the empty default.
    EXPECT_EQ(ReadHostFile(file), std::nullopt);
    PosixFiles files(*encoding_);
    IniProfileFiles profiles(files);
    EXPECT_EQ(profiles.GetProfileString("a", "b", Core(file)), "");
    std::error_code ec;
    // The error-code overload keeps a failed removal from throwing, so the next case still runs.
    fs::remove(file, ec);
  }
  // A character device outside the test folder reads as missing too.
  EXPECT_EQ(ReadHostFile("/dev/null"), std::nullopt);
}

// For each kind except the dangling link, both the raw atomic write and a profile write must leave
// the entry as it was. symlink_status looks at the link itself, so a link replaced by a regular
// file would show up as a changed type.
TEST_F(HostileFilesTest, WhatIsNoRegularFileIsNeverReplaced) {
  // A dangling link is the one that may be written: through it, creating its target.
  for (const Hostile& hostile : kHostile) {
    if (std::string(hostile.name) == "dangling link") continue;
    SCOPED_TRACE(hostile.name);
    const fs::path file = dir_ / "last.ini";
    hostile.make(file);
    const fs::file_status before = fs::symlink_status(file);
    EXPECT_FALSE(WriteHostFileAtomically(file, "[a]\r\nb=1\r\n"));
    PosixFiles files(*encoding_);
    IniProfileFiles profiles(files);
    profiles.WriteProfileString("a", "b", "1", Core(file));
    EXPECT_EQ(fs::symlink_status(file).type(), before.type());
    // The atomic write uses the file's name with ".tmp~" appended; no such leftover may stay
    // behind after a refused write.
    EXPECT_FALSE(fs::exists(dir_ / "last.ini.tmp~"));
    std::error_code ec;
    fs::remove(file, ec);
  }
  // None of the refused writes created the dangling link's target.
  EXPECT_EQ(ReadHostFile(dir_ / "nowhere.ini"), std::nullopt);
}

TEST_F(HostileFilesTest, LinksAreWrittenThroughToTheirTarget) {
  fs::create_directories(dir_ / "real" / "deeper");
  Put("real/deeper/settings.ini", "[a]\r\nb=old\r\n");
  fs::create_symlink("deeper/settings.ini", dir_ / "real" / "step.ini");
  // Each relative link is resolved against its own folder: last.ini leads to real/step.ini, which
  // leads to real/deeper/settings.ini.
  fs::create_symlink("real/step.ini", dir_ / "last.ini");  // a chain of relative links
  fs::create_symlink(dir_ / "made.ini", dir_ / "dangling.ini");

  PosixFiles files(*encoding_);
  IniProfileFiles profiles(files);
  // The write lands in the final target and both links remain links, so a later read through the
  // chain sees "new".
  profiles.WriteProfileString("a", "b", "new", Core(dir_ / "last.ini"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "last.ini"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "real" / "step.ini"));
  EXPECT_EQ(ReadHostFile(dir_ / "real" / "deeper" / "settings.ini"), "[a]\r\nb=new\r\n");
  EXPECT_EQ(profiles.GetProfileString("a", "b", Core(dir_ / "last.ini")), "new");

  // An absolute dangling link is written through: its missing target is created and the link
  // stays.
  ASSERT_TRUE(WriteHostFileAtomically(dir_ / "dangling.ini", "x"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.ini"));
  EXPECT_EQ(ReadHostFile(dir_ / "made.ini"), "x");
}

TEST_F(HostileFilesTest, TemporaryNameTakenByAFolderFailsTheWriteAndKeepsTheFile) {
  Put("last.ini", "old");
  // With a folder holding the temporary name, the write fails and the old content survives.
  fs::create_directory(dir_ / "last.ini.tmp~");
  EXPECT_FALSE(WriteHostFileAtomically(dir_ / "last.ini", "new"));
  EXPECT_EQ(ReadHostFile(dir_ / "last.ini"), "old");
}

TEST_F(HostileFilesTest, TemporaryNameThatIsALinkIsNeverFollowed) {
  Put("outside.txt", "keep");
  Put("last.ini", "old");
  // A link at the temporary name must not be written through: outside.txt keeps its content, the
  // real file is replaced, and nothing at all remains at the temporary name.
  fs::create_symlink(dir_ / "outside.txt", dir_ / "last.ini.tmp~");
  ASSERT_TRUE(WriteHostFileAtomically(dir_ / "last.ini", "new"));
  EXPECT_EQ(ReadHostFile(dir_ / "outside.txt"), "keep");
  EXPECT_EQ(ReadHostFile(dir_ / "last.ini"), "new");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "last.ini.tmp~")));
}

TEST_F(HostileFilesTest, ReplacedFileKeepsItsPermissions) {
  Put("last.ini", "old");
  // Owner read and write only; the replacement file must keep exactly these bits.
  fs::permissions(dir_ / "last.ini", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteHostFileAtomically(dir_ / "last.ini", "new"));
  EXPECT_EQ(fs::status(dir_ / "last.ini").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(HostileFilesTest, LinesEndInCrLfOrCrAlone) {
  struct Case {
    const char* content;
    const char* key;
    const char* value;
  };
  // The cases are: CR-only lines; a last line with no terminator; mixed CRLF, CR and LF with a
  // second section [t] that also has x; k looked up in [s] after [t] has its own k; and a key
  // placed before any section, which does not count as part of [s] and so gives "".
  for (const Case& c : {Case{"[s]\rk=v\rx=y\r", "x", "y"}, Case{"[s]\rk=v\rx=y", "k", "v"},
                        Case{"[s]\r\nk=v\rx=y\n[t]\rx=z\r\n", "x", "y"},
                        Case{"[t]\rk=t\r[s]\rk=s\r", "k", "s"}, Case{"k=v\r[s]\r", "k", ""}}) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(IniGetValue(c.content, "s", c.key), c.value);
  }
  // A value is replaced in place in a CR-only file; every other byte stays.
  EXPECT_EQ(IniSetValue("[s]\rk=v\rx=y\r", "s", "k", "w"), "[s]\rk=w\rx=y\r");
}

}  // namespace
}  // namespace morvane
