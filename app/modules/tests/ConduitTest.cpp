// The conduit's commands over a scripted environment: the answers a host plug-in gets, the
// status it polls through a session, and what reaches the modules, documents and batches.
#include "KLConduitMgr.h"

#include "AppTestSupport.h"
#include "BRAlbumNameDialog.h"
#include "FileSizeLimit.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRTestSupport.h>

#include <gtest/gtest.h>

#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>

namespace {

// Makes the product's CFString constants comparable with the QStrings that the fake environment
// records.
QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// Stands in for the application behind the conduit. The conduit reads the scripted answers at the
// moment of each call, so a test may change them between two requests; the recording fields keep
// growing until the test clears them.
struct FakeEnv : KLConduitEnv {
  // Scripted answers.
  bool busy = false;
  QStringList loaded{QStringLiteral("com.mavrelsoftware.test.module")};
  QStringList smartEditors;
  QString current;
  bool document = false;
  int documents = 0;
  // The answer to the merge question. In the cases below 3 creates a new document, 2 merges into
  // the open one and 0 cancels.
  int merge = 3;
  // The answer to the PSD question: 2 opens as a smart photo, 3 opens normally, and 0 or 1 ends
  // the session as cancelled.
  int psdAnswer = 3;
  bool psdAlways = false;
  // The stored choice for PSD files: 2 means smart and 3 normal, both without asking. The tests
  // expect 0, 1 and 9 to bring up the question.
  int psdSetting = 1;
  QStringList smartFiles;
  // Decides whether an open succeeds, from the files and the action (1 opens a document, 2 adds to
  // one), so that a test can let one step pass and fail the next.
  std::function<bool(const QStringList&, int)> open = [](const QStringList&, int) { return true; };
  bool batchStarts = true;
  bool available = true;
  bool ready = true;
  int32_t updateResult = 0;
  QStringList takenNames;

  // What the conduit did.
  QStringList warnings;
  QStringList switches;
  int cancels = 0;
  int exportCancels = 0;
  int quits = 0;
  int psdQuestions = 0;
  struct Open {
    QStringList files;
    int action;
    bool smart;
  };
  // Filled before the scripted result is asked for, so an open that fails is counted as well.
  std::vector<Open> opens;
  // Empty until a batch has started. The test calls it to end the batch, with true for a cancelled
  // run and false for a completed one.
  std::function<void(bool)> batchDone;
  std::function<void()> wizardDone;
  QStringList batchFiles;
  bool batchExport = false;
  QString wizardModule, wizardPersonality;
  bool wizardSmart = false;
  QStringList updated;
  QStringList discovered;
  std::map<QString, QStringList> albums;
  QStringList folders;
  QList<KLConduitRefusal> folderRefusals;
  QStringList warningTexts;

  bool isBusy() override { return busy; }
  bool moduleLoaded(const QString& id) override { return loaded.contains(id); }
  bool moduleEditsSmartPhotos(const QString& id) override { return smartEditors.contains(id); }
  QString currentModuleID() override { return current; }
  void switchToModule(const QString& id) override { switches.append(id); }
  void cancelCurrentModule() override { ++cancels; }
  void clearModuleEvents() override {}
  void bringMainWindowToFront() override {}
  void activateMainWindow() override {}
  bool launchFinished() override { return true; }
  void quit() override { ++quits; }
  void warn(const QString& title, const QString& text) override {
    warnings.append(title);
    warningTexts.append(text);
  }
  int askMergeLayers() override { return merge; }
  int askConduitPSD(bool& always) override {
    ++psdQuestions;
    always = psdAlways;
    return psdAnswer;
  }
  int conduitPSDSetting() override { return psdSetting; }
  void setConduitPSDSetting(int value) override { psdSetting = value; }
  // Only the presence of these seven keys matters to the tests, so each gets the same text.
  void addLightroomOptions(CFMutableDictionaryRef reply) override {
    for (CFStringRef key : {CFSTR("color_space"), CFSTR("file_type"), CFSTR("bit_depth"), CFSTR("resolution"),
                            CFSTR("resolution_units"), CFSTR("stack_with_original"), CFSTR("use_original_for_single_PSD")})
      CFDictionarySetValue(reply, key, CFSTR("0"));
  }
  bool hasCurrentDocument() override { return document; }
  int openDocumentCount() override { return documents; }
  bool isSmartPhoto(const QString& path) override { return smartFiles.contains(path); }
  bool openForLayers(const QStringList& files, int action, bool smart) override {
    opens.push_back({files, action, smart});
    return open(files, action);
  }
  bool runBatch(const QStringList& files, const QString&, HBXPreset*, bool exportModule, int,
                const std::function<void(bool)>& done) override {
    batchFiles = files;
    batchExport = exportModule;
    // The callback is kept only for a batch that starts. A refused batch leaves an older callback
    // in place, so a test that reuses the fixture sets batchDone to null before it checks for a
    // new start.
    if (batchStarts) batchDone = done;
    return batchStarts;
  }
  void cancelExport() override { ++exportCancels; }
  void runWizard(const QStringList&, const QString& module, const QString& personality, bool smart,
                 const std::function<void()>& done) override {
    wizardModule = module;
    wizardPersonality = personality;
    wizardSmart = smart;
    wizardDone = done;
  }
  bool catalogueAvailable() override { return available; }
  bool catalogueReady() override { return ready; }
  int32_t updatePhotoFromSidecar(const QString& photo) override {
    updated.append(photo);
    return updateResult;
  }
  int32_t discoverPhoto(const QString& photo) override {
    discovered.append(photo);
    return 0;
  }
  bool browseModuleAvailable() override { return true; }
  // The application's own rule.
  bool albumNameValid(const QString& name) override { return BRAlbumNameDialog::isValidName(name); }
  // A name counts as taken when it is scripted so or when this fake has already made an album of
  // that name. A test that sends several collections therefore clears albums between them.
  bool albumNameUnique(const QString& name) override { return !takenNames.contains(name) && !albums.count(name); }
  int32_t createAlbum(const QString& name, const QStringList& photos) override {
    albums[name] = photos;
    return 0;
  }
  // Returns the scripted refusals whatever folders come in; one folder can thus bring back 300
  // refusals.
  QList<KLConduitRefusal> addCataloguedFolders(const QStringList& list) override {
    folders = list;
    return folderRefusals;
  }
};

// One request: its parameters (repeated values as a list) and an optional body.
struct Request {
  explicit Request(const char* cmd) {
    CFStringRef command = CFStringCreateWithCString(nullptr, cmd, kCFStringEncodingUTF8);
    message = ZRHttpMessageCreateRequest(CFSTR("layers"), command);
    CFRelease(command);
  }
  ~Request() { ZRHttpMessageRelease(message); }
  // Repeated names build up a list: adding path a, then b, then c stores first the text a, then
  // the array [a, b], then [a, b, c]. A single value stays a plain text, so both forms a host may
  // send get exercised.
  Request& add(const char* name, const QString& value) {
    CFStringRef key = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(value);
    CFTypeRef old = ZRHttpMessageGetParamRaw(message, key);
    if (old == nullptr) {
      ZRHttpMessageAddParamString(message, key, text);
    } else {
      // A fresh array is built rather than the stored one changed. Its callbacks retain the old
      // value, which keeps it alive while the parameter is being replaced.
      CFMutableArrayRef values = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
      if (CFGetTypeID(old) == CFArrayGetTypeID()) CFArrayAppendArray(values, static_cast<CFArrayRef>(old), CFRangeMake(0, CFArrayGetCount(static_cast<CFArrayRef>(old))));
      else CFArrayAppendValue(values, old);
      CFArrayAppendValue(values, text);
      ZRHttpMessageAddParams(message, key, values);
      CFRelease(values);
    }
    CFRelease(key);
    CFRelease(text);
    return *this;
  }
  Request& body(const QByteArray& xml) {
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(xml.constData()), xml.size());
    static_cast<CHTTPMessage*>(message)->SetContent(CFSTR("text/xml"), data);
    CFRelease(data);
    return *this;
  }
  // Owned, and released with the request. Sending does not use it up: the cancel test sends one
  // request three times.
  __ZRHttpMessage* message;
};

