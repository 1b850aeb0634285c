// KLSourcesModel: the top-level sources the browsers show: the mounted volumes, the
// catalogued folders (the catalogue's favourite roots) and the local folders of three
// cloud-storage services. It makes them as source records, sets and clears the favourite
// and watched marks of folders in the catalogue, finds and remembers the cloud folders,
// and opens sandbox access at start-up (on Linux every path is accessible already, so the
// bookmark calls answer "allowed" and open nothing).
//
// Records are made with one reference for the caller. Lists handed in are emptied first,
// releasing the records they still hold.
//
// Threads: main thread, except that the catalogue work of addFavorite, removeFavorite and
// the mark setters may run on a worker (the folders pane's remove command); their usage
// tracking is then queued to the main thread. The catalogue calls are synchronous.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QString>

#include <functional>
#include <stdint.h>
#include <vector>

class QWidget;
class ZRBookmark;

class KLSourcesModel {
 public:
  class Source : public CBaseCore {
   public:
    Source(const ZRQtPath& path, const QString& name) : mPath(path), mName(name) {}
    ZRQtPath mPath;
    QString mName;

   protected:
    ~Source() override = default;
  };
  class VolumeSource : public Source {
   public:
    VolumeSource(const ZRQtPath& path, const QString& volumeName) : Source(path, volumeName), mVolumeName(volumeName) {}
    QString mVolumeName;
  };
  class FavoriteSource : public Source {
   public:
    FavoriteSource(const ZRQtPath& path, const QString& displayName) : Source(path, QString()), mDisplayName(displayName) {}
    QString mDisplayName;
  };
  class CloudSource : public Source {
   public:
    CloudSource(const ZRQtPath& path, const QString& label, const QString& infoURL, const QString& icon)
        : Source(path, label), mInfoURL(infoURL), mIcon(icon) {}
    QString mInfoURL;
    QString mIcon;  // resource path
  };

  // The service labels, in the order getCloudServices lists them.
  static const QString kDropboxLabel;
  static const QString kGoogleDriveLabel;
  static const QString kOneDriveLabel;

  static KLSourcesModel* instance();

  // ---- Sources ---------------------------------------------------------------------------------
  static void getVolumes(std::vector<VolumeSource*>& volumes);
  // Always the three services, Dropbox, Google Drive, OneDrive; an empty path for a
  // service whose folder was not found.
  static void getCloudServices(std::vector<CloudSource*>& services);
  // +1: the record of the service with that label (exact), or null.
  static CloudSource* getCloudService(const QString& label);
  static bool isCloudSource(const QString& label);
  // Asks the user to locate the service's folder and remembers it; empty when none.
  static ZRQtPath resolveCloudPath(const QString& label, QWidget* parent);
  static void persistCloudPath(const QString& label, const ZRQtPath& path);
  // The catalogued folders (with `presentOnly`, only those that exist), in the
  // catalogue's order.
  static void getFavorites(std::vector<FavoriteSource*>& favorites, bool presentOnly);
  static QString favoriteSourcePrettyName(const ZRQtPath& path);
  // The catalogued folder that holds the path, the innermost of nested ones (by whole
  // components); empty when none.
  static ZRQtPath getFavoriteGivenPath(const ZRQtPath& path);

  // ---- Marks in the catalogue -----------------------------------------------------------------
  // `failure` (when given) receives 0, or the code of what failed (the catalogue's: the
  // system's error number of a write the disk refused).
  static bool addFavorite(const ZRQtPath& path, int32_t* failure = nullptr);
  static int32_t removeFavorite(const ZRQtPath& path);  // 0, or 1001
  static bool setFavoritePropertyOnFolder(const ZRQtPath& path, bool on);
  static bool renameFavorite(const ZRQtPath& oldPath, const ZRQtPath& newPath);
  static bool addWatchedFolder(const ZRQtPath& path);
  static int32_t removeWatchedFolder(const ZRQtPath& path);  // 0, or 1001
  static bool setWatchedPropertyOnFolder(const ZRQtPath& path, bool on);
  static bool canAddFavorite(QList<ZRExploreKey>& keys);

  // ---- Queries --------------------------------------------------------------------------------
  static bool isVolumeOnline(const ZRQtPath& path);
  static bool doesPathHaveSubfolderViewsEnabled(const ZRQtPath& path);
  static ZRQtPath getUltimateDefaultFolder();
  // The folder the user picks for a catalogued folder that cannot be found; empty when
  // cancelled.
  static ZRQtPath noFolderFoundPromptUser(const ZRQtPath& missing);

  // ---- Sandbox access (allowed on Linux) ----------------------------------------------------------
  typedef std::function<ZRBookmark*(const ZRQtPath&)> BookmarkGetter;
  static bool checkoutPath(const ZRQtPath& path, const BookmarkGetter& getter);
  static bool checkinPath(const ZRQtPath& path, const BookmarkGetter& getter);
  static void checkoutPersistedBookmarks();
  static bool checkoutCloudSource(const QString&) { return false; }
  static bool checkoutUserDefinedSource(const ZRQtPath&) { return true; }

  static bool showVolumes();
  static bool showCloudSources();
  static bool showFotrelDownloadSources() { return false; }
  static bool canPaste(QList<ZRExploreKey>&) { return true; }
  static bool canAddSubfolder(QList<ZRExploreKey>&) { return true; }
  static bool canDelete(QList<ZRExploreKey>&) { return true; }
  static bool canRename(QList<ZRExploreKey>&) { return true; }

  // Tests: the mounted volumes from this list instead of the mount table (an empty
  // function restores the mount table).
  static void setVolumeListForTesting(const std::function<QList<ZRQtPath>()>& volumes);

 private:
  KLSourcesModel() = default;
  static bool setMarkOnFolder(const ZRQtPath& path, bool on, bool favourite, int32_t* failure = nullptr);
};

// The folders pane's view of the source types.
class KLSourcesTypes {
 public:
  enum CustomModelRoles { kNodeType = 256 };
  static bool showVolumes() { return true; }
  static bool showCloudSources() { return true; }
  // The node type in the low four bits of a folders-pane node's information word.
  static int getNodeType(uint32_t flags) { return static_cast<int>(flags & 0x0f); }
};
