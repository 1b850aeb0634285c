// Volumes: the mount table read at each look (the system's, or a file the tests give),
// volumes that appear and go away announced as kinds 7 and 8, and a thread that looks
// whenever the kernel says the mount table changed. Records on a volume that went away
// are kept; folders on it are not explored (an empty mount point would look as if
// everything had been deleted).
#include "ExploreServiceImpl.h"

#include "ExplorePaths.h"
#include "ZRQtMountTable.h"

#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/ZRErrors.h>

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace explore {

namespace {

QStringList volumeRoots(const QString& table) {
  QStringList roots;
  for (const zrqt::MountEntry& entry : zrqt::volumesOf(zrqt::readMountTable(table))) roots << entry.mountPoint;
  return roots;
}

bool below(const QString& path, const QString& root) {
  return zrqt::hasComponentPrefix(path, root, Qt::CaseSensitive);
}

}  // namespace

void ExploreServiceImpl::setMountTableFile(const QString& path) {
  std::lock_guard<std::mutex> lock(mVolumesMutex);
  mMountTable = path;
  mVolumes = volumeRoots(path);
  mGoneVolumes.clear();
}

int32_t ExploreServiceImpl::lookForNewSources() {
  if (const int32_t result = usable(nullptr)) return result;
  QStringList appeared, went;
  {
    std::lock_guard<std::mutex> lock(mVolumesMutex);
    const QStringList now = volumeRoots(mMountTable);
    for (const QString& root : now)
      if (!mVolumes.contains(root)) appeared << root;
    for (const QString& root : mVolumes)
      if (!now.contains(root)) went << root;
    mVolumes = now;
    for (const QString& root : appeared) mGoneVolumes.removeAll(root);
    for (const QString& root : went)
      if (!mGoneVolumes.contains(root)) mGoneVolumes << root;
  }
  for (const QString& root : went) postProgress(kExploreMessageVolumeWentAway, root, 0.0f);
  for (const QString& root : appeared) postProgress(kExploreMessageVolumeAppeared, root, 0.0f);
  // A volume that is back is brought up to date where it is followed.
  if (!appeared.isEmpty() && mWatcher) resumeFavoriteWatchers(true);
  return 0;
}

bool ExploreServiceImpl::isVolumeOnline(const ZRQtPath& volume) {
  const QString path = volume.text();
  if (path.isEmpty()) return false;
  std::lock_guard<std::mutex> lock(mVolumesMutex);
  for (const QString& gone : mGoneVolumes)
    if (below(path, gone)) return false;
  if (mMountTable != QLatin1String("/proc/self/mountinfo")) return true;
  return ZRQtPathUtils::isVolumeOnline(volume);
}

bool ExploreServiceImpl::onVolumeOnline(const QString& folder) {
  std::lock_guard<std::mutex> lock(mVolumesMutex);
  for (const QString& gone : mGoneVolumes)
    if (below(folder, gone)) return false;
  return true;
}

void ExploreServiceImpl::watchMounts() {
  const int table = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (table < 0) return;
  for (;;) {
    // The kernel marks the table with POLLPRI (and POLLERR) when a mount comes or goes.
    pollfd fds[2] = {{table, POLLPRI, 0}, {mMountWake, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) break;
    if (fds[0].revents & (POLLPRI | POLLERR)) {
      char buffer[4096];
      ::lseek(table, 0, SEEK_SET);
      while (::read(table, buffer, sizeof buffer) > 0) {
      }
      lookForNewSources();
    }
  }
  ::close(table);
}

}  // namespace explore
