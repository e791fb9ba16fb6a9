// Paths at the edge between the core and the POSIX system: the core names files in GBK, the system
// in UTF-8. The core's paths here are in the POSIX form ("/"), and a backslash in one, which the
// core may have joined or the user typed, is a separator too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/encoding.h"

namespace morvane {

// The host form of a core path: GBK becomes UTF-8 and every backslash a "/", so "\home\u\x" is
// "/home/u/x" and a relative path stays relative. nullopt when the path is no GBK text. There are
// no drive letters here: "D:\x" becomes the relative "D:/x".
std::optional<std::string> ToHostPath(Encoding& encoding, std::string_view gbk_path);

// The core form of a host path: UTF-8 becomes GBK, and "/" stays. nullopt when the path is no
// UTF-8 text or has a character without a GBK form.
std::optional<std::string> FromHostPath(Encoding& encoding, std::string_view host_path);

// The folder of the running program: where `started_as` (argv[0]) lies when it names a path, so
// that a symbolic link to the program counts as its own place; otherwise the folder of the
// program file itself, or the current directory when even that cannot be read.
std::filesystem::path ExecutableFolder(std::string_view started_as = {});

}  // namespace morvane
