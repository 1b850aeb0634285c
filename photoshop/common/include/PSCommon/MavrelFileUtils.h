// File and path helpers of the plug-ins. Paths are UTF-8 POSIX paths; the functions keep no
// state and may run on any thread.
#pragma once

#include <CoreFoundation/CFBase.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// FileExists bits: the item is a file (8) or a folder (16), plus the execute (1), write (2)
// and read (4) rights of the class that applies to this process (owner, group, others).
enum : int32_t {
  kMavrelFileExecute = 1,
  kMavrelFileWrite = 2,
  kMavrelFileRead = 4,
  kMavrelFileIsFile = 8,
  kMavrelFileIsFolder = 16,
};

class MavrelFileUtils {
 public:
  MavrelFileUtils() = delete;

  // Appends the UTF-8 form of at most `count` units of `units` (borrowed), stopping at a 0
  // unit; a character is never split (see MavrelUnicode).
  static void UTF16to8(std::string& text, const UniChar* units, size_t count);
  // Decodes the UTF-8 `text` (borrowed) into `buffer` (borrowed) of `capacity` units, writes
  // a terminating 0 and returns the units before it; stops before a character that would
  // not fit whole. Returns 0 and writes nothing when `capacity` is 0.
  static size_t UTF8to16(UniChar* buffer, size_t capacity, const char* text);

  // The folder of a folder type: 'pref' (the user's settings folder), 'asup' and 'UASF'
  // (the user's application-support folder), 'temp' (the temporary folder). Not created;
  // false when the type is unknown or the folder does not exist.
  static bool GetSpecialFolderPath(std::string& path, uint32_t folderType, bool trailingSeparator);
  // The folder that holds the running program's main bundle.
  static bool GetPluginFolderPath(std::string& path);
  // The settings folder "Adobe Photoshop CS<n> Settings" of the host whose packed version
  // (major × 256 + minor × 16 + fix) is given, in the settings folder.
  static bool GetPhotoshopSettingsFolder(std::string& path, int32_t packedVersion);
  // The user's application-support folder + "/Corvane", made with rights 0755 when missing.
  // 0 when it was made, −1 when it exists already or cannot be made.
  static int32_t GetBaseApplicationSupportFolderPath(std::string& path);

  // One level of `folder`: file names into `names` (with `extension`, only names that end
  // in "." + extension, any letter case, listed without it), folder names into `folders`
  // when given (bundles, that is folders holding an "Info.plist", left out). Hidden items
  // (names starting with ".") are skipped. False, logged, when the folder cannot be listed.
  static bool GetFolderContents(const std::string& folder, std::vector<std::string>& names, const char* extension,
                                std::vector<std::string>* folders);
  // As GetFolderContents with full paths; with `recursive`, the entries of each sub-folder
  // (depth first) follow those of the folder itself.
  static bool GetFolderContentsFullPaths(const std::string& folder, std::vector<std::string>& paths, bool recursive,
                                         const char* extension);

  static void GetFileNameFromFullPath(const std::string& path, std::string& name, char separator);
  static int32_t CreateFolder(const std::string& path);
  static std::string AppendPathComponent(const std::string& path, const std::string& component);
  static std::string RemoveLastPathComponent(const std::string& path);
  static std::string RemoveExtension(const std::string& path);
  static bool GetFileExtension(const std::string& path, std::string& extension);

  // fopen with the descriptor closed on exec.
  static FILE* FOpen(const std::string& path, const char* mode);
  // The whole file in a new buffer (+1, free() it) and its size; false with no buffer and
  // size 0 when it cannot be read whole.
  static bool LoadFromFile(const std::string& path, uint8_t*& buffer, size_t& size);
  // Writes `data` (borrowed) as the file's whole contents through the core's safe
  // replacement: a file the user already has is replaced only once the new one is complete
  // on the disk; on any failure it stays as it was and the result is false.
  static bool SaveToFile(const std::string& path, const void* data, size_t length);

  static int32_t FileExists(const std::string& path);
  static int32_t RemoveFile(const std::string& path);
  static int32_t RenameFile(const std::string& from, const std::string& to);
  // Copies the file or folder `from` to `to`, replacing what is there; the copy is made
  // beside `to` first and moved into place, so a failed copy leaves `to` as it was. 0 or −1.
  static int32_t CopyFile(const std::string& from, const std::string& to);
  // Seconds since 1970; 0 when it cannot be read.
  static time_t GetFileModTime(const std::string& path);
  // The newest modification time of the folder and everything visible inside it.
  static time_t GetContentsModTime(const std::string& folder);
  // Removes the item and everything inside it (links are removed, never followed).
  static bool DeleteFolder(const std::string& path);
};
