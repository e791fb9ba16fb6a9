/*
 * Converts between byte strings in a given code page and UTF-16 wide strings, each in two API
 * calls: one that only measures the result, then one that fills a buffer of that size.
 */
#include "platform/win32/win32_text.h"

#include <limits>

namespace morvane {

std::wstring WideFrom(UINT code_page, std::string_view bytes) {
  // The API takes int counts, so input too long for an int yields empty, as does empty input.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return {};
  }
  const int size = static_cast<int>(bytes.size());
  // With an explicit size, no terminating zero is counted; zero means the conversion failed.
  const int length = ::MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string BytesFrom(UINT code_page, std::wstring_view wide) {
  if (wide.empty() || wide.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return {};
  }
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(code_page, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

}  // namespace morvane
