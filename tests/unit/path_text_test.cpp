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

}  // namespace
}  // namespace morvane
