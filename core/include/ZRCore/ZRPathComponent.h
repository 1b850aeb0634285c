// ZRIsOnePathComponent: the system's one check for a name that comes from a file, a peer
// or a user before it is joined to a folder's path (preset and category names, tile and
// export names, sub-folders, remote entries). Every floor asks this one question, so a
// name one part takes is a name every other part takes too.
#pragma once

#include <cstddef>
#include <string_view>

// The longest component Linux file systems hold, in bytes of the name's UTF-8 form.
inline constexpr std::size_t kZRMaxPathComponentBytes = 255;

// Whether the UTF-8 path bytes are exactly one path component that stays inside its
// folder: not empty, not "." or "..", without "/" or NUL, and at most
// kZRMaxPathComponentBytes long.
inline bool ZRIsOnePathComponent(std::string_view name) {
  return !name.empty() && name.size() <= kZRMaxPathComponentBytes && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// The same check for text that gives its UTF-8 bytes (QString's toUtf8()), so the floors
// above ask it of their text without a copy of the rule.
template <class Text>
inline auto ZRIsOnePathComponent(const Text& name) -> decltype(name.toUtf8().constData(), bool()) {
  const auto bytes = name.toUtf8();
  return ZRIsOnePathComponent(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
