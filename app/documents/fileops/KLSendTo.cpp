/*
 * Settles format, colour profile, bit depth and target folder for copies of photos. In run, load
 * comes first because it probes the photos and leaves mUnwritableFolder and mCopyDir for
 * setImageSaveDir, which may ask the user for another folder. Only after that succeeds are the
 * options written, so a false return leaves the caller's options untouched.
 */
#include "KLSendTo.h"

#include "KLDocMgr.h"
#include "KLHostConfig.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// An empty function here means the system's folder dialog; chooseFolder tests for it on each call.
KLSendTo::FolderChooser& chooser() {
  static KLSendTo::FolderChooser sChooser;
  return sChooser;
}

QString chooseFolder(QWidget* parent, const QString& caption, const QString& start) {
  if (chooser()) return chooser()(parent, caption, start);
  return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

}  // namespace

KLSendTo::KLSendTo(const KLAppContext& context, QWidget* parent)
    : mDocMgr(context, &KLAppContext::docMgr),
      mHostConfig(context, &KLAppContext::hostConfig),
      mBookmarks(context, &KLAppContext::bookmarks),
      mSettings(context, &KLAppContext::settings),
      mParent(parent) {}

KLSendTo::~KLSendTo() = default;

void KLSendTo::setFolderChooser(const FolderChooser& folderChooser) { chooser() = folderChooser; }

bool KLSendTo::hasNonWriteableFiles(const QStringList& files) {
  bool nonWriteable = false;
  for (const QString& file : files) {
    if (!KLUtils::isFileWriteable(file)) nonWriteable = true;
    // The first unwritable folder is enough; later files are still checked themselves, but their
    // folders are not probed.
    if (!mUnwritableFolder.isEmpty()) continue;
    const QString folder = QFileInfo(file).absolutePath();
    bool writeable = false;
    // A probe that fails counts as an unwritable folder.
    if (ZRQtPathUtils::dirPathWriteable(ZRQtPath(folder, true), writeable) != 0 || !writeable) mUnwritableFolder = folder;
  }
  return nonWriteable;
}

// Decides by folder, not by file: a read-only photo in a writable folder leaves mUnwritableFolder
// empty, so the send goes on without a question.
bool KLSendTo::setImageSaveDir(KLDocEditAction action) {
  if (mUnwritableFolder.isEmpty()) {
    if (action == kKLDocEditAsLayer) mCopyDir.clear();
    return true;
  }
  // With a document already open, a layer needs no folder for a copy, so the user is not asked.
  if (action == kKLDocEditAsLayer && mDocMgr().count() > 0) {
    mCopyDir.clear();
    return true;
  }
  if (action != kKLDocEditCopy && action != kKLDocEditAsLayer) return true;
  MavrelMessageBox::warning(mParent, mHostConfig().productName(),
                            QCoreApplication::translate("KLSendTo", "You do not have write permissions for the chosen "
                                                                    "photos.  Please choose an alternate place to save "
                                                                    "the photos."));
  const QString folder =
      chooseFolder(mParent, QCoreApplication::translate("KLSendTo", "Choose an alternate place to save the photos"), QString());
  mBookmarks().addEntitledPath(ZRQtPath(folder, true));
  // Cancelling gives an empty folder. That, or a choice that cannot be written either, ends the
  // send without a second try and leaves both stored folders as they were.
  if (folder.isEmpty() || !KLUtils::isPathWriteable(folder)) return false;
  mImageSaveDir = folder;
  mCopyDir = folder;
  return true;
}

void KLSendTo::load(const QStringList& files, const QString& moduleId, const KLDocEditOptions& options, SendToData& data) {
  if (files.isEmpty()) return;
  data.format = options.mFileFormat;
  data.colorProfile = options.mColorProfile;
  data.bitDepth = options.mBitDepth;
  mFiles = files;
  // The layers module overrides the caller's format, profile and depth, whatever the options held.
  if (moduleId == q(kZRHBXPluginIDKestinLayers)) {
    data.colorProfile = q(kZRColorProfileDisplayNameAdobeRGB1998);
    data.bitDepth = 16;
    data.format = kZRImageFormatPSD;
    data.moduleDefaults = true;
  }
  mCopyDir.clear();
  if (hasNonWriteableFiles(files)) data.hasNonWriteable = true;
  else mCopyDir = QFileInfo(files.first()).absolutePath();
  if (data.colorProfile.isEmpty()) data.colorProfile = mSettings().workingColorSpace();
  // So run always asks setImageSaveDir about a copy; its layer branches serve callers that pass
  // their own action.
  data.action = kKLDocEditCopy;
}

void KLSendTo::save(KLDocEditOptions& options) const {
  options.mImageSavePath = mImageSaveDir;
  options.mSaveFolder = mCopyDir;
}

bool KLSendTo::run(const QStringList& files, const QString& moduleId, KLDocEditOptions& options) {
  if (files.isEmpty()) return false;
  SendToData data;
  load(files, moduleId, options, data);
  if (!setImageSaveDir(data.action)) return false;
  options.mAction = data.action;
  options.mFileFormat = data.format;
  options.mColorProfile = data.colorProfile;
  options.mBitDepth = data.bitDepth;
  options.mModuleDefaults = data.moduleDefaults;
  save(options);
  return true;
}
