/*
 * Reads and edits INI text in memory with a line scanner. LineAt splits the content at any of the
 * three line endings, and ParseLine classifies each line as blank, section, key or other.
 * IniGetValue and IniSetValue walk those lines, tracking whether the scan is inside the first
 * matching section. IniSetValue builds its result by splicing slices of the content, so untouched
 * bytes carry over. IniProfileFiles reads the whole file through Files, applies every value in
 * turn to that one text, and writes it back once.
 */
#include "platform/ini_profiles.h"

#include <algorithm>
#include <optional>

#include "text/gbk_text.h"

namespace morvane {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Code page 936 lead bytes; the byte after one belongs to the same character.
bool IsLeadByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0xFE;
}

std::string_view Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// One line of the content: [begin, end) is its text without the LF, CR LF or lone CR that ends
// it, and next is where the following line starts.
struct Line {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};

Line LineAt(std::string_view content, std::size_t begin) {
  // find_first_of gives npos when no break is left, and min folds that to the content's size, so a
  // last line without an ending runs to the end.
  const std::size_t end = std::min(content.find_first_of("\r\n", begin), content.size());
  std::size_t next = end == content.size() ? end : end + 1;
  // CR LF counts as one ending: for "a\r\nb" at 0, end is 1, next becomes 2 and then 3. For
  // "a\rb", content[2] is 'b', so next stays 2.
  if (next < content.size() && content[end] == '\r' && content[next] == '\n') ++next;
  return Line{begin, end, next};
}

enum class LineKind { kOther, kBlank, kSection, kKey };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;     // section name or key, trimmed
  std::string_view value;    // key value, trimmed
  std::size_t value_at = 0;  // offset in the line just past the key's "="
};

ParsedLine ParseLine(std::string_view line) {
  ParsedLine parsed;
  const std::string_view text = Trim(line);
  if (text.empty()) {
    parsed.kind = LineKind::kBlank;
    return parsed;
  }
  // Lines are tested in order: blank, comment, section, key. A "[" line with no "]" falls through
  // to the key test, so "[a=b" is a key named "[a".
  if (text.front() == ';') return parsed;
  if (text.front() == '[') {
    std::size_t i = 1;
    while (i < text.size() && text[i] != ']') i += IsLeadByte(text[i]) ? 2 : 1;
    if (i < text.size()) {
      parsed.kind = LineKind::kSection;
      // Only the text between "[" and the first "]" is kept; anything after the "]" is dropped.
      parsed.name = Trim(text.substr(1, i - 1));
      return parsed;
    }
  }
  // "=" (0x3D) is never the second byte of a double-byte character, so a plain search will do.
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return parsed;
  parsed.kind = LineKind::kKey;
  // "=x" gives an empty key name, which only an empty key argument matches.
  parsed.name = Trim(line.substr(0, equals));
  parsed.value = Trim(line.substr(equals + 1));
  parsed.value_at = equals + 1;
  return parsed;
}

// Ends the text with a line break unless it is empty or already ends with one.
void EndLine(std::string& text) {
  if (text.empty() || text.back() == '\n') return;
  // A trailing lone CR is completed to CR LF rather than followed by a second ending.
  if (text.back() == '\r') {
    text += '\n';
  } else {
    text += kLineBreak;
  }
}

void AppendKeyLine(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  out += value;
  out += kLineBreak;
}

}  // namespace

std::string IniGetValue(std::string_view content, std::string_view section, std::string_view key) {
  section = Trim(section);
  key = Trim(key);
  bool in_section = false;
  std::size_t pos = 0;
  while (pos < content.size()) {
    const Line line = LineAt(content, pos);
    pos = line.next;
    const ParsedLine parsed = ParseLine(content.substr(line.begin, line.end - line.begin));
    if (parsed.kind == LineKind::kSection) {
      // The scan stops at the next header, so a later section with the same name is never read.
      if (in_section) break;  // only the first matching section counts
      in_section = SameTextIgnoringCase(parsed.name, section);
    } else if (in_section && parsed.kind == LineKind::kKey &&
               SameTextIgnoringCase(parsed.name, key)) {
      std::string_view value = parsed.value;
      // Quotes are stripped only when there are at least two characters and both ends hold the
      // same quote: "'a'" gives a, while "'a\"" stays as it is.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      // substr accepts a count beyond the size, so shorter values pass whole.
      return std::string(value.substr(0, kProfileValueLimit));
    }
  }
  return {};
}

