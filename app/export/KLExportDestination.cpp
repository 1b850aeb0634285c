/*
 * Gathers the choices of the file type, location and file names panes into a batch job and checks
 * that the resulting names fit the platform's limit. The pane getters create the panes, initialize
 * fills them from a job, and save reads them back into one. Until its getter has run a pane
 * pointer is null, so the methods test it and fall back to a default. save first measures a sample
 * name, then, if the rules use the source's name, the names made from the job's own files. The
 * rule chosen at construction decides how length is counted throughout.
 */
#include "KLExportDestination.h"

#include "KLBatchJob.h"
#include "KLBatchNameRule.h"
#include "KLErrorLog.h"
#include "KLExportFileNamesPane.h"
#include "KLExportFileTypePane.h"
#include "KLExportLocationPane.h"
#include "KLHostConfig.h"
#include "KLUtils.h"

#include <ZRDocument/ZRImageFormat.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/MavrelFilePathValidator.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelPane.h>

#include <QDirIterator>

namespace {

// Any platform that is neither Windows nor Mac gets the Linux rule.
KLExportDestination::NameLimitRule platformRule() {
  if (ZRQtSysInfo::isWinPlatform()) return KLExportDestination::NameLimitRule::kWindows;
  if (ZRQtSysInfo::isMacPlatform()) return KLExportDestination::NameLimitRule::kMac;
  return KLExportDestination::NameLimitRule::kLinux;
}

// Names the file at fault, which the general message shown by save does not.
void logTooLong(const QString& path) {
  KLErrorLog::write(0, QStringLiteral("(Export) Will not run because the file path or file name will be too long: %1.")
                           .arg(KLErrorLog::outside(path)));
}

}  // namespace

KLExportDestination::KLExportDestination(const KLExportServices& services, QWidget* parentWidget)
    : QObject(nullptr), KLExportPaneStepBase(services), mParentWidget(parentWidget), mRule(platformRule()) {}

KLExportDestination::~KLExportDestination() {
  if (mBookmark) mBookmark->Release();
}

// Each call builds a new pane and points the member at it, so reset, initialize and save work with
// the latest one only. The other two pane getters do the same.
MavrelPane* KLExportDestination::getFileTypePane() {
  auto* frame = new MavrelPane();
  mFileTypePane = new KLExportFileTypePane(this, frame, mParentWidget);
  frame->setControlsWidget(mFileTypePane);
  return frame;
}

MavrelPane* KLExportDestination::getLocationPane() {
  auto* frame = new MavrelPane();
  mLocationPane = new KLExportLocationPane(this, frame, mParentWidget);
  frame->setControlsWidget(mLocationPane);
  return frame;
}

MavrelPane* KLExportDestination::getFileNamesPane() {
  auto* frame = new MavrelPane();
  mFileNamesPane = new KLExportFileNamesPane(this, frame, mParentWidget);
  frame->setControlsWidget(mFileNamesPane);
  return frame;
}

bool KLExportDestination::initialize(KLBatchJob* job) {
  if (!job) return true;
  mRoundTrip = job->hostRun;
  // Panes are filled only for a job with files, a source document or a source module; with just a
  // source folder they stay as they are.
  if (!job->files.isEmpty() || job->sourceDoc() || job->sourceModule) {
    if (mFileTypePane) mFileTypePane->initialize(job);
    if (mLocationPane) mLocationPane->initialize(job);
    if (mFileNamesPane) mFileNamesPane->initialize(job);
  }
  // Kept so that save can hand the same bookmark back if the folder is not changed.
  if (!mRoundTrip) setBookmark(job->destFolder());
  return true;
}

void KLExportDestination::reset() {
  if (mFileTypePane) mFileTypePane->onReset();
  if (mLocationPane) mLocationPane->onReset();
  if (mFileNamesPane) mFileNamesPane->onReset();
}

HBXPreset* KLExportDestination::presetCopy() { return nullptr; }

ZRQtPath KLExportDestination::path() const { return mLocationPane ? mLocationPane->path() : ZRQtPath(); }

bool KLExportDestination::getShowFilesWhenDone() const {
  return mLocationPane ? mLocationPane->getShowFilesWhenDone() : false;
}

QString KLExportDestination::getDestFileName() const {
  if (!mFileNamesPane) return tr("MyFile");
  // The rules array is a copy owned here, hence the release once the name is made.
  CFMutableArrayRef rules = mFileNamesPane->nameRulesCopy();
  const QString name = KLBatchNameRule::createNameFromRules(tr("MyFile"), rules, true);
  CFRelease(rules);
  return name;
}

ZRImageFormatType KLExportDestination::getDestFileType() const {
  return mFileTypePane ? mFileTypePane->fileType() : ZRImageFormatType(kZRImageFormatJPEG);
}