// The reply's entries as texts and numbers (empty when it carries no content), and its
// status in `status` when asked.
QVariantMap send(KLConduitMgr& conduit, Request& request, int* status = nullptr) {
  __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
  // The reply is complete when this returns. Anything the conduit does after answering waits in
  // the event queue until drain() runs.
  conduit.handleServerRequest(request.message, response);
  if (status != nullptr) *status = static_cast<CHTTPMessage*>(response)->GetStatusCode();
  QVariantMap out;
  CFDictionaryRef content = ZRHttpMessageGetContent(response);
  if (content != nullptr) {
    const CFIndex count = CFDictionaryGetCount(content);
    std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(content, keys.data(), values.data());
    for (CFIndex i = 0; i < count; ++i) {
      auto value = static_cast<CFTypeRef>(values[static_cast<size_t>(i)]);
      const QString key = q(static_cast<CFStringRef>(keys[static_cast<size_t>(i)]));
      // Only numbers and texts are carried over. An entry of another type is dropped, so a
      // comparison of the whole map would not notice it.
      if (CFGetTypeID(value) == CFNumberGetTypeID()) {
        int32_t number = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &number);
        out.insert(key, number);
      } else if (CFGetTypeID(value) == CFStringGetTypeID()) {
        out.insert(key, q(static_cast<CFStringRef>(value)));
      }
    }
  }
  // The keys and values read above are borrowed from the dictionary, so the response may go only
  // after they have been copied into Qt types.
  ZRHttpMessageRelease(response);
  return out;
}

// Gives each test a conduit of its own over a fresh fake, and a temporary folder with one photo
// and one PSD. Tests change the fake through mEnv, send requests, and call drain() when they want
// the work that follows a reply to happen.
class bridge_conduit : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    auto env = std::make_unique<FakeEnv>();
    // The raw pointer has to be taken before the move on the next line, after which env is empty.
    // The conduit owns the fake, so mEnv is good only as long as mConduit lives.
    mEnv = env.get();
    mConduit = std::make_unique<KLConduitMgr>(std::move(env));
    ASSERT_TRUE(mDir.isValid());
    mPhoto = file(QStringLiteral("IMG_1.jpg"));
    mPsd = file(QStringLiteral("layered.psd"));
  }
  // Every file holds the single byte x, whatever its name says. A file the conduit takes for an
  // image is thus taken by its name, not by its content.
  QString file(const QString& name) {
    const QString path = mDir.path() + QLatin1Char('/') + name;
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write("x");
    return path;
  }
  // Polls as a host does, and a poll has an effect: a finished session reports 4 or 5 once and 0
  // from then on. Tests that want the value without polling ask mConduit->status() instead. A
  // reply with no status gives -1, which no expected value equals.
  int status() {
    Request request("check_conduit_status");
    return send(*mConduit, request).value(QStringLiteral("conduit_status"), -1).toInt();
  }
  // The colon belongs to the reply's key; without it the lookup would find nothing and give an
  // empty text.
  QString loadStatus() {
    Request request("check_load_status");
    return send(*mConduit, request).value(QStringLiteral("LoadStatus:")).toString();
  }
  // Runs what the conduit queued behind its reply: warnings, the start of a batch or wizard, and
  // the end of a session. Checking before and after this call is how the tests prove the order.
  static void drain() { QCoreApplication::processEvents(); }

  QTemporaryDir mDir;
  QString mPhoto, mPsd;
  FakeEnv* mEnv = nullptr;
  // Declared after mDir and so destroyed before it: the folder is still there while the conduit
  // goes.
  std::unique_ptr<KLConduitMgr> mConduit;
};

