// The main window's documents: a newly opened document gets a tab of its own, the current
// document follows the selected tab, and saving and closing ask the user where needed.
#include "KLMainWindow.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDocTab.h"
#include "KLDrawMgr.h"
#include "KLFormatOptions.h"
#include "KLHostConfig.h"
#include "KLSidecarUpdateDialog.h"
#include "KLOpenInfo.h"
#include "KLPreviewOffOverlay.h"
#include "KLSettings.h"
#include "KLToolManager.h"
#include "KLUtils.h"

#include <HBX/HBXDocContext.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>

namespace {

ZRImageFormatType formatOfPath(const QString& path) {
  const QByteArray utf8 = QFile::encodeName(path);
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()),
                                                         utf8.size(), false);
  const ZRImageFormatType type = url != nullptr ? ZRImageFormatGetTypeFromPath(url) : 0;
  if (url != nullptr) CFRelease(url);
  return type;
}

}  // namespace

// ---- The documents environment -----------------------------------------------------------------

QWidget* KLMainWindow::createDocumentsEnvironment() {
  mDocTabs = new QTabWidget();
  mDocTabs->setObjectName(QStringLiteral("DocumentTabs"));
  mDocTabs->setDocumentMode(true);
  mDocTabs->setTabsClosable(false);
  connect(mDocTabs, &QTabWidget::currentChanged, this, &KLMainWindow::onDocTabChanged);
  return mDocTabs;
}

KLDocTab* KLMainWindow::getDocTab(int index) const {
  return mDocTabs != nullptr ? qobject_cast<KLDocTab*>(mDocTabs->widget(index)) : nullptr;
}

int KLMainWindow::tabIndexOfDoc(KLDoc* doc) {
  if (mDocTabs == nullptr) return -1;
  for (int i = 0; i < mDocTabs->count(); ++i)
    if (KLDocTab* tab = getDocTab(i); tab != nullptr && tab->doc() == doc) return i;
  return -1;
}

void KLMainWindow::RemoveTab(int index) {
  KLDocTab* tab = getDocTab(index);
  if (tab == nullptr) return;
  // Tiles loading or rendering in the background are of no use once the preview goes.
  if (tab->doc()->previewType() == kHBXPreviewerOld) KLDrawMgr::sharedInstance()->cancelDeferredDraw();
  removeNavigatorWidget(tab->doc());
  if (mPreviewOff != nullptr) mPreviewOff->clearPreviewer();
  mDocTabs->removeTab(index);
  delete tab;
}

void KLMainWindow::onDocTabChanged(int index) {
  if (KLDocTab* tab = getDocTab(index)) KLDocMgr::sharedInstance()->setCurrent(tab->doc(), true);
}

HBXDoc* KLMainWindow::targetDoc() { return KLDocMgr::sharedInstance()->current(); }

HBXToolManager* KLMainWindow::toolManager() {
  KLDoc* doc = KLDocMgr::sharedInstance()->current();
  return doc != nullptr ? doc->toolManager() : nullptr;
}

// ---- Opening -------------------------------------------------------------------------------------

void KLMainWindow::showDocOpenedErrorDialog(const QString& name, int code) {
  KLDocMgr::showOpenErrorBox(this, name, code);
}

void KLMainWindow::showOpenedDoc(KLDoc* document, bool inTab) {
  if (!inTab || document == nullptr || mDocTabs == nullptr) return;
  // Selecting the new tab would make its document current through the tab slot; the
  // manager does that itself once the tab shows.
  const QSignalBlocker quiet(mDocTabs);
  // A document opened again keeps its one tab.
  if (const int open = tabIndexOfDoc(document); open >= 0) {
    mDocTabs->setCurrentIndex(open);
    return;
  }
  auto* tab = new KLDocTab(document);
  const int index = mDocTabs->addTab(tab, document->displayName());
  mDocTabs->setTabToolTip(index, document->docPath());
  addNavigatorWidget(document);
  mDocTabs->setCurrentIndex(index);
}

// ---- Saving and closing -------------------------------------------------------------------------

