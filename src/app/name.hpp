#pragma once
// The program's file name as the failure report shows it.

#include "app/text.hpp"

#include <cstddef>
#include <string_view>

// No file name has more characters: 255 bytes on Linux, 255 UTF-16 units on Windows. Only
// argv[0] can be longer, and is cut there.
inline constexpr std::size_t ShownNameMax = 255;
// A character of UTF-8 takes at most four bytes.
inline constexpr std::size_t ShownNameBytes = ShownNameMax * 4;

// `name` on one line and harmless to a terminal: each control character (C0, DEL, C1, and
// Unicode's bidirectional controls and separators) and each byte that begins no valid UTF-8
// character is shown as one '?', the rest as it is; at most ShownNameMax characters, never
// cut inside one; `fallback` when there is none.
Text<ShownNameBytes> ShownName(std::string_view name, std::string_view fallback);