TEST_F(bridge_conduit, OpenLayersStartAnswersTheLayerOperation) {
  const QStringList roundTrip{QStringLiteral("color_space"),      QStringLiteral("file_type"),
                              QStringLiteral("bit_depth"),        QStringLiteral("resolution"),
                              QStringLiteral("resolution_units"), QStringLiteral("stack_with_original"),
                              QStringLiteral("use_original_for_single_PSD")};
  struct Case {
    const char* name;
    bool busy;
    QString module;
    const char* asLayers;  // null: not given
    bool document;
    int merge;
    int operation;
    const char* warning;
    int result;  // 0: the answer of a request that was taken
  };
  const QString known = QStringLiteral("com.mavrelsoftware.test.module");
  // Rows with the same operation differ elsewhere. Busy and Cancel both answer 0, but only Busy
  // warns and withholds the round-trip options. In "layers, no document" the scripted merge answer
  // is 2 and yet 3 is expected, which shows that the answer counts only when a document is open.
  const Case cases[] = {
      {"busy", true, known, nullptr, false, 3, 0, "Plugin in use", 0},
      // Refused for its module whatever is up: the same answer as when nothing is.
      {"busy, unknown module", true, QStringLiteral("com.x.none"), nullptr, false, 3, 0, "Can not run plugin", 1005},
      {"unknown module", false, QStringLiteral("com.x.none"), nullptr, false, 3, 0, "Can not run plugin", 1005},
      {"no module", false, QString(), nullptr, false, 3, 0, "Can not run plugin", 1005},
      {"each its own document", false, known, nullptr, false, 3, 1, nullptr, 0},
      {"export always exists", false, q(kZRHBXPluginIDExport), nullptr, false, 3, 1, nullptr, 0},
      {"layers, no document", false, known, "1", false, 2, 3, nullptr, 0},
      {"Create", false, known, "1", true, 3, 3, nullptr, 0},
      {"Merge", false, known, "1", true, 2, 2, nullptr, 0},
      {"Cancel", false, known, "1", true, 0, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEnv->busy = c.busy;
    mEnv->document = c.document;
    mEnv->merge = c.merge;
    mEnv->warnings.clear();
    Request request("open_layers_start");
    // With an empty module the parameter is left out altogether, so that row tests a request that
    // never names one.
    if (!c.module.isEmpty()) request.add("hbx_plugin_ID", c.module);
    if (c.asLayers != nullptr) request.add("open_layers_as_layers", QString::fromLatin1(c.asLayers));
    int httpStatus = 0;
    const QVariantMap reply = send(*mConduit, request, &httpStatus);
    // The -1 tells a missing entry from a real 0: even a request refused for its module has to
    // carry layer_operation 0.
    EXPECT_EQ(c.operation, reply.value(QStringLiteral("layer_operation"), -1).toInt());
    EXPECT_EQ(c.result, reply.value(QStringLiteral("result"), 0).toInt());
    EXPECT_EQ(c.result != 0 ? 400 : 200, httpStatus);
    // A warning comes after the reply has left.
    EXPECT_TRUE(mEnv->warnings.isEmpty());
    // Also needed before the next row: a warning still waiting would be recorded there, or would
    // hold back that row's own.
    drain();
    EXPECT_EQ(c.warning ? QStringList{QString::fromLatin1(c.warning)} : QStringList(), mEnv->warnings);
    // The round-trip options go with every answer that lets the host go on.
    for (const QString& key : roundTrip) EXPECT_EQ(c.warning == nullptr, reply.contains(key)) << key.toStdString();
  }
}

TEST_F(bridge_conduit, UnknownCommandsAndMalformedNumbersAreLoggedAndAnsweredAsRefused) {
  // The code and what it means.
  const QVariantMap refused{{QStringLiteral("result"), 1005},
                            {QStringLiteral("reason"), QStringLiteral("A value the operation was given is not valid.")}};
  // Captures from here on, so the count below covers the unknown command alone; the malformed
  // numbers come after it is read.
  zrtest::LogCapture log;
  Request unknown("open_everything");
  int httpStatus = 0;
  // Comparing the whole map shows that the refusal carries the code and its reason and no other
  // text or number, such as a layer operation.
  EXPECT_EQ(refused, send(*mConduit, unknown, &httpStatus));
  EXPECT_EQ(400, httpStatus);
  EXPECT_EQ(1, log.count("KLConduitMgr::handleServerRequest() 1005"));
  // A number has to be the whole text. A lenient reader would take 1 out of "1x", "1.5" or " 1"
  // and open layers the host did not properly ask for.
  for (const char* value : {"1x", "1.5", " 1", ""}) {
    SCOPED_TRACE(value);
    Request request("open_layers_start");
    request.add("hbx_plugin_ID", QStringLiteral("com.mavrelsoftware.test.module")).add("open_layers_as_layers", QString::fromLatin1(value));
    EXPECT_EQ(refused, send(*mConduit, request, &httpStatus));
    EXPECT_EQ(400, httpStatus);
  }
}

TEST_F(bridge_conduit, RequestsForAnUnknownModuleAreRefusedAtOnceWithOneWarningAtATime) {
  // A host that keeps asking: every request is answered while the first warning waits.
  for (int i = 0; i < 50; ++i) {
    Request request("open_layers_start");
    request.add("hbx_plugin_ID", QStringLiteral("com.x.none"));
    int httpStatus = 0;
    EXPECT_EQ(1005, send(*mConduit, request, &httpStatus).value(QStringLiteral("result")).toInt());
    EXPECT_EQ(400, httpStatus);
  }
  drain();
  // One entry for 50 refusals: requests that arrive while a warning is pending add none.
  EXPECT_EQ(QStringList{QStringLiteral("Can not run plugin")}, mEnv->warnings);
  // Once it is closed, a later refusal warns again.
  Request later("open_layers_start");
  later.add("hbx_plugin_ID", QStringLiteral("com.x.none"));
  send(*mConduit, later);
  drain();
  // The list was not cleared, so 2 is the first warning plus exactly one new one.
  EXPECT_EQ(2, mEnv->warnings.size());
}

TEST_F(bridge_conduit, ExportBatchRunsToCompletedWhichIsReportedOnce) {
  Request open("open_layers");
  open.add("hbx_plugin_ID", q(kZRHBXPluginIDExport)).add("batch_mode", QStringLiteral("1")).add("path", mPhoto);
  send(*mConduit, open);
  // Processing is reported from the moment the request is accepted, before the batch has started,
  // so a host that polls at once does not take the session for idle.
  EXPECT_EQ(KLConduitMgr::kProcessing, mConduit->status());
  EXPECT_EQ(QStringLiteral("Loading"), loadStatus());
  EXPECT_FALSE(mEnv->batchDone) << "the batch starts after the reply has left";
  drain();
  ASSERT_TRUE(mEnv->batchDone);
  EXPECT_TRUE(mEnv->batchExport);
  EXPECT_EQ(QStringList{mPhoto}, mEnv->batchFiles);
  // Polling a running batch does not use the status up; only a final one is handed out once.
  EXPECT_EQ(3, status());
  // False means not cancelled, which turns the status into 4; true would give 5.
  mEnv->batchDone(false);
  EXPECT_EQ(QStringLiteral("Not loading"), loadStatus());
  EXPECT_EQ(4, status());
  // The poll before this one took the 4, so the conduit is idle again and can accept another
  // session.
  EXPECT_EQ(0, status());
  // The session end comes after the poll; no document and no module before: quit.
  drain();
  EXPECT_EQ(1, mEnv->quits);
}

TEST_F(bridge_conduit, BatchIntoAFolderAndBatchesThatCannotStartEndCancelled) {
  // Both rounds share one conduit. The first is polled back to 0 before the second hands over its
  // files; a session still open would make the conduit ignore the new one.
  for (bool starts : {true, false}) {
    SCOPED_TRACE(starts);
    mEnv->batchStarts = starts;
    mEnv->current = QStringLiteral("com.mavrelsoftware.browse");  // the user's module: no quit
    Request open("open_layers");
    open.add("hbx_plugin_ID", q(kZRHBXPluginIDExport)).add("batch_mode", QStringLiteral("1")).add("path", mPhoto);
    send(*mConduit, open);
    // With starts false the refusal happens in here, when the queued batch is tried. No callback
    // will ever come, so the conduit has to end the session itself.
    drain();
    if (starts) mEnv->batchDone(true);  // what the batch manager reports for a host run into a folder
    EXPECT_EQ(QStringLiteral("Not loading"), loadStatus());
    EXPECT_EQ(5, status());
    EXPECT_EQ(0, status());
    drain();
    EXPECT_EQ(0, mEnv->quits);
  }
}

TEST_F(bridge_conduit, BatchWithoutPathsEndsInsteadOfLoadingForEver) {
  Request open("open_layers");
  open.add("hbx_plugin_ID", q(kZRHBXPluginIDExport)).add("batch_mode", QStringLiteral("1"));
  // One path is relative and the other names a file that is not there. Both are dropped, which
  // leaves the batch with nothing to run on.
  open.add("path", QStringLiteral("relative.jpg")).add("path", mDir.path() + QStringLiteral("/missing.jpg"));
  send(*mConduit, open);
  drain();
  EXPECT_FALSE(mEnv->batchDone);
  EXPECT_EQ(QStringLiteral("Not loading"), loadStatus());
  // 5 and not 0: the host learns that its hand-over came to nothing instead of polling for a
  // result.
  EXPECT_EQ(5, status());
}

TEST_F(bridge_conduit, InteractiveOperationsReportWhatHappened) {
  struct Case {
    const char* name;
    int operation;
    QStringList files;
    std::function<bool(const QStringList&, int)> open;
    int status;
    int opens;
    bool switched;
  };
  auto yes = [](const QStringList&, int) { return true; };
  auto no = [](const QStringList&, int) { return false; };
  // Action 1 opens a document and action 2 adds to it, so this lets the first file open and then
  // fails the layers.
  auto onlyFirst = [](const QStringList&, int action) { return action == 1; };
  const QString second = file(QStringLiteral("b.jpg"));
  // Operation 3 with two files takes two opens: the first file with action 1, then action 2 for
  // the rest. If the first fails there is no second, hence one open in "first did not open" and
  // two in "layers not added". An operation outside 1 to 3 opens nothing and ends with 5.
  const Case cases[] = {
      {"each opened", 1, {mPhoto}, yes, 0, 1, true},
      {"each failed", 1, {mPhoto}, no, 5, 1, false},
      {"merge succeeded", 2, {mPhoto}, yes, 0, 1, true},
      {"merge failed", 2, {mPhoto}, no, 5, 1, false},
      {"new document of one", 3, {mPhoto}, yes, 0, 1, true},
      {"new document with layers", 3, {mPhoto, second}, yes, 0, 2, true},
      {"layers not added", 3, {mPhoto, second}, onlyFirst, 5, 2, false},
      {"first did not open", 3, {mPhoto, second}, no, 5, 1, false},
      {"unknown operation", 7, {mPhoto}, yes, 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEnv->open = c.open;
    mEnv->opens.clear();
    mEnv->switches.clear();
    Request open("open_layers");
    open.add("layer_operation", QString::number(c.operation));
    for (const QString& path : c.files) open.add("path", path);
    send(*mConduit, open);
    // No drain comes before this: without batch mode the files are opened while the request is
    // being handled, and the outcome stands when the reply is back.
    EXPECT_EQ(QStringLiteral("Not loading"), loadStatus());
    EXPECT_EQ(c.status, mConduit->status());
    // Has to be an ASSERT, since the checks below index into opens and into the row's files.
    ASSERT_EQ(static_cast<size_t>(c.opens), mEnv->opens.size());
    if (c.operation == 3 && c.opens == 2) {
      EXPECT_EQ(QStringList{c.files[0]}, mEnv->opens[0].files);
      EXPECT_EQ(1, mEnv->opens[0].action);
      EXPECT_EQ(2, mEnv->opens[1].action);
    }
    if (c.operation == 2 && c.opens == 1) {
      EXPECT_EQ(2, mEnv->opens[0].action);
    }
    // The layers module is brought up only after everything has opened; a half-finished operation
    // leaves the user where they were.
    EXPECT_EQ(c.switched ? QStringList{q(kZRHBXPluginIDKestinLayers)} : QStringList(), mEnv->switches);
  }
}

TEST_F(bridge_conduit, SmartPhotoQuestionOnlyForUnsmartPsdFiles) {
  struct Case {
    const char* name;
    QStringList files;
    bool psdSmart;
    int setting;
    int answer;
    bool always;
    int questions;
    int status;      // after the open
    int opens;
    bool smart;
    int settingAfter;
  };
  // The answer column matters only where questions is 1. "stored smart" scripts the answer 3 and
  // still opens as smart, because the setting decides. "damaged setting asks" keeps its 9, since
  // the answer was not to be remembered.
  const Case cases[] = {
      {"no PSD", {mPhoto}, false, 1, 2, false, 0, 0, 1, false, 1},
      {"PSD already smart", {mPhoto, mPsd}, true, 1, 2, false, 0, 0, 1, false, 1},
      {"stored smart", {mPsd}, false, 2, 3, false, 0, 0, 1, true, 2},
      {"stored normal", {mPsd}, false, 3, 2, false, 0, 0, 1, false, 3},
      {"damaged setting asks", {mPsd}, false, 9, 2, false, 1, 0, 1, true, 9},
      {"zero asks", {mPsd}, false, 0, 3, false, 1, 0, 1, false, 0},
      {"asked smart, kept", {mPsd}, false, 1, 2, true, 1, 0, 1, true, 2},
      {"asked normal", {mPsd}, false, 1, 3, false, 1, 0, 1, false, 1},
      {"cancelled", {mPsd}, false, 1, 0, true, 1, 5, 0, false, 1},
      {"box closed", {mPsd}, false, 1, 1, true, 1, 5, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEnv->smartFiles = c.psdSmart ? QStringList{mPsd} : QStringList();
    // Set anew for every row, because an answer given with "always" writes it: "asked smart, kept"
    // turns 1 into 2.
    mEnv->psdSetting = c.setting;
    mEnv->psdAnswer = c.answer;
    mEnv->psdAlways = c.always;
    mEnv->psdQuestions = 0;
    mEnv->opens.clear();
    Request open("open_layers");
    open.add("layer_operation", QStringLiteral("1"));
    for (const QString& path : c.files) open.add("path", path);
    send(*mConduit, open);
    EXPECT_EQ(c.questions, mEnv->psdQuestions);
    EXPECT_EQ(c.status, mConduit->status());
    ASSERT_EQ(static_cast<size_t>(c.opens), mEnv->opens.size());
    if (c.opens > 0) {
      EXPECT_EQ(c.smart, mEnv->opens[0].smart);
    }
    // Only an answer that opens the file is stored. "cancelled" and "box closed" both come with
    // always set and must leave the 1 alone, or a later PSD would be settled by a choice nobody
    // made.
    EXPECT_EQ(c.settingAfter, mEnv->psdSetting);
  }
}

TEST_F(bridge_conduit, OneByOneRunThroughTheWizard) {
  // The develop module becomes a personality of the editing module.
  mEnv->loaded.append(q(kZRHBXPluginIDDevelop));
  // Being listed here is what makes the PSD question come up for this module; further down a
  // module that is only loaded is never asked about.
  mEnv->smartEditors.append(q(kZRHBXPluginIDDevelop));
  mEnv->psdAnswer = 2;
  Request open("open_layers");
  open.add("hbx_plugin_ID", q(kZRHBXPluginIDDevelop)).add("batch_mode", QStringLiteral("1")).add("path", mPsd);
  open.add("host", QStringLiteral("LightRoom"));
  send(*mConduit, open);
  // The host's name becomes a number: "LightRoom" gives 2 here, and "aperture" gives 3 in the
  // browse test.
  EXPECT_EQ(2, mConduit->hostKind());
  // The question is settled while the request is handled, whereas the wizard waits for the event
  // loop. Its callback is therefore still empty two lines below.
  EXPECT_EQ(1, mEnv->psdQuestions);
  EXPECT_EQ(3, mConduit->status());
  EXPECT_FALSE(mEnv->wizardDone);
  drain();
  ASSERT_TRUE(mEnv->wizardDone);
  // The request named the develop module, but the wizard is given the process module, with develop
  // as the personality to show in it.
  EXPECT_EQ(q(kZRHBXPluginIDProcess), mEnv->wizardModule);
  EXPECT_EQ(q(kZRHBXPluginIDDevelop), mEnv->wizardPersonality);
  EXPECT_TRUE(mEnv->wizardSmart);
  // A second hand-over while the first runs changes nothing.
  Request again("open_layers");
  again.add("hbx_plugin_ID", q(kZRHBXPluginIDExport)).add("batch_mode", QStringLiteral("1")).add("path", mPhoto);
  // The status is still 3, so the files and module of the running session have to survive. Taking
  // over the new ones would change the batch under the wizard.
  send(*mConduit, again);
  EXPECT_EQ(QStringList{mPsd}, mConduit->files());
  EXPECT_EQ(q(kZRHBXPluginIDProcess), mConduit->moduleID());
  mEnv->wizardDone();
  EXPECT_EQ(4, status());

  // A module that does not edit smart photos never asks.
  mEnv->loaded.append(QStringLiteral("com.x.plain"));
  mEnv->psdQuestions = 0;
  Request plain("open_layers");
  plain.add("hbx_plugin_ID", QStringLiteral("com.x.plain")).add("batch_mode", QStringLiteral("1")).add("path", mPsd);
  send(*mConduit, plain);
  EXPECT_EQ(0, mEnv->psdQuestions);
  drain();
  // The first run left this true, so false also shows that the wizard was started again for the
  // second module.
  EXPECT_FALSE(mEnv->wizardSmart);
  // Cancel in the question ends the session.
  mEnv->wizardDone();
  // Takes the final status of the run just ended, so that the next hand-over finds the conduit
  // idle.
  status();
  mEnv->psdSetting = 1;
  mEnv->psdAnswer = 0;
  Request cancelled("open_layers");
  cancelled.add("hbx_plugin_ID", q(kZRHBXPluginIDDevelop)).add("batch_mode", QStringLiteral("1")).add("path", mPsd);
  send(*mConduit, cancelled);
  // Needs no drain: cancelling the question ends the session within the request, before any wizard
  // is queued.
  EXPECT_EQ(QStringLiteral("Not loading"), loadStatus());
  EXPECT_EQ(5, status());
}

TEST_F(bridge_conduit, PresetsOfABatch) {
  // Loaded like any other module. It is the preset that sends these requests through runBatch; the
  // same kind of request without one goes to the wizard in the test above.
  mEnv->loaded.append(QStringLiteral("com.x.batch"));
  const QByteArray archive = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integer>1</integer></dict></plist>";
  struct Case {
    const char* name;
    QString category, presetName, dynamic;
    bool batch;
    int type;
  };
  // Every row sends preset_type 4. A named preset takes that type, while one sent along as an
  // archive gets -1 regardless. Text that does not parse as an archive gives no preset and no
  // batch, and the session ends with 5.
  const Case cases[] = {
      {"named", QStringLiteral("Looks"), QStringLiteral("Warm"), QString(), true, 4},
      {"dynamic", QString(), QString(), QString::fromUtf8(archive), true, -1},
      {"not an archive", QString(), QString(), QStringLiteral("<not a plist"), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that the assertion after the drain cannot be met by the callback of the row
    // before.
    mEnv->batchDone = nullptr;
    Request open("open_layers");
    open.add("hbx_plugin_ID", QStringLiteral("com.x.batch")).add("batch_mode", QStringLiteral("1")).add("path", mPhoto);
    open.add("preset_type", QStringLiteral("4"));
    if (!c.category.isEmpty()) open.add("preset_category", c.category).add("preset_name", c.presetName);
    if (!c.dynamic.isEmpty()) open.add("dynamic_preset", c.dynamic);
    send(*mConduit, open);
    ASSERT_EQ(c.batch, mConduit->preset() != nullptr);
    if (c.batch) {
      EXPECT_EQ(c.type, mConduit->preset()->type());
      if (c.type == -1) {
        // The preset has to keep the archive at its full length, with nothing trimmed or written
        // anew.
        EXPECT_EQ(archive.size(), CFDataGetLength(mConduit->preset()->info()));
      }
      drain();
      ASSERT_TRUE(mEnv->batchDone);
      mEnv->batchDone(false);
      // The preset lives as long as its batch. The conduit lets go of it when the batch reports
      // its end, so the pointer must not be kept beyond that.
      EXPECT_EQ(nullptr, mConduit->preset());
    } else {
      EXPECT_EQ(5, mConduit->status());
    }
    // Uses up this row's 4 or 5. Left in place, it would also spoil the check for 0 after the
    // oversized preset below.
    status();
  }
  // An oversized dynamic preset is refused before anything starts.
  Request huge("open_layers");
  huge.add("hbx_plugin_ID", QStringLiteral("com.x.batch")).add("batch_mode", QStringLiteral("1")).add("path", mPhoto);
  // Each letter is one byte in UTF-8, so this is exactly one byte over the limit.
  huge.add("dynamic_preset", QString(KLConduitMgr::kMaxPresetBytes + 1, QLatin1Char('a')));
  send(*mConduit, huge);
  // 0 and not 5: a request refused for its size never opens a session, unlike the unreadable
  // archive above, which opens one and then cancels it.
  EXPECT_EQ(0, mConduit->status());
  EXPECT_FALSE(mConduit->loading());
}

TEST_F(bridge_conduit, CancelStopsTheSessionOnlyWhenThereIsOne) {
  Request cancel("cancel");
  // With no session there is nothing to stop, and a stray cancel must not close the module the
  // user is working in.
  send(*mConduit, cancel);
  EXPECT_EQ(0, mEnv->cancels);
  EXPECT_EQ(0, mEnv->exportCancels);

  // During an export: the batch manager's outside cancel, then the session end.
  mEnv->current = QStringLiteral("com.mavrelsoftware.browse");
  Request open("open_layers");
  open.add("hbx_plugin_ID", q(kZRHBXPluginIDExport)).add("batch_mode", QStringLiteral("1")).add("path", mPhoto);
  send(*mConduit, open);
  drain();
  send(*mConduit, cancel);
  // An export is stopped through the batch manager only. The module in front is the user's browse
  // module and stays untouched.
  EXPECT_EQ(1, mEnv->exportCancels);
  EXPECT_EQ(0, mEnv->cancels);
  // Asking for the cancel does not end the session. The batch reports its end through the
  // callback, and that report makes the status 5.
  mEnv->batchDone(true);
  EXPECT_EQ(5, status());

  // During a one-by-one run: the module is left with cancel.
  Request wizard("open_layers");
  wizard.add("hbx_plugin_ID", QStringLiteral("com.mavrelsoftware.test.module")).add("batch_mode", QStringLiteral("1")).add("path", mPhoto);
  send(*mConduit, wizard);
  drain();
  send(*mConduit, cancel);
  EXPECT_EQ(1, mEnv->cancels);
  mEnv->wizardDone();
  // The wizard's callback carries no outcome, so a cancelled one-by-one run ends as 4, where a
  // cancelled batch ends as 5.
  EXPECT_EQ(4, status());
}

TEST_F(bridge_conduit, StatusNeedsTheCatalogue) {
  mEnv->available = false;
  zrtest::LogCapture log;
  Request request("check_conduit_status");
  int httpStatus = 0;
  // Without a catalogue the poll itself fails, with a 500 and no conduit_status, so a host cannot
  // mistake the reply for an idle conduit.
  EXPECT_EQ((QVariantMap{{QStringLiteral("result"), 1063}, {QStringLiteral("reason"), QStringLiteral("The catalog is not available.")}}),
            send(*mConduit, request, &httpStatus));
  EXPECT_EQ(500, httpStatus);
  EXPECT_EQ(1, log.count("KLConduitMgr::handleServerRequest() 1063"));
  // A catalogue that is not ready yet reports once, then idle.
  mEnv->available = true;
  mEnv->ready = false;
  Request open("open_layers");
  open.add("hbx_plugin_ID", q(kZRHBXPluginIDExport)).add("batch_mode", QStringLiteral("1")).add("path", mPhoto);
  send(*mConduit, open);
  EXPECT_EQ(3, status());
  // Idle is reported although the batch has not even started: while the catalogue is not ready,
  // one poll is all the host gets out of the session.
  EXPECT_EQ(0, status());
  drain();
  // The callback exists only since the drain above; calling an empty std::function would throw.
  mEnv->batchDone(false);
}

TEST_F(bridge_conduit, OpenAsBrowseAndOpenBrowse) {
  mEnv->current = QStringLiteral("com.mavrelsoftware.test.module");
  Request browse("open_layers_as_browse");
  browse.add("hbx_plugin_ID", QStringLiteral("com.mavrelsoftware.test.module"));
  const QVariantMap reply = send(*mConduit, browse);
  // Operation 0 tells the host that no layers will follow, yet the round-trip options come along,
  // as they do for a request that goes ahead.
  EXPECT_EQ(0, reply.value(QStringLiteral("layer_operation"), -1).toInt());
  EXPECT_TRUE(reply.contains(QStringLiteral("color_space")));
  // The switch happens while the request is handled; no drain has run yet.
  EXPECT_EQ(QStringList{q(kZRHBXPluginIDBrowse)}, mEnv->switches);

  const QString folder = mDir.path() + QStringLiteral("/folder");
  QDir().mkpath(folder);
  Request folders("open_browse");
  folders.add("folder", folder).add("host", QStringLiteral("aperture"));
  int httpStatus = 0;
  // Success has no content at all, so the HTTP status is the only sign of it.
  EXPECT_TRUE(send(*mConduit, folders, &httpStatus).isEmpty());
  EXPECT_EQ(200, httpStatus);
  EXPECT_EQ(QStringList{folder}, mEnv->folders);
  EXPECT_EQ(3, mConduit->hostKind());
  // Warnings are queued behind the reply, so an empty list would prove nothing before this.
  drain();
  EXPECT_TRUE(mEnv->warnings.isEmpty());

  // What cannot be catalogued is answered as refused with its reasons at once: a path that
  // is none here, and what the browse module refuses (absolute paths go to it whatever is
  // there, for it to tell why). The user is told after the answer, once per title.
  mEnv->folderRefusals = {{QStringLiteral("Cannot Index Folder"), QStringLiteral("proc is not on a supported volume.")},
                          {QStringLiteral("Cannot Index Folder"), QStringLiteral("gone does not exist.")}};
  Request refused("open_browse");
  // Three kinds of bad entry: a relative path, which the conduit turns down itself, then a plain
  // file and a system folder, which are both absolute and go on to the browse module.
  refused.add("folder", QStringLiteral("relative")).add("folder", mPhoto).add("folder", QStringLiteral("/proc"));
  const QVariantMap answer = send(*mConduit, refused, &httpStatus);
  EXPECT_EQ(400, httpStatus);
  EXPECT_EQ(1005, answer.value(QStringLiteral("result")).toInt());
  const QString reason = answer.value(QStringLiteral("reason")).toString();
  EXPECT_TRUE(reason.contains(QStringLiteral("relative cannot be added"))) << reason.toStdString();
  EXPECT_TRUE(reason.contains(QStringLiteral("not on a supported volume"))) << reason.toStdString();
  EXPECT_TRUE(reason.contains(QStringLiteral("gone does not exist"))) << reason.toStdString();
  // The relative path is missing here and the other two keep their order. One bad entry does not
  // hold back the rest.
  EXPECT_EQ((QStringList{mPhoto, QStringLiteral("/proc")}), mEnv->folders);
  EXPECT_TRUE(mEnv->warnings.isEmpty());
  drain();
  // Three reasons share one title, so they make up one box with a line for each.
  ASSERT_EQ(QStringList{QStringLiteral("Cannot Index Folder")}, mEnv->warnings);
  for (const char* line : {"relative cannot be added", "not on a supported volume", "gone does not exist"})
    EXPECT_TRUE(mEnv->warningTexts.first().contains(QString::fromLatin1(line))) << line;

  // Many refusals: the answer and the box hold as many lines as a box shows, and say how
  // many more there were.
  mEnv->warnings.clear();
  mEnv->warningTexts.clear();
  mEnv->folderRefusals.clear();
  // The fake returns all 300 for the single folder sent below, which is enough to overrun the
  // limit on lines.
  for (int i = 0; i < 300; ++i)
    mEnv->folderRefusals.append({QStringLiteral("Cannot Index Folder"), QStringLiteral("folder %1 refused").arg(i)});
  Request many("open_browse");
  many.add("folder", QStringLiteral("/proc"));
  const QString manyReasons = send(*mConduit, many, &httpStatus).value(QStringLiteral("reason")).toString();
  EXPECT_EQ(400, httpStatus);
  // 300 refusals give 10 lines of reasons and one closing line, 11 in all: 300 - 10 = 290, the
  // number that line names.
  EXPECT_EQ(KLConduitMgr::kWarningLines + 1, manyReasons.split(QLatin1Char('\n')).size()) << manyReasons.toStdString();
  EXPECT_TRUE(manyReasons.endsWith(QStringLiteral("And 290 more."))) << manyReasons.toStdString();
  drain();
  ASSERT_EQ(1, mEnv->warningTexts.size());
  EXPECT_EQ(KLConduitMgr::kWarningLines + 1, mEnv->warningTexts.first().split(QLatin1Char('\n')).size());
}

// ---- Album names -------------------------------------------------------------------------------

TEST(bridge_album_names, Successors) {
  // Digits after the last underscore are counted up, so Trip_12 gives Trip_13. A last part that is
  // no number is replaced by 1: A_1_B gives A_1. So is one that cannot be counted up in 64 signed
  // bits, which is why Trip_9223372036854775807 falls back to Trip_1. With no underscore, or
  // nothing after it, _1 is appended.
  const std::pair<const char*, const char*> cases[] = {
      {"Trip", "Trip_1"},
      {"Trip_1", "Trip_2"},
      {"Trip_12", "Trip_13"},
      {"A_1_B", "A_1"},
      {"Trip_99999999999999999999", "Trip_1"},
      {"Trip_9223372036854775806", "Trip_9223372036854775807"},
      {"Trip_9223372036854775807", "Trip_1"},
      {"_5", "_6"},
      {"Trip_", "Trip__1"},
      {"", "_1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QString::fromLatin1(c.second), KLConduitMgr::nextAlbumName(QString::fromLatin1(c.first))) << c.first;
}

TEST_F(bridge_conduit, SendCollectionTakesTheFirstFreeNameOfFive) {
  // The relative path is there to be dropped: the album made below holds the one absolute photo.
  const QByteArray body = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>photos</key><array><string>" +
                          mPhoto.toUtf8() + "</string><string>relative.jpg</string></array></dict></plist>";
  // Trip and Trip_1 are taken, so the third try, Trip_2, is the first free name.
  mEnv->takenNames = QStringList{QStringLiteral("Trip"), QStringLiteral("Trip_1")};
  {
    // Lives in its own block so that it has ended before the second capture begins; that one must
    // count no "Album Created".
    zrtest::LogCapture made;
    Request first("send_collection");
    first.add("collectionName", QStringLiteral("Trip")).body(body);
    send(*mConduit, first);
    ASSERT_EQ(1u, mEnv->albums.count(QStringLiteral("Trip_2")));
    EXPECT_EQ(QStringList{mPhoto}, mEnv->albums[QStringLiteral("Trip_2")]);
    EXPECT_EQ(1, made.count("Album Created"));
  }

  // Five names taken: no album, and a failure the host hears of.
  mEnv->albums.clear();
  // The name asked for and four successors make five tries. T_5 would be free, but it is not
  // tried.
  mEnv->takenNames = QStringList{QStringLiteral("T"), QStringLiteral("T_1"), QStringLiteral("T_2"), QStringLiteral("T_3"),
                                 QStringLiteral("T_4")};
  zrtest::LogCapture log;
  Request taken("send_collection");
  taken.add("collectionName", QStringLiteral("T")).body(body);
  int httpStatus = 0;
  EXPECT_EQ(1025, send(*mConduit, taken, &httpStatus).value(QStringLiteral("result")).toInt());
  // 500 rather than 400: the request was well formed, and it was the conduit that found no name to
  // use.
  EXPECT_EQ(500, httpStatus);
  EXPECT_TRUE(mEnv->albums.empty());
  EXPECT_EQ(1, log.count("KLConduitMgr::handleServerRequest() 1025"));
  // The log does not say an album was made that was not.
  EXPECT_EQ(0, log.count("Album Created"));
}

TEST_F(bridge_conduit, SendCollectionRefusesWhatIsNoAlbumName) {
  const QByteArray body = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>photos</key><array><string>" +
                          mPhoto.toUtf8() + "</string></array></dict></plist>";
  // Exactly as long as the dialog permits. It serves as the base of the too-long row, as the taken
  // name, and at the end as a name that has to be accepted.
  const QString longest(BRAlbumNameDialog::kMaxNameLength, QLatin1Char('a'));
  struct Case {
    const char* name;
    QString album;
    QStringList taken;
  };
  // Most rows are refused for the name itself. The row with a taken name starts from a valid one:
  // its successor would be longest with _1 added, two characters over the limit, so it is refused
  // as invalid and not as out of names.
  const Case cases[] = {
      {"a path", QStringLiteral("/etc/passwd"), {}},
      {"a name with a folder", QStringLiteral("Trips/2016"), {}},
      {"empty", QString(), {}},
      {"the folder itself", QStringLiteral("."), {}},
      {"the folder above", QStringLiteral(".."), {}},
      {"too long", longest + QLatin1Char('a'), {}},
      {"a taken name whose successor grows too long", longest, {longest}},
      // A name the album row would show on two lines, or with what cannot be typed.
      {"a line feed", QStringLiteral("a\nb"), {}},
      {"a carriage return", QStringLiteral("a\rb"), {}},
      {"a tab", QStringLiteral("a\tb"), {}},
      {"an escape", QStringLiteral("a\x1b[2Jb"), {}},
      {"a line separator", QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b"), {}},
      {"a paragraph separator", QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b"), {}},
      {"a delete", QStringLiteral("a\x7f"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEnv->takenNames = c.taken;
    mEnv->discovered.clear();
    zrtest::LogCapture log;
    Request request("send_collection");
    request.add("collectionName", c.album).body(body);
    int httpStatus = 0;
    EXPECT_EQ(1005, send(*mConduit, request, &httpStatus).value(QStringLiteral("result")).toInt());
    EXPECT_EQ(400, httpStatus);
    EXPECT_TRUE(mEnv->albums.empty());
    EXPECT_EQ(0, log.count("Album Created")) << "a refused name made no album";
    // The row with a taken name is left out, because its first name passes the check and the
    // refusal comes only with the successor.
    if (c.taken.isEmpty()) {
      EXPECT_TRUE(mEnv->discovered.isEmpty()) << "refused before the catalogue is asked";
    }
  }
  // The longest name that is free is an album name.
  mEnv->takenNames.clear();
  Request request("send_collection");
  request.add("collectionName", longest).body(body);
  int httpStatus = 0;
  EXPECT_TRUE(send(*mConduit, request, &httpStatus).isEmpty());
  EXPECT_EQ(200, httpStatus);
  // The limit includes its own value: a name of kMaxNameLength characters makes an album, one more
  // is refused above.
  EXPECT_EQ(1u, mEnv->albums.count(longest));
}

// ---- send_meta -----------------------------------------------------------------------------------

TEST_F(bridge_conduit, SendMetaWritesTheSidecarBesideARealImageOnly) {
  const QByteArray body =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>xmp</key><dict><key>dc:title</key>"
      "<string>Harbour</string></dict><key>iptc</key><dict><key>City</key><string>Oslo</string></dict></dict></plist>";
  // Two dots and an extension in capitals. Only what follows the last dot is replaced, so a.b.JPG
  // gets a.b.cvx and not a.cvx, and the case of the extension does not matter.
  const QString dotted = file(QStringLiteral("a.b.JPG"));
  // Holds the same byte as the photos, so only its name can be the reason for the refusal.
  const QString text = file(QStringLiteral("notes.txt"));
  const QString link = mDir.path() + QStringLiteral("/link.jpg");
  QFile::link(mPhoto, link);
  const QString linked = file(QStringLiteral("linked.jpg"));
  const QString elsewhere = mDir.path() + QStringLiteral("/elsewhere.txt");
  // The sidecar's name is taken by a link whose target does not exist. A write that followed the
  // link would create elsewhere.txt, and that is what the loop looks for.
  QFile::link(elsewhere, mDir.path() + QStringLiteral("/linked.cvx"));
  const QString folderPhoto = mDir.path() + QStringLiteral("/folder.jpg");
  // A folder with an image's name, which a check of the extension alone would let through.
  QDir().mkpath(folderPhoto);

  struct Case {
    const char* name;
    QString path;
    QString sidecar;  // empty: nothing is written
  };
  const Case cases[] = {
      {"last dot", dotted, mDir.path() + QStringLiteral("/a.b.cvx")},
      {"relative", QStringLiteral("IMG_1.jpg"), QString()},
      {"link to an image", link, QString()},
      {"folder", folderPhoto, QString()},
      {"not an image", text, QString()},
      {"linked sidecar", linked, QString()},
      {"missing", mDir.path() + QStringLiteral("/missing.jpg"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEnv->updated.clear();
    // QDir::System brings in links that lead nowhere, so linked.cvx is on the list and its removal
    // or replacement would show up as well.
    const QStringList before = QDir(mDir.path()).entryList(QDir::Files | QDir::System);
    Request request("send_meta");
    request.add("path", c.path).body(body);
    send(*mConduit, request);
    if (c.sidecar.isEmpty()) {
      EXPECT_EQ(before, QDir(mDir.path()).entryList(QDir::Files | QDir::System));
      EXPECT_FALSE(QFileInfo::exists(elsewhere)) << "a linked sidecar is never followed";
      EXPECT_TRUE(mEnv->updated.isEmpty());
    } else {
      QFile sidecar(c.sidecar);
      ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly));
      const QByteArray xmp = sidecar.readAll();
      EXPECT_TRUE(xmp.contains("Harbour")) << xmp.left(400).constData();
      // The catalogue is given the photo's path, not the sidecar's, and only once the sidecar has
      // been written.
      EXPECT_EQ(QStringList{c.path}, mEnv->updated);
    }
  }
  // A catalogue that is not ready keeps the sidecar and updates nothing.
  mEnv->ready = false;
  mEnv->updated.clear();
  Request request("send_meta");
  request.add("path", mPhoto).body(body);
  send(*mConduit, request);
  // No row above left an IMG_1.cvx behind, so this file comes from the request just sent.
  EXPECT_TRUE(QFileInfo::exists(mDir.path() + QStringLiteral("/IMG_1.cvx")));
  EXPECT_TRUE(mEnv->updated.isEmpty());
}

TEST_F(bridge_conduit, SendMetaReportsAPhotoTheCatalogueNeverFound) {
  const QByteArray body = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>xmp</key><dict><key>dc:title</key>"
                          "<string>x</string></dict></dict></plist>";
  // The sidecar can be written here; the failure comes from the catalogue update after it, and it
  // must reach the host as an error rather than be swallowed.
  mEnv->updateResult = kZRNotFoundErr;
  zrtest::LogCapture log;
  Request request("send_meta");
  request.add("path", mPhoto).body(body);
  int httpStatus = 0;
  EXPECT_EQ(1016, send(*mConduit, request, &httpStatus).value(QStringLiteral("result")).toInt());
  EXPECT_EQ(500, httpStatus);
  EXPECT_EQ(1, log.count("KLConduitMgr::handleServerRequest() 1016"));
}

TEST_F(bridge_conduit, SendMetaOnAFullDiskIsAnsweredAsAFailureAndKeepsTheSidecar) {
  // The title alone is 4000 bytes, so whatever form the sidecar takes it cannot stay within the
  // 1000 bytes allowed below.
  const QByteArray body = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>xmp</key><dict><key>dc:title</key>"
                          "<string>" + QByteArray(4000, 'x') + "</string></dict></dict></plist>";
  const QString sidecar = mDir.path() + QStringLiteral("/IMG_1.cvx");
  const std::string original = "an earlier sidecar";
  // Written before the limit applies, so that there is an earlier sidecar to lose.
  ASSERT_TRUE(zrtest::PutFileBytes(sidecar.toStdString(), original));
  QVariantMap reply;
  int httpStatus = 0;
  {
    // No file may grow past 1000 bytes: the sidecar's write fails as on a full disk.
    zrtest::ScopedFileSizeLimit full(1000);
    // Without the limit in force the write would succeed and the test would say nothing about a
    // full disk.
    ASSERT_TRUE(full.Active());
    Request request("send_meta");
    request.add("path", mPhoto).body(body);
    reply = send(*mConduit, request, &httpStatus);
  }
  EXPECT_EQ(500, httpStatus);
  // The file grew past what the device takes: the platform's number, and its words beside it.
  EXPECT_EQ(EFBIG, reply.value(QStringLiteral("result"), 0).toInt());
  EXPECT_EQ(QString::fromLocal8Bit(std::strerror(EFBIG)) + QLatin1Char('.'), reply.value(QStringLiteral("reason")).toString());
  // The old bytes have to be there in full. Opening the sidecar for writing in place would have
  // emptied it before the failure showed.
  EXPECT_EQ(original, zrtest::FileBytes(sidecar.toStdString()));
  // The catalogue is not told, since the sidecar it would read was never renewed.
  EXPECT_TRUE(mEnv->updated.isEmpty());
}

}  // namespace
