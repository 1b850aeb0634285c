#include "BaseFileOperationMac.h"

#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"
#include "CBaseFileOpTreeCopy.h"
#include "ZRErrors.h"
#include "ZRLocale.h"
#include "ZRLog.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <sys/stat.h>

using cbasefileop_internal::CopyTreeObserved;
using cbasefileop_internal::TreeCopyEvent;
using cbasefileop_internal::TreeCopyObserver;

namespace {

// +1: the last component of a path as text: UTF-8 names as they are, other bytes in the
// local 8-bit decoding, so that every file has a name to show.
CFStringRef CreateNameOfPath(const QByteArray& path) {
  const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
  CFStringRef text = cbasefile_internal::CreateString(name);
  if (text) return text;
  const QString decoded = QFile::decodeName(name);
  return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(decoded.utf16()),
                                      decoded.size());
}

// Turns the events of one item's tree copy into progress reports; lives for the length of
// that copy.
class ProgressCopyObserver : public TreeCopyObserver {
 public:
  // `progress` is borrowed and may be null (then the copy is never stopped).
  explicit ProgressCopyObserver(CBaseProgress* progress) : mProgress(progress) {}

  int32_t OnTreeCopyEvent(TreeCopyEvent event, const QByteArray& source) override {
    if (!mProgress) return 0;
    int32_t answer = mProgress->UpdateStage(0);
    if (answer == 0 && event == TreeCopyEvent::kFileStart) {
      CFStringRef name = CreateNameOfPath(source);
      answer = mProgress->BeginStage(mProgress->GetStage() + 1, name, 0);
      if (name) CFRelease(name);
    }
    // A cancel may also come from another thread through the report's flag.
    if (answer == 0 && mProgress->GetCancel()) answer = kUserCancelledErr;
    if (answer != 0) mStoppedCopy = true;
    return answer;
  }

  // Whether the copy ended because the report answered so (the report's owner chose it;
  // it is no failure of the copy to log).
  bool stoppedCopy() const { return mStoppedCopy; }

 private:
  CBaseProgress* const mProgress;
  bool mStoppedCopy = false;
};

}  // namespace

bool BaseFileOperationMac::isCancelled() const { return getProgress() && getProgress()->GetCancel(); }

int32_t BaseFileOperationMac::performOperations(__ZRProgress* progress) {
  setProgress(progress);
  // Every item runs even after a failure, but the first failure is the one reported: a
  // later success must not hide it.
  int32_t firstFailure = 0;
  CFArrayRef commands = getCommands();
  for (CFIndex c = 0; c < CFArrayGetCount(commands); ++c) {
    const auto* command = static_cast<const BaseFileOperationCmd*>(CFArrayGetValueAtIndex(commands, c));
    const FileOperationCmdKind kind = command->getKind();
    if (kind != kFileOperationCmdCopy && kind != kFileOperationCmdMove) continue;
    CFArrayRef items = command->getItems();
    for (CFIndex i = 0; i < CFArrayGetCount(items); ++i) {
      const int32_t result = isCancelled()
                                 ? static_cast<int32_t>(kUserCancelledErr)
                                 : performItem(kind, CFArrayGetValueAtIndex(items, i), command->getDestination());
      if (firstFailure == 0) firstFailure = result;
      if (result == kUserCancelledErr) return firstFailure;
    }
  }
  return firstFailure;
}

int32_t BaseFileOperationMac::performItem(FileOperationCmdKind kind, CFTypeRef item, CFURLRef destination) {
  QByteArray source;
  if (!item || CFGetTypeID(item) != CFURLGetTypeID() ||
      !cbasefile_internal::PathOfURL(static_cast<CFURLRef>(item), &source)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  struct stat info;
  if (::lstat(source.constData(), &info) != 0) {
    const int32_t error = errno;
    ZR_LOG_EVENT(error);
    return error;
  }

  // A folder's name has no extension to keep apart ("Photos.2017" gives "Photos.2017
  // copy"); a link counts as the file it is, not as the folder it may lead to.
  const bool isFolder = S_ISDIR(info.st_mode);
  CFStringRef name = CreateNameOfPath(source);
  CFURLRef target =
      CBaseCoreFile::CreateUniquePathName(destination, name, !isFolder, ZRLocaleGetString(CFSTR("copy")), nullptr);
  if (name) CFRelease(name);
  if (!target) return kZRBadArgumentErr;  // logged where the name was refused

  int32_t result = 0;
  if (kind == kFileOperationCmdMove) {
    result = CBaseCoreFile::MoveFile(static_cast<CFURLRef>(item), target);  // logs its own failure
  } else {
    QByteArray targetPath;
    if (!cbasefile_internal::PathOfURL(target, &targetPath)) {
      result = kZRObjectNotObtainedErr;
      ZR_LOG_EVENT(result);
    } else {
      ProgressCopyObserver observer(getProgress());
      result = CopyTreeObserved(source, targetPath, &observer);
      if (result != 0 && !observer.stoppedCopy()) ZR_LOG_EVENT(result);
    }
  }
  CFRelease(target);
  return result;
}
