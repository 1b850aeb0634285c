// CUnZipArchive: reads a zip archive entry by entry, extracts entries to files and
// rewrites the archive without chosen entries. Installing a package walks it with
// setFirstFileCurrent / setNextFileCurrent (until -100), reads each entry's name and
// extracts the entries it wants.
//
// Results are minizip's codes where minizip answers (0 success, -100 end of the entry
// list, -102 bad parameter or no open archive, -103 bad archive, -104 internal error,
// -105 an entry whose data does not match its checksum), the stream's or the platform's
// error numbers for files, and -1 when the copy buffer cannot be had. Minizip's and the
// stream's codes are passed on without being logged; the checks below that guard the
// disk log what they refuse.
//
// Archives come from outside, so extraction is bounded:
//  - an entry's declared uncompressed size must not exceed the entry limit, and the bytes
//    extracted since the archive was opened must not exceed the archive limit (1005,
//    logged, nothing written);
//  - the bytes actually produced are counted while they are written: more than declared
//    is -103 and fewer is -103; data that does not match its checksum is -105 (each
//    logged). A file that fails part way is deleted again;
//  - unzipArchive writes only below its folder: names that are absolute or hold a ".."
//    component, entries that are symbolic links, and paths that would pass through a
//    symbolic link are refused with 1005 (logged) and not written;
//  - checkDeclared weighs the whole archive before anything is extracted: what its
//    directory declares of all its entries together against the archive bound and the
//    expansion bound (unpacked bytes for each byte of the archive file). A caller that
//    installs an archive whole refuses it there, rather than part way through.
//
// An archive object is used by one thread at a time; it takes no locks.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <minizip/unzip.h>

#include <functional>
#include <stddef.h>
#include <stdint.h>

// The default bounds of extraction: 1 GiB for one entry, 4 GiB for everything extracted
// from one opened archive. The packages this reader installs (presets and their extras)
// are a few megabytes; the bounds only stop an archive from filling the disk.
constexpr uint64_t kZRUnzipMaxEntryBytes = 1ull << 30;
constexpr uint64_t kZRUnzipMaxArchiveBytes = 4ull << 30;
// The default expansion bound: an archive may unpack to 100 times its own size, and to
// 16 MiB whatever its size. Deflate turns a byte into at most about 1,000; files people
// pack (text, pictures) take from 1 to about 20 bytes for each packed byte.
constexpr uint64_t kZRUnzipMaxExpansion = 100;
constexpr uint64_t kZRUnzipExpansionFloorBytes = 16ull << 20;

// What an archive's directory declares of its entries, read without extracting anything.
// The sizes are the archive's claims: extraction still counts the bytes that come.
struct ZRUnzipDeclared {
  uint64_t files = 0;          // entries that are no folders
  uint64_t unpackedBytes = 0;  // their declared uncompressed sizes together (at most UINT64_MAX)
  uint64_t archiveBytes = 0;   // the size of the archive file itself
};

// Which bound a declared archive passes.
enum class ZRUnzipExceeded { kNone = 0, kArchive, kExpansion };

class ZRCORE_EXPORT CUnZipArchive : public CBaseCore {
 public:
  static constexpr size_t kCopyBufferSize = 4096;

  CUnZipArchive();
  ~CUnZipArchive() override;

  // Close what is open, then open the archive at the platform path (UTF-8, borrowed) or
  // the file URL (borrowed). Return whether it is open. The first entry is current but
  // not yet opened for reading.
  bool openArchive(const char* path);
  bool openArchiveUrl(CFURLRef url);
  void closeArchive();

  // Move to the first or next entry, open it for reading and refresh the information
  // record. minizip's code (-100 after the last entry); -102 when no archive is open.
  int32_t setFirstFileCurrent();
  int32_t setNextFileCurrent();
  // Locates the entry by name (borrowed; minizip's default case rule, exact on this
  // system), opens it and refreshes the record. -102 when no archive is open or the name
  // cannot be converted to UTF-8; -100 when there is no such entry.
  int32_t setFileCurrent(CFStringRef name);
  // Refreshes the information record of the current entry; minizip's code.
  int32_t getCurrentFileInfo();
  // The current entry's information record as last refreshed (lent; valid until the next
  // refresh or destruction); null when it could not be allocated.
  const unz_file_info64* getCurrentFileInfoRecord() const { return mInfo; }
  // +1: the current entry's name, its stored bytes read as UTF-8; null when there is no
  // information record, no open archive or the bytes are not UTF-8.
  CFStringRef getCurrentFileNameCopy();
  // The current entry's declared uncompressed size from the information record.
  uint64_t getCurrentFileUncompressedSize() const;
  // Reads up to `length` bytes of the current entry into `buffer` (borrowed): the number
  // read, 0 at the end, or minizip's negative code; -102 when no archive is open.
  int32_t readCurrentFile(void* buffer, uint32_t length);

