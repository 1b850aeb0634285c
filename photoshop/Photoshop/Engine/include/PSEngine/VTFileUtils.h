// Scratch folder and scratch files of the engine plug-ins, and the two file accessors of
// the file-format plug-in (the host's data fork and a read-only mapped file).
#pragma once

#include <PSHostAPI/PIFormat.h>
#include <PSHostAPI/PIUIHooks.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr size_t kVTMaxPath = 1000;

// An open stream (null when closed) and a path of up to kVTMaxPath bytes.
struct VTFileSpec {
  FILE* file = nullptr;
  char path[kVTMaxPath + 1] = {};
};

class VTFileUtils {
 public:
  VTFileUtils() = delete;

  // The scratch folder: the temporary folder + "/VTScratch-<user id>/<process id>/" (at
  // most kVTMaxPath bytes into `path`, which holds kVTMaxPath + 1). The user id keeps users
  // of a shared temporary folder apart, the process id concurrent runs. 0, -43 without a
  // temporary folder, 'PARM' when the path does not fit.
  static int32_t getScratchDirPath(char* path);
  // Creates the folder and its missing parents (rights 0700); 0 when it exists now as a
  // folder (not a link), else 4059.
  static int32_t makeDirectory(const char* path);
  // makeDirectory, and then the folder must belong to this user and keep its contents to
  // it: rights narrowed to 0700; 4059 when it belongs to someone else.
  static int32_t makePrivateDirectory(const char* path);
  // Removes the folder and everything in it without following links; 0 (also when it does
  // not exist) or 4061.
  static int32_t removeDirectory(const char* path);
  // Creates or empties the file (rights 0600, never through a link): 0, 'PARM', 4052.
  static int32_t createFile(VTFileSpec* spec);
  // Opens the file for appending and reading (never through a link): 0, 'PARM', 4046.
  static int32_t openFile(VTFileSpec* spec);
  static int32_t closeFile(VTFileSpec* spec);
  // Removes the file and empties the spec's path even when the removal fails: 0 or -1.
  static int32_t deleteFile(VTFileSpec* spec);
  // Copies `path` into the spec (closing nothing); 'PARM' when it does not fit.
  static int32_t setPath(VTFileSpec* spec, const char* path);

  // The user's application-support folder + "/Corvane/Corvane Resize", each made when
  // missing: 0 or -1.
  static int32_t GetCommonApplicationSupportFolderPath(std::string& path);
  static void AppendPathComponent(std::string& path, const std::string& component);
  // 0 when nothing is there; else 8, + 16 for a folder, + the rights (read 4, write 2,
  // execute 1) of the class that applies to this process (owner, group, others).
  static int32_t fileExists(const char* path);
};

// The host's data fork of the file-format plug-in.
class FileUtils {
 public:
  FileUtils() = delete;
  // Positions the fork at `offset` from its start (the only position mode the host has).
  static int16_t setFPos(PIDataFork* fork, int64_t offset);
  // `count` bytes at the position: the host's error, -39 when fewer came, else 0.
  static int16_t read(PIDataFork* fork, int32_t* count, void* buffer);
  // `count` bytes at the position: the host's error, -34 when fewer went, else 0.
  static int16_t write(PIDataFork* fork, int32_t* count, const void* buffer);
};

// A whole file mapped read-only and private.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { release(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // 0; -30501 when the file cannot be opened, sized or mapped, or is larger than 2 GiB;
  // -2110 when the spec's path is not terminated within 1024 bytes.
  int32_t attach(const SPPlatformFileLocationW* location);
  void release();
  const void* data() const { return mAddress; }
  int32_t length() const { return mLength; }

 private:
  int mDescriptor = -1;
  void* mAddress = nullptr;
  int32_t mLength = 0;
};
