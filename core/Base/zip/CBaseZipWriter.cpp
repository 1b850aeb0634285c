#include "CBaseZipWriter.h"

#include "CBaseCoreFileSupport.h"
#include "CZipUtilities.h"

#include <climits>
#include <cstring>

namespace {

// The external attributes of a folder entry: the Unix mode 040755 in the high half and the
// MS-DOS folder attribute (0x10) in the low half.
constexpr uLong kFolderExternalAttributes = 0x41ED0010u;
// An entry written without 64-bit sizes holds less than 4 GiB.
constexpr size_t kMaxEntryLength = 0xFFFFFFFEu;

}  // namespace

CBaseZipWriter::~CBaseZipWriter() { closeArchive(); }

bool CBaseZipWriter::openArchive(const char* path, bool create) {
  closeArchive();
  if (!path) return false;
  mZip = CZipUtilities::openForWriting(path, create ? APPEND_STATUS_CREATE : APPEND_STATUS_ADDINZIP);
  if (mZip) mPath = path;
  return mZip != nullptr;
}

int32_t CBaseZipWriter::closeArchive() {
  int32_t result = ZIP_OK;
  if (mZip) result = zipClose(mZip, nullptr);
  mZip = nullptr;
  mPath.clear();
  mNames.clear();
  return result;
}

int32_t CBaseZipWriter::addEntry(CFStringRef name, const void* bytes, size_t length, bool folderAttributes) {
  if (!mZip) return ZIP_PARAMERROR;
  if (!name) return ZIP_OK;
  QByteArray utf8;
  if (!cbasefile_internal::CopyUtf8(name, &utf8) || length > kMaxEntryLength || (!bytes && length > 0))
    return ZIP_PARAMERROR;
  // The archive stores names as C strings: a name ends at its first NUL.
  const std::string text(utf8.constData());
  if (mNames.count(text)) return ZIP_OK;

  zip_fileinfo info;
  std::memset(&info, 0, sizeof(info));
  CZipUtilities::setTimeInfo(&info);
  if (folderAttributes) info.external_fa = kFolderExternalAttributes;

  int32_t result = zipOpenNewFileInZip(mZip, text.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION);
  if (result == ZIP_OK && length > 0) result = zipWriteInFileInZip(mZip, bytes, static_cast<unsigned>(length));
  if (result == ZIP_OK) mNames.insert(text);
  return result;
}