std::string IniSetValue(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  bool in_section = false;
  bool found_section = false;
  std::size_t insert_at = 0;  // just past the last non-blank line of the matching section
  std::size_t pos = 0;
  while (pos < content.size()) {
    const Line line = LineAt(content, pos);
    pos = line.next;
    const ParsedLine parsed = ParseLine(content.substr(line.begin, line.end - line.begin));
    if (parsed.kind == LineKind::kSection) {
      if (in_section) break;
      if (SameTextIgnoringCase(parsed.name, section)) {
        in_section = true;
        found_section = true;
        // Starting right after the header means a section with no keys gets the new key directly
        // under its header.
        insert_at = line.next;
      }
    } else if (in_section) {
      if (parsed.kind == LineKind::kKey && SameTextIgnoringCase(parsed.name, key)) {
        // Blanks after the "=" are replaced too. For the line "a = 1" CR LF and value 2, value_at
        // is 3, so the result is "a =2" CR LF.
        const std::size_t value_begin = line.begin + parsed.value_at;
        std::string out;
        out.reserve(content.size() - (line.end - value_begin) + value.size());
        out += content.substr(0, value_begin);
        out += value;
        out += content.substr(line.end);
        return out;
      }
      // Comments and other non-blank lines move the insert point as well; only blank lines leave
      // it behind.
      if (parsed.kind != LineKind::kBlank) insert_at = line.next;
    }
  }

  std::string out;
  if (found_section) {
    const std::string_view rest = content.substr(insert_at);
    // The 5 covers "=" and CR LF from AppendKeyLine plus up to two bytes from EndLine.
    out.reserve(content.size() + key.size() + value.size() + 5);
    out += content.substr(0, insert_at);
    // This is needed when the section's last line is the content's last and has no ending.
    EndLine(out);
    AppendKeyLine(out, key, value);
    out += rest;
  } else {
    // The 9 covers "[", "]" and CR LF, then "=" and CR LF, plus up to two bytes from EndLine.
    out.reserve(content.size() + section.size() + key.size() + value.size() + 9);
    out += content;
    EndLine(out);
    out += '[';
    out += section;
    out += ']';
    out += kLineBreak;
    AppendKeyLine(out, key, value);
  }
  return out;
}

bool IniProfileFiles::WriteProfileString(std::string_view section, std::string_view key,
                                         std::string_view value, std::string_view file) {
  // A single value goes through the batch path as a one-element span.
  const ProfileValue one{std::string(section), std::string(key), std::string(value)};
  return WriteProfileStrings(std::span(&one, 1), file);
}

bool IniProfileFiles::WriteProfileStrings(std::span<const ProfileValue> values,
                                          std::string_view file) {
  std::optional<std::string> content = files_.ReadFile(file);
  if (!content) {
    // Something is there that cannot be read: writing would replace it.
    if (files_.Exists(file)) return false;
    // Only a file that does not exist starts from empty content, so the write creates it.
    content.emplace();
  }
  // Each value is applied to the result of the one before, so a repeated key ends with the last
  // value given.
  for (const ProfileValue& v : values) *content = IniSetValue(*content, v.section, v.key, v.value);
  return files_.WriteFile(file, *content);
}

std::string IniProfileFiles::GetProfileString(std::string_view section, std::string_view key,
                                              std::string_view file) {
  const std::optional<std::string> content = files_.ReadFile(file);
  // A missing or unreadable file reads the same as a missing key: an empty string.
  if (!content) return {};
  return IniGetValue(*content, section, key);
}

std::vector<std::string> IniProfileFiles::GetProfileStrings(std::span<const ProfileKey> keys,
                                                            std::string_view file) {
  const std::optional<std::string> content = files_.ReadFile(file);
  std::vector<std::string> values;
  values.reserve(keys.size());
  for (const ProfileKey& k : keys) {
    // Results line up with keys by index; an unreadable file gives an empty string for each key.
    values.push_back(content ? IniGetValue(*content, k.section, k.key) : std::string());
  }
  return values;
}

}  // namespace morvane