// True when a rule inserts the source's current name. Name lengths then vary from file to file,
// and one sample cannot stand for them all. Null rules give false.
bool KLExportDestination::nameEditorUsesFilename(CFArrayRef rules) {
  for (CFIndex i = 0; rules && i < CFArrayGetCount(rules); ++i) {
    auto* rule = static_cast<const KLBatchNameRule*>(CFArrayGetValueAtIndex(rules, i));
    if (rule && rule->type() == kBatchNameRuleCurrentName) return true;
  }
  return false;
}

// An empty list gives true; the first path that cannot be written ends the check.
bool KLExportDestination::canWriteToFileDirs(const QStringList& paths) {
  for (const QString& path : paths) {
    if (!KLUtils::isPathWriteable(path)) return false;
  }
  return true;
}

// The new bookmark is retained before the old one is released, so passing the one already held
// does not destroy it. Null clears it.
void KLExportDestination::setBookmark(ZRBookmark* bookmark) {
  if (bookmark) bookmark->AddRef();
  if (mBookmark) mBookmark->Release();
  mBookmark = bookmark;
}

// Lets the image format library pick the extension by completing the one-letter name "x", then
// cuts that letter off. Type 0 stands for the source's own format and has no fixed extension, so
// it gives an empty string.
QString KLExportDestination::extensionFor(ZRImageFormatType type) const {
  if (type == 0) return QString();
  ZRImageFormatType valid = type;
  CFStringRef made = ZRImageFormatCreateValidFileName(CFSTR("x"), &valid);
  const QString name = made ? ZRQtStringUtils::createQStringFromCFStringRef(made) : QString();
  if (made) CFRelease(made);
  return name.mid(1);  // ".jpg" of "x.jpg"
}

QString KLExportDestination::currentName(const ZRQtPath& file) const {
  // A run names its results after the base name and adds the extension of the output; the
  // other platforms' rules measure the whole source name.
  return mRule == NameLimitRule::kLinux ? file.baseName() : file.filename();
}

QString KLExportDestination::outputExtension(ZRImageFormatType type, const ZRQtPath& file) const {
  if (type != 0) return extensionFor(type);
  // The source's own format; raw sources come out as Photoshop documents.
  if (file.isRawPhoto()) return extensionFor(kZRImageFormatPSD);
  // The suffix comes without its dot, so one is added to match what extensionFor returns; a file
  // without a suffix gets no lone dot.
  return file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
}

// How far a name is over the limit: positive is too long, 0 just fits. For a name of 6 characters
// and a folder path of 20, Windows counts 26 and Mac 6. Under Linux "é" with ".jpg" counts 6,
// since "é" takes two bytes in UTF-8.
int KLExportDestination::nameExcess(const QString& name, const QString& extension, const QString& folder) const {
  const int limit = MavrelFilePathValidator::kMaxFileNameSize;
  switch (mRule) {
    case NameLimitRule::kWindows:
      return name.length() + folder.length() - limit;
    case NameLimitRule::kMac:
      return name.length() - limit;
    case NameLimitRule::kLinux:
      break;
  }
  // A Linux file system counts the bytes of the whole name, extension included.
  return (name + extension).toUtf8().size() - limit;
}

void KLExportDestination::warn(KLBatchJob* job, const QString& text) const {
  // Message boxes appear only for a job that is to run the export; otherwise save reports failure
  // by its result alone.
  if (!job || !job->runExport) return;
  QWidget* parent = mParentWidget ? mParentWidget->parentWidget() : nullptr;
  MavrelMessageBox::warning(parent, services().hostConfig().productName(), text, MavrelMessageBox::Ok,
                            MavrelMessageBox::NoButton);
}

