// INI profile files: one value at a time, as the Win32 private-profile functions give them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct ProfileKey {
  std::string section;
  std::string key;
};

struct ProfileValue {
  std::string section;
  std::string key;
  std::string value;
};

class ProfileFiles {
 public:
  virtual ~ProfileFiles() = default;
  // Gives the key the value in place, or appends the key to its section and the section to the
  // file; creates the file when missing. False when the file could not be written; the old file
  // then stays as it was.
  virtual bool WriteProfileString(std::string_view section, std::string_view key,
                                  std::string_view value, std::string_view file) = 0;
  // Every value in order, by the rules of WriteProfileString, in one replacement of the file: a
  // stop part-way leaves the old file or the new one, never a mix. False when it was not written.
  virtual bool WriteProfileStrings(std::span<const ProfileValue> values, std::string_view file) = 0;
  // The key's value trimmed of blanks, one pair of enclosing quotes dropped, cut to 10239 bytes;
  // empty for a missing file, section or key. Sections and keys match without ASCII case.
  virtual std::string GetProfileString(std::string_view section, std::string_view key,
                                       std::string_view file) = 0;
  // Each key's value by the rules of GetProfileString, in the keys' order, from one reading of
  // the file.
  virtual std::vector<std::string> GetProfileStrings(std::span<const ProfileKey> keys,
                                                     std::string_view file) = 0;
};

}  // namespace morvane
