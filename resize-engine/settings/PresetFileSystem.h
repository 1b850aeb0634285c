// The file operations of the preset files, over UTF-8 paths. Preset files are outside
// input: a read takes at most kMaxPresetBytes from a plain file, and every write goes
// through the core's safe replacement (CBaseSafeFileReplace), so a failed save leaves the
// old file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PresetFileSystem {

constexpr size_t kMaxPresetBytes = 4 * 1024 * 1024;

// `folder` + "/" (unless it ends with one) + `component`.
std::string Join(const std::string& folder, const std::string& component);
bool Exists(const std::string& path);
bool IsFolder(const std::string& path);
// Creates the folder (mode 0755); an existing folder is fine. 0 or errno.
int32_t MakeFolder(const std::string& path);
// The whole plain file; false when it cannot be opened or read, or is larger than the
// limit.
bool Read(const std::string& path, std::vector<uint8_t>& bytes);
// Writes the bytes as the file's new contents through the core's safe replacement; 0 or
// its code (logged there).
int32_t Write(const std::string& path, const uint8_t* bytes, size_t length);
// Renames, replacing an existing target in the one step; 0 or errno.
int32_t Rename(const std::string& from, const std::string& to);
// Removes a file; 0 or errno.
int32_t Remove(const std::string& path);
// Removes a folder with its contents, following no link; 0 or the code.
int32_t RemoveFolder(const std::string& path);

// A folder's entries whose names do not begin with "." and that are plain files with the
// extension (compared without case; the names without it) or folders, in listing order;
// false when the folder cannot be listed.
bool List(const std::string& folder, const char* extension, std::vector<std::string>& files,
          std::vector<std::string>* folders);

}  // namespace PresetFileSystem
