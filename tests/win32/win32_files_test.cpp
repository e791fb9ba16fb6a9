// Files by GBK path: the existence test as the system's file search answers it, whole-file reads
// and replacing writes, and the current directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_platform.h"
#include "test_support.h"

namespace morvane {
namespace {

// Each test gets its own scratch folder, built up with dir_ / "name", and a Win32Files; Listing
// reads the folder directly rather than through Win32Files, so leftover temporaries show up.
class Win32FilesTest : public testing::Test {
 protected:
  // The names in the folder, sorted, without "." and "..".
  std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry{};
    // The "\*" pattern lists the folder's contents; a missing folder gives an invalid handle and
    // so an empty listing.
    ScopedFindHandle search(::FindFirstFileA((folder + "\\*").c_str(), &entry));
    if (!search) return names;
    // A do-while, because FindFirstFileA has already filled in the first entry.
    do {
      const std::string name = entry.cFileName;
      if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileA(search.get(), &entry));
    // Sorted, so the expected vectors do not depend on the order the file system returns names in.
    std::sort(names.begin(), names.end());
    return names;
  }

  test::ScratchFolder dir_;
  Win32Files files_;
};

// The folder work of the recordings' safeguards: free space, a folder of its own, its files,
// removing and renaming without ever replacing.
TEST_F(Win32FilesTest, FilesMeasureCreateListRemoveAndRename) {
  // A missing folder gives no value rather than zero free space.
  const std::optional<uint64_t> free = files_.FreeSpace(dir_ / "");
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
  EXPECT_EQ(files_.FreeSpace(dir_ / "no such folder"), std::nullopt);

  const std::string logs = dir_ / "记录\\logs";
  // Neither "记录" nor "logs" exists yet, so this needs both levels created; the repeat shows an
  // existing folder also counts as success.
  ASSERT_TRUE(files_.CreateFolder(logs));
  EXPECT_TRUE(files_.CreateFolder(logs));
  ASSERT_TRUE(files_.WriteFile(logs + "\\a.log", "a"));
  ASSERT_TRUE(files_.WriteFile(logs + "\\录.log", "b"));
  ASSERT_TRUE(files_.CreateFolder(logs + "\\sub"));
  // The "sub" folder is left out: only files are listed.
  std::vector<std::string> names = files_.ListFiles(logs);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.log", "录.log"}));
  EXPECT_EQ(files_.FileSize(logs + "\\录.log"), 1u);
  // A folder has no file size, just like a missing file.
  EXPECT_EQ(files_.FileSize(logs + "\\sub"), std::nullopt);
  EXPECT_EQ(files_.FileSize(logs + "\\none.log"), std::nullopt);

  // Renaming onto an existing name fails, and the target keeps its "b".
  EXPECT_FALSE(files_.RenameFile(logs + "\\a.log", logs + "\\录.log"));
  EXPECT_EQ(files_.ReadFile(logs + "\\录.log"), "b");
  EXPECT_TRUE(files_.RenameFile(logs + "\\a.log", logs + "\\c.log"));
  EXPECT_TRUE(files_.RemoveFile(logs + "\\c.log"));
  // Removing a file that is already gone still reports success.
  EXPECT_TRUE(files_.RemoveFile(logs + "\\c.log"));
  EXPECT_FALSE(files_.Exists(logs + "\\c.log"));
}

TEST_F(Win32FilesTest, FilesAndFoldersExist) {
  ASSERT_TRUE(test::PutFile(dir_ / "clip.mp4"));
  ASSERT_TRUE(::CreateDirectoryA((dir_ / "show.mp4").c_str(), nullptr));

  EXPECT_TRUE(files_.Exists(dir_ / "clip.mp4"));
  EXPECT_TRUE(files_.Exists(dir_ / "CLIP.MP4"));  // names compare without case
  EXPECT_TRUE(files_.Exists(dir_ / "show.mp4"));  // a folder counts
  EXPECT_FALSE(files_.Exists(dir_ / "clip.mp"));
  EXPECT_FALSE(files_.Exists(dir_ / "missing\\clip.mp4"));
  // An empty path is never reported as existing.
  EXPECT_FALSE(files_.Exists(""));
}

TEST_F(Win32FilesTest, WildcardsAreTheSystemsOwn) {
  ASSERT_TRUE(test::PutFile(dir_ / "Clip.MP4"));
  ASSERT_TRUE(test::PutFile(dir_ / "视频.mkv"));
  ASSERT_TRUE(::CreateDirectoryA((dir_ / "sub").c_str(), nullptr));

  EXPECT_TRUE(files_.Exists(dir_ / "*.mp4"));
  EXPECT_TRUE(files_.Exists(dir_ / "clip.???"));
  EXPECT_TRUE(files_.Exists(dir_ / "s*"));      // folders match too
  EXPECT_TRUE(files_.Exists(dir_ / "??.mkv"));  // "?" is one character, double-byte ones too
  // "视频" is two characters, so a single "?" cannot cover it.
  EXPECT_FALSE(files_.Exists(dir_ / "?.mkv"));
  EXPECT_FALSE(files_.Exists(dir_ / "*.avi"));
  EXPECT_FALSE(files_.Exists(dir_ / "clip.??"));
  EXPECT_FALSE(files_.Exists(dir_ / "missing\\*.mp4"));
  // An empty folder still holds its "." and ".." entries, which "*" finds.
  EXPECT_TRUE(files_.Exists(dir_ / "sub\\*"));
}

TEST_F(Win32FilesTest, GbkNamesExist) {
  ASSERT_TRUE(test::PutFile(dir_ / "2022年11月5日9时5分3秒.mp4"));
  EXPECT_TRUE(files_.Exists(dir_ / "2022年11月5日9时5分3秒.mp4"));
  EXPECT_FALSE(files_.Exists(dir_ / "2022年11月5日9时5分4秒.mp4"));
}

TEST_F(Win32FilesTest, ReadGivesTheBytesWhole) {
  // Line ends, a zero byte and 0xFF all come back as written: no text-mode translation and no end
  // at the zero.
  const std::string bytes("a\r\nb\0c\xFF", 7);
  ASSERT_TRUE(test::PutFile(dir_ / "data.bin", bytes));
  ASSERT_TRUE(test::PutFile(dir_ / "empty.txt"));
  ASSERT_TRUE(::CreateDirectoryA((dir_ / "folder").c_str(), nullptr));

  EXPECT_EQ(files_.ReadFile(dir_ / "data.bin"), bytes);
  // An empty file reads as an empty string, unlike a missing file or a folder, which give no
  // value.
  EXPECT_EQ(files_.ReadFile(dir_ / "empty.txt"), "");
  EXPECT_EQ(files_.ReadFile(dir_ / "missing.txt"), std::nullopt);
  EXPECT_EQ(files_.ReadFile(dir_ / "folder"), std::nullopt);
}

TEST_F(Win32FilesTest, WriteReplacesTheFileAndLeavesNoTemporary) {
  const std::string file = dir_ / "last.ini";
  // The long first content is followed by shorter ones, so any leftover tail from the first write
  // would show.
  ASSERT_TRUE(files_.WriteFile(file, "a much longer first content\r\n"));
  EXPECT_EQ(test::FileBytes(file), "a much longer first content\r\n");
  ASSERT_TRUE(files_.WriteFile(file, std::string("x\0y", 3)));
  EXPECT_EQ(test::FileBytes(file), std::string("x\0y", 3));
  ASSERT_TRUE(files_.WriteFile(file, ""));
  EXPECT_EQ(test::FileBytes(file), "");
  // Only the target remains, so the temporary used for the replacement is gone.
  EXPECT_EQ(Listing(dir_.path()), (std::vector<std::string>{"last.ini"}));
}

TEST_F(Win32FilesTest, WriteFindsTheFolderOfADoubleByteName) {
  // The second byte of "乗" is 0x5C, a backslash when read byte by byte.
  ASSERT_EQ(std::string("乗"), "\x81\x5C");
  const std::string file = dir_ / "设置乗.ini";
  // The write succeeds, and the single entry in the listing carries the full name, so the path was
  // split at the real separator and not inside "乗".
  ASSERT_TRUE(files_.WriteFile(file, "[s]\r\n"));
  EXPECT_EQ(test::FileBytes(file), "[s]\r\n");
  EXPECT_EQ(Listing(dir_.path()), (std::vector<std::string>{"设置乗.ini"}));
}

TEST_F(Win32FilesTest, FailedWriteKeepsWhatWasThere) {
  // With no folder to write into, nothing is created, not even a temporary.
  EXPECT_FALSE(files_.WriteFile(dir_ / "missing\\last.ini", "x"));
  EXPECT_TRUE(Listing(dir_.path()).empty());

  // A folder in the way is not replaced, and the temporary goes away.
  ASSERT_TRUE(::CreateDirectoryA((dir_ / "taken").c_str(), nullptr));
  EXPECT_FALSE(files_.WriteFile(dir_ / "taken", "x"));
  EXPECT_EQ(Listing(dir_.path()), (std::vector<std::string>{"taken"}));

  // So is a read-only file.
  const std::string locked = dir_ / "locked.ini";
  ASSERT_TRUE(test::PutFile(locked, "old"));
  ASSERT_TRUE(::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
  // The read-only file keeps "old", and the listing shows no temporary beside it.
  EXPECT_FALSE(files_.WriteFile(locked, "new"));
  EXPECT_EQ(test::FileBytes(locked), "old");
  EXPECT_EQ(Listing(dir_.path()), (std::vector<std::string>{"locked.ini", "taken"}));
}

TEST_F(Win32FilesTest, RelativePathsFollowTheCurrentDirectory) {
  const std::string before = files_.CurrentDirectory();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(files_.SetCurrentDirectory(dir_.path()));
  // The directory read back is exactly the scratch path, in the same form.
  EXPECT_EQ(files_.CurrentDirectory(), dir_.path());

  // Relative names resolve against the directory just set, as the absolute read at the end of this
  // block confirms.
  EXPECT_TRUE(files_.WriteFile("relative.ini", "r"));
  EXPECT_TRUE(files_.Exists("relative.ini"));
  EXPECT_EQ(files_.ReadFile("relative.ini"), "r");
  EXPECT_EQ(test::FileBytes(dir_ / "relative.ini"), "r");

  // Changing to a missing folder fails and leaves the current directory where it was.
  EXPECT_FALSE(files_.SetCurrentDirectory(dir_ / "missing"));
  EXPECT_EQ(files_.CurrentDirectory(), dir_.path());
  ASSERT_TRUE(files_.SetCurrentDirectory(before));  // the scratch folder can go
}

}  // namespace
}  // namespace morvane
