#include "platform/encoding.h"

#include <algorithm>

namespace morvane {
namespace {

// GBK and UTF-8 agree on every byte below 0x80, so a text of such bytes needs no converter.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<std::string> GbkToUtf8(Encoding& encoding, std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return encoding.Convert("GBK", "UTF-8", gbk);
}

std::optional<std::string> Utf8ToGbk(Encoding& encoding, std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return encoding.Convert("UTF-8", "GBK", utf8);
}

}  // namespace morvane
