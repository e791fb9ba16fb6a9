// Text between the core's byte strings and the UTF-16 of the Windows API, for the Win32 layer
// and its window. Lenient: what a code page cannot hold becomes the system's default character;
// the strict conversions of the Encoding service are in win32_encoding.cpp.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/win32_api.h"

namespace morvane {

// The core's texts are GBK whatever the system's ANSI code page is.
inline constexpr UINT kGbkCodePage = 936;

std::wstring WideFrom(UINT code_page, std::string_view bytes);
std::string BytesFrom(UINT code_page, std::wstring_view wide);

inline std::wstring WideFromGbk(std::string_view gbk) { return WideFrom(kGbkCodePage, gbk); }
inline std::string GbkFromWide(std::wstring_view wide) { return BytesFrom(kGbkCodePage, wide); }

}  // namespace morvane