// Fills the job step by step and returns false at the first check that fails. The job is not
// rolled back: the fields set before that point, dest first of all, keep their new values.
bool KLExportDestination::save(KLBatchJob* job) {
  if (!job) return false;
  const QString folder = path().text();
  const QString profile = mFileTypePane ? mFileTypePane->colorProfileName() : QString();
  CFMutableArrayRef rules = mFileNamesPane ? mFileNamesPane->nameRulesCopy() : KLBatchNameRule::createRuleArray();
  const QString sample = KLBatchNameRule::createNameFromRules(tr("MyFile"), rules, true);
  const int dest = mLocationPane ? mLocationPane->getSaveToDestination() : kBatchDestFolder;
  job->dest = dest;
  // Every return from here on goes through this, so the copied rules are released exactly once.
  auto done = [&](bool result) {
    CFRelease(rules);
    return result;
  };

  // Only the folder destination needs a chosen folder and sets a bookmark. A round trip returns
  // early with just dest set, so the name and length checks do not apply to it. Any other
  // destination goes on to them without a bookmark.
  if (dest == kBatchDestFolder) {
    if (folder.isEmpty()) {
      warn(job, tr("A destination location needs to be chosen."));
      return done(false);
    }
    // The bookmark kept by initialize is reused while the pane still shows its path; a different
    // folder gets a new one.
    if (mBookmark && mBookmark->path() == folder) {
      job->setDestFolder(mBookmark);
    } else {
      ZRBookmark* created = nullptr;
      if (ZRBookmark::create(folder, true, created) != 0 || !created) return done(false);
      job->setDestFolder(created);
      // Drops the reference create handed over, now that the job has been given the bookmark.
      created->Release();
    }
  } else if (dest == kBatchDestRoundTrip) {
    // Back to the host application: it names and places the results itself.
    return done(true);
  }

  if (sample.isEmpty()) {
    warn(job, tr("The generated name has no characters"));
    return done(false);
  }
  job->setNameRules(rules);
  // Must be set before the length checks below, which read the type from the job to work out each
  // file's extension.
  job->fileType = mFileTypePane ? mFileTypePane->fileType() : kZRImageFormatJPEG;
  job->colorProfileName = profile;
  job->quality = mFileTypePane ? mFileTypePane->quality() : 100;
  job->matchSourceFolders = false;
  job->putInSubfolder = false;
  job->existingFiles = mLocationPane ? mLocationPane->getExistingFiles() : kBatchPreventOverwrite;

  // The sample name "MyFile", put through the rules, catches rules that are too long by themselves
  // before any source file is looked at.
  const int excess = nameExcess(sample, extensionFor(ZRImageFormatType(job->fileType)), folder);
  if (excess > 0) {
    warn(job, mRule == NameLimitRule::kWindows
                  ? tr("The destination file path exceeds the maximum size allowed by %1.").arg(excess)
                  : tr("The destination file name exceeds the maximum size allowed by %1.").arg(excess));
    return done(false);
  }
  // Runs last because it may walk a whole folder tree, and only when source names can change the
  // length.
  if (nameEditorUsesFilename(rules) && !checkForLengthLimitations(job, rules)) {
    warn(job, tr("One or more files exceed the maximum size allowed."));
    return done(false);
  }
  return done(true);
}

// Selected files take precedence over a source folder. A job from a document or module has no file
// list to measure and passes.
bool KLExportDestination::checkForLengthLimitations(KLBatchJob* job, CFArrayRef rules) const {
  if (!job) return true;
  if (!job->files.isEmpty()) return checkSelectedFilesForLengthLimitations(job, rules);
  if (job->sourceDoc() || job->sourceModule) return true;
  return checkSourceDirsForLengthLimitations(job, rules);
}

bool KLExportDestination::checkSelectedFilesForLengthLimitations(KLBatchJob* job, CFArrayRef rules) const {
  const QString folder = path().text();
  bool result = true;
  for (const ZRQtPath& file : job->files) {
    const QString name = KLBatchNameRule::createNameFromRules(currentName(file), rules, true);
    const QString extension = outputExtension(ZRImageFormatType(job->fileType), file);
    // The loop goes on after a name that is too long, so the log lists all of them and not just
    // the first.
    if (nameExcess(name, extension, folder) > 0) {
      logTooLong(file.text());
      result = false;
    }
  }
  return result;
}

bool KLExportDestination::checkSourceDirsForLengthLimitations(KLBatchJob* job, CFArrayRef rules) const {
  ZRBookmark* source = job->sourceFolder();
  // With no source folder there is nothing to measure, so the check passes.
  if (!source) return true;
  const QString root = source->path();
  const QString folder = path().text();
  bool result = true;
  // Takes files only, and enters subfolders only when the job includes them.
  QDirIterator it(root, QDir::Files,
                  job->includeSubfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) {
    const QString filePath = it.next();
    const QString fileName = it.fileName();
    QString prefix = folder;
    if (mRule == NameLimitRule::kWindows && job->includeSubfolders) {
      const QString relative = filePath.mid(root.length() + 1);
      const QString relativeFolder = relative.left(relative.length() - fileName.length());
      prefix = folder + relativeFolder;
      if (!relativeFolder.endsWith(QLatin1Char('/'))) prefix += QLatin1Char('/');
    }
    const ZRQtPath file(filePath);
    // Built as for selected files: under the Linux rule IMG_1.jpg enters the rules as IMG_1, and
    // the output's extension is counted separately.
    const QString name = KLBatchNameRule::createNameFromRules(currentName(file), rules, true);
    const QString extension = outputExtension(ZRImageFormatType(job->fileType), file);
    if (nameExcess(name, extension, prefix) > 0) {
      logTooLong(filePath);
      result = false;
    }
  }
  return result;
}
