// A host plug-in's conduit request as its bytes reach the server, answered by the conduit
// over an environment that opens, runs and catalogues nothing. Metadata is written only
// beside the fuzz home's own photo: any other "path" of send_meta is replaced by it.
#include "BRAlbumNameDialog.h"
#include "FuzzHome.h"
#include "KLConduitMgr.h"

#include <ZRCore/CHTTPMessage.h>
#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRStream.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>
#include <QFile>

#include <memory>
#include <stddef.h>
#include <stdint.h>

namespace {

// Passes one raw HTTP message through the stream and the message parser to a conduit manager that
// is built once and kept for the whole process, so state it holds can outlast an input. The
// manager's questions to the application go to QuietEnv, whose answers are constant or computed
// from the arguments alone, so that no user interface is needed and both outcomes of several
// questions can be reached. A message that fails to parse never gets to the manager. The photo is
// set up before the manager because doing so also redirects the home folders.
struct QuietEnv : KLConduitEnv {
  bool isBusy() override { return false; }
  // The length of the id picks the answers here and in the next method: six characters give true
  // for both, four only for this one, three only for the next.
  bool moduleLoaded(const QString& id) override { return id.size() % 2 == 0; }
  bool moduleEditsSmartPhotos(const QString& id) override { return id.size() % 3 == 0; }
  QString currentModuleID() override { return QString(); }
  void switchToModule(const QString&) override {}
  void cancelCurrentModule() override {}
  void clearModuleEvents() override {}
  void bringMainWindowToFront() override {}
  void activateMainWindow() override {}
  bool launchFinished() override { return true; }
  void quit() override {}
  void warn(const QString&, const QString&) override {}
  int askMergeLayers() override { return 2; }
  int askConduitPSD(bool& always) override {
    always = false;
    return 3;
  }
  int conduitPSDSetting() override { return 1; }
  void setConduitPSDSetting(int) override {}
  void addLightroomOptions(CFMutableDictionaryRef) override {}
  bool hasCurrentDocument() override { return true; }
  int openDocumentCount() override { return 1; }
  bool isSmartPhoto(const QString&) override { return false; }
  bool openForLayers(const QStringList& files, int, bool) override { return !files.isEmpty(); }
  bool runBatch(const QStringList&, const QString&, HBXPreset*, bool, int, const std::function<void(bool)>& done) override {
    // The callback runs before this method returns, so the caller must cope with completion
    // arriving inside its own call.
    done(false);
    return true;
  }
  void cancelExport() override {}
  void runWizard(const QStringList&, const QString&, const QString&, bool, const std::function<void()>& done) override {
    done();
  }
  bool catalogueAvailable() override { return true; }
  bool catalogueReady() override { return true; }
  int32_t updatePhotoFromSidecar(const QString&) override { return 0; }
  int32_t discoverPhoto(const QString&) override { return 0; }
  bool browseModuleAvailable() override { return true; }
  // The application's own rule, so that names it refuses never reach the albums.
  bool albumNameValid(const QString& name) override { return BRAlbumNameDialog::isValidName(name); }
  // "Trip" (4) counts as taken, "Holiday" (7) as free.
  bool albumNameUnique(const QString& name) override { return name.size() > 6; }
  int32_t createAlbum(const QString&, const QStringList&) override { return 0; }
  // Some folders refused, so that the reasons and the coalesced warnings are reached.
  QList<KLConduitRefusal> addCataloguedFolders(const QStringList& folders) override {
    QList<KLConduitRefusal> refused;
    // Odd lengths are refused: "/ab" (3) is, "/abc" (4) is not.
    for (const QString& folder : folders)
      if (folder.size() % 2 == 1) refused.append({QStringLiteral("Cannot Index Folder"), folder});
    return refused;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_app_conduit";
  static char* argv[] = {name, nullptr};
  // Qt allows one application object per process and keeps references to argc and argv, hence the
  // statics.
  static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  (void)app;
  static const QString photo = [] {
    const QString path = fuzzHome() + QStringLiteral("/photo.jpg");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write("x");
    return path;
  }();
  static KLConduitMgr conduit(std::make_unique<QuietEnv>());

  CFDataRef bytes = CFDataCreate(kCFAllocatorDefault, data, static_cast<CFIndex>(size));
  __ZRStream* stream = bytes ? ZRStreamCreateForData(bytes) : nullptr;
  if (bytes) CFRelease(bytes);
  if (!stream) return 0;
  if (ZRStreamOpen(stream) == 0) {
    CHTTPMessage* request = new CHTTPMessage(kHTTPMessageRequest);
    if (request->Read(stream) == 0) {
      CFStringRef own = ZRQtStringUtils::createCFStringRefFromQString(photo);
      // The command may be absent, and CFStringCompare needs a real string. The path must be
      // replaced before the request is handled.
      if (request->GetParamCmd() && CFStringCompare(request->GetParamCmd(), CFSTR("send_meta"), 0) == kCFCompareEqualTo)
        request->SetParam(CFSTR("path"), own);
      CFRelease(own);
      CHTTPMessage* response = new CHTTPMessage(kHTTPMessageResponse);
      conduit.handleServerRequest(request, response);
      // Delivers events posted during handling while the request and response still exist, instead
      // of during a later input.
      QCoreApplication::processEvents();
      response->Release();
    }
    request->Release();
  }
  ZRStreamRelease(stream);
  return 0;
}
