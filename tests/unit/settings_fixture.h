// A started tool with its folder's files at hand, for the settings files' tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app_fixture.h"
#include "text/numbers.h"

namespace morvane {

// Items as "text:value" joined by ",", for readable comparisons.
inline std::string ItemsOf(const std::vector<ComboItem>& items) {
  std::string out;
  for (const ComboItem& item : items) {
    if (!out.empty()) out += ",";
    out += item.text + ":" + FormatInt(item.value);
  }
  return out;
}

inline std::string ItemsOf(const WindowModel& w, Ctl c) {
  std::vector<ComboItem> items;
  for (int i = 0; i < w.ItemCount(c); ++i) {
    items.push_back({std::string(w.ItemText(c, i)), w.ItemValue(c, i)});
  }
  return ItemsOf(items);
}

// The kinds the settings files store.
inline bool TakesPart(Kind kind) {
  return kind == Kind::kEditBox || kind == Kind::kComboBox || kind == Kind::kRadioButton ||
         kind == Kind::kCheckBox;
}

// A started tool; its folder's files are read and written directly.
class SettingsFilesTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Start();
  }

  // The path by which the tool names a file in its folder.
  std::string ToolPath(std::string_view name) const {
    return app_.RunDirectory + "\\" + std::string(name);
  }
  std::string Read(std::string_view name) const {
    std::ifstream in(root_ / std::string(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool FileExists(std::string_view name) const {
    return std::filesystem::exists(root_ / std::string(name));
  }

  // Every state a settings file could carry, of every control that takes part.
  std::string Snapshot() const {
    std::string out;
    for (const ControlState& c : w_.Controls()) {
      if (!TakesPart(c.kind)) continue;
      out += std::string(ControlName(c.id)) + " text=" + w_.Text(c.id) +
             " checked=" + FormatInt(c.checked) + " visible=" + FormatInt(c.visible) +
             " enabled=" + FormatInt(c.enabled);
      if (c.kind == Kind::kComboBox) {
        out += " selection=" + FormatInt(c.selection) + " items=" + ItemsOf(w_, c.id);
      }
      out += "\n";
    }
    return out;
  }

  // The file that holds one section with one key.
  void PutValue(std::string_view name, std::string_view section, std::string_view key,
                std::string_view value) {
    PutFile(std::string(name), "[" + std::string(section) + "]\r\n" + std::string(key) + "=" +
                                   std::string(value) + "\r\n");
  }
};

}  // namespace morvane
