#include "text/path_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace morvane {
namespace {

TEST(PathTextTest, DriveLetters) {
  for (std::string_view path : {"D:", "d:\\x", "Z:relative", "a:\\"}) {
    EXPECT_TRUE(HasDriveLetter(path)) << path;
  }
  for (std::string_view path : {"", "D", "1:\\", "\\\\srv\\share", "ab:", ":\\", "中:"}) {
    EXPECT_FALSE(HasDriveLetter(path)) << path;
  }
}

struct FileNameCase {
  std::string_view path;
  std::string_view name;
};

TEST(PathTextTest, FileNameAfterTheLastSeparator) {
  for (const FileNameCase& c :
       {FileNameCase{"D:\\Capture\\ffmpeg.exe", "ffmpeg.exe"},
        FileNameCase{"ffplay.exe", "ffplay.exe"}, FileNameCase{"a/b\\c/d.mp4", "d.mp4"},
        FileNameCase{"D:\\", ""},
        // The second byte of "乗" is 0x5C and separates nothing.
        FileNameCase{"D:\\录像\\乗.exe", "乗.exe"}, FileNameCase{"乗x.exe", "乗x.exe"}}) {
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
  }
}

// Each system joins with its own separator, and the folder is found again by either.
TEST(PathTextTest, JoinedPathsSplitAgain) {
  EXPECT_EQ(JoinPath("D:\\Capture", "ffmpeg.exe", '\\'), "D:\\Capture\\ffmpeg.exe");
  EXPECT_EQ(JoinPath("/home/u/录像", "last.ini", '/'), "/home/u/录像/last.ini");
  EXPECT_EQ(FolderOf(JoinPath("/home/u/录像", "last.ini", '/')), "/home/u/录像");
  EXPECT_EQ(FolderOf(JoinPath("logs", "a.log", '\\')), "logs");
}

}  // namespace
}  // namespace morvane
