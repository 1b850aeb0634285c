#include "KLWindowDocuments.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDocTab.h"
#include "KLDrawMgr.h"
#include "KLFormatOptions.h"
#include "KLHostConfig.h"
#include "KLOpenInfo.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRQtBase/ZRQtErrorText.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>

namespace {

// The window's words, under the window's name for translation.
QString tr(const char* text) { return QCoreApplication::translate("KLMainWindow", text); }

ZRImageFormatType formatOfPath(const QString& path) {
  const QByteArray utf8 = QFile::encodeName(path);
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()),
                                                         utf8.size(), false);
  const ZRImageFormatType type = url != nullptr ? ZRImageFormatGetTypeFromPath(url) : 0;
  if (url != nullptr) CFRelease(url);
  return type;
}

// The path to save to; empty when cancelled.
QString chooseSavePath(QWidget* parent, const QString& proposed) {
  return ZRAlertAnswerer::chooseSaveFile(parent, QObject::tr("Save As"), proposed);
}

}  // namespace

KLWindowDocuments::~KLWindowDocuments() { QObject::disconnect(mTabChanged); }

QWidget* KLWindowDocuments::createEnvironment() {
  mTabs = new QTabWidget();
  mTabs->setObjectName(QStringLiteral("DocumentTabs"));
  mTabs->setDocumentMode(true);
  mTabs->setTabsClosable(false);
  mTabChanged =
      QObject::connect(mTabs, &QTabWidget::currentChanged, &mWindow, [this](int index) { onTabChanged(index); });
  return mTabs;
}

KLDocTab* KLWindowDocuments::tab(int index) const {
  return mTabs != nullptr ? qobject_cast<KLDocTab*>(mTabs->widget(index)) : nullptr;
}

int KLWindowDocuments::indexOf(KLDoc* doc) const {
  if (mTabs == nullptr) return -1;
  for (int i = 0; i < mTabs->count(); ++i)
    if (KLDocTab* shown = tab(i); shown != nullptr && shown->doc() == doc) return i;
  return -1;
}

void KLWindowDocuments::removeTab(int index) {
  KLDocTab* shown = tab(index);
  if (shown == nullptr) return;
  // Tiles loading or rendering in the background are of no use once the preview goes.
  if (shown->doc()->previewType() == kHBXPreviewerOld) mDraws().cancelDeferredDraw();
  if (mHooks.tabRemoving) mHooks.tabRemoving(shown->doc());
  mTabs->removeTab(index);
  delete shown;
}

void KLWindowDocuments::onTabChanged(int index) {
  if (KLDocTab* shown = tab(index)) mDocs().setCurrent(shown->doc(), true);
}

void KLWindowDocuments::show(KLDoc* document, bool inTab) {
  if (!inTab || document == nullptr || mTabs == nullptr) return;
  // Selecting the new tab would make its document current through the tab slot; the
  // manager does that itself once the tab shows.
  const QSignalBlocker quiet(mTabs);
  // A document opened again keeps its one tab.
  if (const int open = indexOf(document); open >= 0) {
    mTabs->setCurrentIndex(open);
    return;
  }
  auto* shown = new KLDocTab(document);
  const int index = mTabs->addTab(shown, document->displayName());
  mTabs->setTabToolTip(index, document->docPath());
  if (mHooks.tabAdded) mHooks.tabAdded(document);
  mTabs->setCurrentIndex(index);
}

// ---- Saving and closing -------------------------------------------------------------------------

int32_t KLWindowDocuments::save(KLDoc* doc, KLSaveInfo& info) {
  if (doc == nullptr) return kZRBadArgumentErr;
  QString path = doc->docPath();
  if (path.isEmpty()) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    path = QDir(folder).filePath(doc->displayName());
  }
  bool ask = info.mSaveAs || doc->docPath().isEmpty();
  // A copy is never proposed over the photo it was made from.
  if (ask && (info.mAsCopy || info.mSaveCopy) && !doc->docPath().isEmpty())
    path = mDocs().createUniqueFileName(
        path, false, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
  for (;;) {
    if (ask) {
      path = chooseSavePath(&mWindow, path);
      if (path.isEmpty()) {
        info.mCanceled = true;
        return kUserCancelledErr;
      }
    }
    ZRImageFormatType format = formatOfPath(path);
    if (format == 0) format = kZRImageFormatPSD;
    // A copy saved as JPEG is saved at the quality the user picks; a cancel ends the save.
    if (info.mSaveCopy && format == kZRImageFormatJPEG) {
      KLFormatOptions options(&mWindow);
      const int quality = options.run();
      if (quality < 0) {
        info.mCanceled = true;
        return kUserCancelledErr;
      }
      info.mJPEGQuality = quality;
    }
    const int32_t result = mDocs().saveDoc(&mWindow, doc, path, format, info.mJPEGQuality,
                                                              info.mAsCopy || info.mSaveCopy, info.mSettingsPreset);
    if (result == 0) {
      if (!(info.mAsCopy || info.mSaveCopy)) {
        const int index = indexOf(doc);
        if (index >= 0) mTabs->setTabText(index, doc->displayName());
      }
      return 0;
    }
    MavrelMessageBox box(QMessageBox::Warning, mConfig.productName(),
                         tr("The photo could not be saved (error %1): %2").arg(result).arg(path) + QStringLiteral("\n\n") +
                             ZRQtErrorText::instance()->getResultText(result),
                         QMessageBox::NoButton, &mWindow);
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

void KLWindowDocuments::closeCurrent() {
  KLDocMgr* docs = &mDocs();
  KLDoc* doc = docs->current();
  if (doc == nullptr) return;
  KLDoc* next = docs->previousOpenDoc();
  doc->AddRef();
  const int index = indexOf(doc);
  // The next document is made current first and silently, so that the tab switch does not
  // make the closing document current; the removal then announces it (or none), so that
  // the panes leave the closed document.
  docs->setCurrent(next, false);
  if (index >= 0) removeTab(index);
  docs->removeDoc(doc, true);
  doc->Release();
}

bool KLWindowDocuments::verifyWithUser() {
  KLDocMgr* docs = &mDocs();
  KLDoc* doc = docs->current();
  if (doc == nullptr) return true;
  if (doc->dirty() == 0) {
    closeCurrent();
    return true;
  }
  MavrelMessageBox box(QMessageBox::Warning, mConfig.productName(),
                       tr("Do you want to save the changes made to %1?").arg(doc->displayName()),
                       QMessageBox::NoButton, &mWindow);
  QPushButton* saveButton = box.addButton(tr("Save"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
  box.addButton(tr("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(saveButton);
  box.exec();
  if (box.clickedButton() == discard) {
    closeCurrent();
    return true;
  }
  if (box.clickedButton() != saveButton) return false;
  KLSaveInfo info;
  docs->createSaveInfo(doc, info);
  // A document whose save failed or was cancelled stays open.
  if (save(doc, info) != 0) return false;
  closeCurrent();
  return true;
}
