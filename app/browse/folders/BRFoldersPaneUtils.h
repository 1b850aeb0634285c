// BRFoldersPaneUtils: what the folders tree shares beside its model: the log record that
// every trace line of the tree obeys (level and output mode from the configuration group
// "folders_pane"), and the check of a folder that is to become a catalogued folder, which
// tells the user why a folder cannot be one.
//
// Threads: the log record is read on any thread (BRFoldersPaneLog keeps it atomic) and set
// on the main thread; the validation shows message boxes and runs on the main thread.
#pragma once

#include <ZRQtBase/ZRQtLog.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QString>

class BRFoldersPaneModel;
class QWidget;
class ZRConfig;

class BRFoldersPaneUtils {
 public:
  // The process's one object, made on first use and never destroyed.
  static BRFoldersPaneUtils* sharedInstance();

  // The record as it stands: level (0 writes nothing), mode (1 the process log, 2 also the
  // standard error stream) and the standard header and output procedures.
  ZRQtLog::LogParams logParams() const;
  void setLogParams(int32_t level, int32_t mode);
  // Reads "log_level" (default 0) and "log_to_trace" (default false) of the group
  // "folders_pane"; mode 2 when "log_to_trace" is set, else 1. Nothing without a model.
  static void loadConfig(ZRConfig* config);

  // Whether the folder may become a catalogued folder; every refusal but the last two
  // preconditions is explained in a modal box over `parent`. False without a parent or a
  // model and for an empty path. The path must be marked as a folder and lie on a
  // supported volume; unless `allowExisting`, it must not be catalogued already.
  static bool isValidFavoritePath(QWidget* parent, const ZRQtPath& path, BRFoldersPaneModel* model, bool allowExisting);
  // What the user is told when the catalogue could not mark the folder: the cause in words
  // from the failure's code (for a full disk or quota, that no space is left on the device
  // that holds `catalogue`, the catalogue's folder), and that it is tried again.
  static QString favoriteNotMarkedText(const ZRQtPath& folder, int32_t failure, const QString& catalogue);

  // Why the folder cannot become a catalogued folder, as the boxes of the check say it
  // (empty when it can), without showing anything: for a request of another program, which
  // is answered at once and must never wait on a box. `alreadyCatalogued` receives whether
  // the folder is one already (no refusal when `allowExisting`).
  struct Refusal {
    QString title;
    QString text;
    bool isEmpty() const { return title.isEmpty(); }
  };
  static Refusal favoritePathRefusal(const ZRQtPath& path, BRFoldersPaneModel* model, bool allowExisting,
                                     bool* alreadyCatalogued = nullptr);

 private:
  BRFoldersPaneUtils() = default;
};