namespace {

// The path to save to; empty when cancelled.
QString chooseSavePath(QWidget* parent, const QString& proposed) {
  return ZRAlertAnswerer::chooseSaveFile(parent, QObject::tr("Save As"), proposed);
}

}  // namespace

int32_t KLMainWindow::DoSave(KLDoc* doc, KLSaveInfo& info) {
  if (doc == nullptr) return kZRBadArgumentErr;
  QString path = doc->docPath();
  if (path.isEmpty()) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    path = QDir(folder).filePath(doc->displayName());
  }
  bool ask = info.mSaveAs || doc->docPath().isEmpty();
  // A copy is never proposed over the photo it was made from.
  if (ask && (info.mAsCopy || info.mSaveCopy) && !doc->docPath().isEmpty())
    path = KLDocMgr::sharedInstance()->createUniqueFileName(
        path, false, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
  for (;;) {
    if (ask) {
      path = chooseSavePath(this, path);
      if (path.isEmpty()) {
        info.mCanceled = true;
        return kUserCancelledErr;
      }
    }
    ZRImageFormatType format = formatOfPath(path);
    if (format == 0) format = kZRImageFormatPSD;
    // A copy saved as JPEG is saved at the quality the user picks; a cancel ends the save.
    if (info.mSaveCopy && format == kZRImageFormatJPEG) {
      KLFormatOptions options(this);
      const int quality = options.run();
      if (quality < 0) {
        info.mCanceled = true;
        return kUserCancelledErr;
      }
      info.mJPEGQuality = quality;
    }
    const int32_t result = KLDocMgr::sharedInstance()->saveDoc(this, doc, path, format, info.mJPEGQuality,
                                                              info.mAsCopy || info.mSaveCopy, info.mSettingsPreset);
    if (result == 0) {
      if (!(info.mAsCopy || info.mSaveCopy)) {
        const int index = tabIndexOfDoc(doc);
        if (index >= 0) mDocTabs->setTabText(index, doc->displayName());
      }
      return 0;
    }
    MavrelMessageBox box(QMessageBox::Warning, KLHostConfig::sharedInstance()->productName(),
                         tr("The photo could not be saved (error %1): %2").arg(result).arg(path),
                         QMessageBox::NoButton, this);
    QPushButton* retry = box.addButton(tr("Retry"), QMessageBox::AcceptRole);
    QPushButton* saveAs = box.addButton(tr("Save As..."), QMessageBox::ActionRole);
    box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(retry);
    box.exec();
    if (box.clickedButton() == retry) {
      ask = false;
      continue;
    }
    if (box.clickedButton() == saveAs) {
      ask = true;
      continue;
    }
    return result;
  }
}

void KLMainWindow::DoClose() {
  KLDocMgr* docs = KLDocMgr::sharedInstance();
  KLDoc* doc = docs->current();
  if (doc == nullptr) return;
  KLDoc* next = docs->previousOpenDoc();
  doc->AddRef();
  const int index = tabIndexOfDoc(doc);
  // The next document is made current first and silently, so that the tab switch does not
  // make the closing document current; the removal then announces it (or none), so that
  // the panes leave the closed document.
  docs->setCurrent(next, false);
  if (index >= 0) RemoveTab(index);
  docs->removeDoc(doc, true);
  doc->Release();
}

bool KLMainWindow::verifyWithUser() {
  KLDocMgr* docs = KLDocMgr::sharedInstance();
  KLDoc* doc = docs->current();
  if (doc == nullptr) return true;
  if (doc->dirty() == 0) {
    DoClose();
    return true;
  }
  MavrelMessageBox box(QMessageBox::Warning, KLHostConfig::sharedInstance()->productName(),
                       tr("Do you want to save the changes made to %1?").arg(doc->displayName()),
                       QMessageBox::NoButton, this);
  QPushButton* save = box.addButton(tr("Save"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
  box.addButton(tr("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.exec();
  if (box.clickedButton() == discard) {
    DoClose();
    return true;
  }
  if (box.clickedButton() != save) return false;
  KLSaveInfo info;
  docs->createSaveInfo(doc, info);
  // A document whose save failed or was cancelled stays open.
  if (DoSave(doc, info) != 0) return false;
  DoClose();
  return true;
}
