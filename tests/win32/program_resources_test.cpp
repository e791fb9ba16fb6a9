// The resources of morvane.exe as Windows reads them: one language throughout, the program's
// icon in every size from 16 to 256 pixels, and a manifest that declares per-monitor DPI
// awareness and carries the product version of the version resource.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/win32_api.h"

namespace {

#pragma pack(push, 2)
// An icon group resource: a header and one entry per image (the .ico file's directory, with
// resource ids in place of file offsets).
struct IconGroupHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
struct IconGroupEntry {
  BYTE width;  // 0 is 256
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// The resource types by number: the RT_ names are the ANSI ones without UNICODE.
const LPCWSTR kIcon = MAKEINTRESOURCEW(3);
const LPCWSTR kIconGroup = MAKEINTRESOURCEW(14);
const LPCWSTR kVersion = MAKEINTRESOURCEW(16);
const LPCWSTR kManifest = MAKEINTRESOURCEW(24);

class ProgramResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    module_ = ::LoadLibraryExW(MORVANE_PROGRAM, nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot load morvane.exe, error " << ::GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }

  std::string Bytes(LPCWSTR type, LPCWSTR name) {
    HRSRC found = ::FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = ::LoadResource(module_, found);
    const auto* data = static_cast<const char*>(::LockResource(loaded));
    return data == nullptr ? std::string() : std::string(data, ::SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

struct Census {
  HMODULE module;
  std::set<WORD> languages;
  int resources = 0;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR census) {
  reinterpret_cast<Census*>(census)->languages.insert(language);
  ++reinterpret_cast<Census*>(census)->resources;
  return TRUE;
}
BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR census) {
  ::EnumResourceLanguagesW(module, type, name, OnLanguage, census);
  return TRUE;
}
BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR census) {
  ::EnumResourceNamesW(module, type, OnName, census);
  return TRUE;
}

TEST_F(ProgramResourcesTest, EveryResourceHasTheOneLanguageOfTheTexts) {
  Census census{module_, {}, 0};
  ::EnumResourceTypesW(module_, OnType, reinterpret_cast<LONG_PTR>(&census));
  EXPECT_GE(census.resources, 3);  // the manifest, the icon group and the version
  EXPECT_EQ(census.languages,
            (std::set<WORD>{MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)}));
}

TEST_F(ProgramResourcesTest, TheMainIconHasEverySizeFrom16To256) {
  const std::string group = Bytes(kIconGroup, MAKEINTRESOURCEW(1));
  ASSERT_GE(group.size(), sizeof(IconGroupHeader));
  IconGroupHeader header{};
  std::memcpy(&header, group.data(), sizeof header);
  EXPECT_EQ(header.type, 1);
  ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(IconGroupEntry));
  std::set<int> sizes;
  for (int i = 0; i < header.count; ++i) {
    IconGroupEntry entry{};
    std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
    const int size = entry.width == 0 ? 256 : entry.width;
    EXPECT_EQ(entry.height == 0 ? 256 : entry.height, size);
    EXPECT_EQ(entry.bit_count, 32);
    // Each image is there, as big as the group says.
    EXPECT_EQ(Bytes(kIcon, MAKEINTRESOURCEW(entry.id)).size(), entry.bytes) << size;
    sizes.insert(size);
  }
  for (int size : {16, 24, 32, 48, 256}) EXPECT_TRUE(sizes.count(size)) << size << " px";
  // The system picks and scales it: a small and a large icon both load at their sizes.
  for (int size : {16, 32, 48, 256}) {
    HICON icon = static_cast<HICON>(
        ::LoadImageW(module_, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
}

TEST_F(ProgramResourcesTest, ManifestDeclaresPerMonitorAwarenessAndTheProductVersion) {
  const std::string manifest = Bytes(kManifest, MAKEINTRESOURCEW(1));
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find(">PerMonitorV2"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(">true/pm<"), std::string::npos) << manifest;

  const std::string version = Bytes(kVersion, MAKEINTRESOURCEW(VS_VERSION_INFO));
  ASSERT_FALSE(version.empty());
  // VS_FIXEDFILEINFO follows the block header and its key, found by its signature.
  const DWORD signature = 0xFEEF04BD;
  const std::size_t at =
      version.find(std::string(reinterpret_cast<const char*>(&signature), sizeof signature));
  ASSERT_NE(at, std::string::npos);
  VS_FIXEDFILEINFO fixed{};
  ASSERT_LE(at + sizeof fixed, version.size());
  std::memcpy(&fixed, version.data() + at, sizeof fixed);
  char product[64];
  std::snprintf(product, sizeof product, "%lu.%lu.%lu.%lu",
                static_cast<unsigned long>(HIWORD(fixed.dwProductVersionMS)),
                static_cast<unsigned long>(LOWORD(fixed.dwProductVersionMS)),
                static_cast<unsigned long>(HIWORD(fixed.dwProductVersionLS)),
                static_cast<unsigned long>(LOWORD(fixed.dwProductVersionLS)));
  // The program's own assembly identity, the first in the manifest.
  const std::size_t identity = manifest.find("<assemblyIdentity");
  ASSERT_NE(identity, std::string::npos);
  const std::size_t end = manifest.find("/>", identity);
  const std::string own = manifest.substr(identity, end - identity);
  EXPECT_NE(own.find("name=\"Morvane\""), std::string::npos) << own;
  EXPECT_NE(own.find(std::string("version=\"") + product + "\""), std::string::npos)
      << own << " vs " << product;
}

}  // namespace