  // Writes the current entry's data to the file at the URL (borrowed; created or
  // replaced), within the bounds above. 0, or the failure's code. The entry is opened
  // again for reading afterwards, so it can be read or extracted once more.
  int32_t extractCurrentFile(CFURLRef url);
  // Extracts every entry below the folder named by the URL text (borrowed), creating the
  // folder and the entries' parent folders. The folder is named without a final "/": a
  // text whose path ends with "/" is -102, as is a call without an open archive; a text
  // that is not a file URL is -103. A folder entry (name ending with "/") creates its
  // folder. Each entry is tried in turn whatever became of the one before. Returns the
  // code that stopped the walk (opening an entry, reading its information or moving on
  // failed), else the first entry's failure (a refused name is 1005), else 0.
  int32_t unzipArchive(CFStringRef folderURLText);

  // Rewrites the archive without the entries whose names are in the list (strings,
  // borrowed), ignoring case. Every other entry is copied raw: its compressed data,
  // method, level, date, attributes, extra fields (local and central), comment, sizes and
  // checksum stay as they were; so does the archive's comment. The new archive is written
  // to a temporary file beside the archive and moved over it in one rename only when it is
  // complete and at least one entry was left out; on any failure, or when no name matched,
  // the archive stays untouched and the temporary file is deleted. Afterwards this object
  // reads the new archive, its first entry current. -102 without an open archive or for
  // an empty list; -103 when the archive cannot be read again or its comment cannot be
  // read whole; -104 when the temporary archive cannot be created or a buffer cannot be
  // had; else minizip's codes, or errno when the rename fails.
  int32_t deleteFromArchive(CFStringRef name);
  int32_t deleteFromArchive(CFArrayRef names);

  // Allocates the copy buffer when it is missing: 0, or -1 when it cannot be had.
  int32_t allocBuffer();

  // Changes the extraction bounds of this object (tests use small ones). Counts of 0 keep
  // the current bound.
  void setExtractionLimits(uint64_t maxEntryBytes, uint64_t maxArchiveBytes);
  // Changes the expansion bound: at most `ratio` unpacked bytes for each byte of the
  // archive, and `floorBytes` whatever the archive's size. Counts of 0 keep the current one.
  void setExpansionLimit(uint64_t ratio, uint64_t floorBytes);
  uint64_t maxEntryBytes() const { return mMaxEntryBytes; }
  uint64_t maxArchiveBytes() const { return mMaxArchiveBytes; }
  uint64_t maxExpansion() const { return mMaxExpansion; }
  // The most an archive of `archiveBytes` may unpack to under the expansion bound.
  uint64_t maxExpandedBytes(uint64_t archiveBytes) const;

  // Reads what the open archive's directory declares of all its entries into `declared`;
  // afterwards the first entry is current again, not opened. 0, minizip's code for a
  // directory that cannot be read, -102 without an open archive.
  int32_t readDeclared(ZRUnzipDeclared& declared);
  // Whether the declared archive stays within this object's archive and expansion bounds,
  // the archive bound checked first. (An entry beyond the entry bound is refused when it is
  // extracted, and the rest may still be.)
  ZRUnzipExceeded exceededBound(const ZRUnzipDeclared& declared) const;
  // readDeclared, then exceededBound: 0 when the archive stays within the bounds; 1005
  // (logged) when it does not, with `exceeded` saying which; else readDeclared's code.
  // `declared` and `exceeded` are filled in every case they can be.
  int32_t checkDeclared(ZRUnzipDeclared& declared, ZRUnzipExceeded& exceeded);

 private:
  // Receives extracted bytes: 0 or the failure's code.
  typedef std::function<int32_t(const void* bytes, size_t count)> ByteSink;

  // Opens the current entry for reading and refreshes the information record.
  int32_t openCurrentEntry();
  // Checks the current entry's declared size against the bounds: 0 or 1005 (logged).
  int32_t checkDeclaredSize() const;
  // Copies the current entry's data into the sink in pieces of the copy buffer's size,
  // counting what comes and checking it against the declared size and the checksum (see
  // the class comment). Adds what was written to the archive's count.
  int32_t copyCurrentEntry(const ByteSink& sink);
  // Extracts the current entry, named `name` (UTF-8), below the open folder descriptor.
  int32_t extractEntryBelow(int folder, const char* name);
  int32_t rewriteWithout(CFArrayRef names);

  unzFile mUnzip = nullptr;          // owned; null when closed
  unz_file_info64* mInfo = nullptr;  // owned; the current entry's record
  CFStringRef mPath = nullptr;       // retained; the path the archive was opened with
  uint8_t* mBuffer = nullptr;        // owned (malloc); the copy buffer, made at first use
  uint64_t mExtractedBytes = 0;      // bytes extracted since the archive was opened
  uint64_t mMaxEntryBytes = kZRUnzipMaxEntryBytes;
  uint64_t mMaxArchiveBytes = kZRUnzipMaxArchiveBytes;
  uint64_t mMaxExpansion = kZRUnzipMaxExpansion;
  uint64_t mExpansionFloorBytes = kZRUnzipExpansionFloorBytes;
};

typedef class CUnZipArchive __ZRUnzip;
