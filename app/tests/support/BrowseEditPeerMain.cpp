// browse_edit_peer: the browse module's metadata edit over a catalogue of its own, for the
// tests that kill it half-way (as a crash or `kill -9` would end the program).
//   browse_edit_peer catalogue DATABASE FOLDER
//     catalogues the photos of FOLDER into the catalogue in the folder DATABASE.
//   browse_edit_peer rate DATABASE FOLDER RATING
//     gives every photo of FOLDER the rating with the edit command, as a rating of the
//     grid's selection does; prints "editing" when it begins.
// Exits 0 when the work was done.
#include "BREditMetaDataMsg.h"
#include "AppServicesForTests.h"
#include "BRUndoCmdEditMetaData.h"

#include <ZRQtExplore/ZRExploreService.h>

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

int fail(const char* why) {
  std::fprintf(stderr, "browse_edit_peer: %s\n", why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() < 4) return fail("usage: catalogue|rate DATABASE FOLDER [RATING]");
  const QString mode = arguments.at(1);
  const QString folder = QDir(arguments.at(3)).canonicalPath();
  if (ZRExploreService::startService(ZRQtPath(arguments.at(2), true)) != 0) return fail("no catalogue");
  ZRExploreService* service = ZRExploreService::sharedInstance();
  int32_t result = 0;
  if (mode == QLatin1String("catalogue")) {
    result = service->catalogFolderSync({ZRExploreKey(folder)}, 0, nullptr);
  } else if (mode == QLatin1String("rate") && arguments.size() >= 5) {
    QList<ZRExploreKey> keys;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
      keys << ZRExploreKey(folder + QLatin1Char('/') + name);
    BRUndoCmdEditMetaData command(BRSearchServices(apptest::context()), nullptr, keys, BREditMetaDataMsg(kBREditRating, arguments.at(4).toInt()));
    std::printf("editing\n");
    std::fflush(stdout);
    command.redo();
    result = command.result();
  } else {
    result = -1;
  }
  ZRExploreService::shutdownService();
  if (result != 0) return fail("the work failed");
  return 0;
}
