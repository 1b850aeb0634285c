// KLSendTo: the decisions every send of photos to another place of editing needs — can
// copies be written beside the photos or must the user name another folder; in which
// format, colour space and bit depth a copy is made — written into the edit options of an
// open request. The "Edit In" dialog (KLSendToExternalAppDlg) derives from it; the
// document manager's send-to step without a dialog uses it directly.
//
// This build never runs in an application sandbox: folders need no granted permission, so
// only folders that cannot be written send the user to a chooser.
//
// Lives for one request on its caller's stack; main thread.
#pragma once

#include "KLServiceAsk.h"
#include "KLDocEditOptions.h"

#include <ZRDocument/ZRImageFormat.h>

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class KLSendTo {
 public:
  struct SendToData {
    KLDocEditAction action = kKLDocEditCopy;
    ZRImageFormatType format = kZRImageFormatPSD;
    QString colorProfile;
    int32_t bitDepth = 16;
    bool moduleDefaults = false;
    bool hasNonWriteable = false;
  };
  // A folder the user picks (folders only); empty when cancelled.
  typedef std::function<QString(QWidget* parent, const QString& caption, const QString& start)> FolderChooser;

  // Asks the services of `context` for the open documents, the product's name, the settings
  // and the folders the user lets it reach, each at its use.
  KLSendTo(const KLAppContext& context, QWidget* parent);
  virtual ~KLSendTo();

  // Whether some photo cannot be written; notes the first photo folder that cannot be.
  bool hasNonWriteableFiles(const QStringList& files);
  // True when the send can go on; may ask the user for another folder for the copies.
  bool setImageSaveDir(KLDocEditAction action);
  void load(const QStringList& files, const QString& moduleId, const KLDocEditOptions& options, SendToData& data);
  void save(KLDocEditOptions& options) const;
  // The send-to step without a dialog: false without photos or when no folder can be had.
  bool run(const QStringList& files, const QString& moduleId, KLDocEditOptions& options);

  const QString& imageSaveDir() const { return mImageSaveDir; }
  const QString& copyDir() const { return mCopyDir; }
  const QString& unwritableFolder() const { return mUnwritableFolder; }

  // The chooser every KLSendTo uses (tests replace it; null restores the file dialog).
  static void setFolderChooser(const FolderChooser& chooser);

 protected:
  KLServiceAsk<KLDocMgr&> mDocMgr;
  KLServiceAsk<KLHostConfig&> mHostConfig;
  KLServiceAsk<ZRBookmarkManager&> mBookmarks;
  KLServiceAsk<KLSettings&> mSettings;  // read again when the settings are reset
  QWidget* mParent = nullptr;  // borrowed, may be null
  QString mImageSaveDir;
  QString mCopyDir;
  QString mUnwritableFolder;
  QStringList mFiles;
};
