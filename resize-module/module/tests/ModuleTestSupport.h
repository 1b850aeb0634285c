// Shared by the resize module's tests: the application object, a log capture, a crop tool
// and tool manager that record what the module asks of them, and a visit fixture (a host,
// a two-layer document, the plug-in object, a settings store) that enters the module.
#pragma once

#include "KRPlugin.h"

#include <TestKit/FakeDoc.h>
#include <TestKit/FakeHost.h>

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXSettings.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>

#include <ZRWidgets/MavrelCropOptionsBar.h>

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace krtest {

// The application object is made on the first call and never deleted, so it outlives each fixture.
// QApplication keeps referring to argc and argv for its whole life, which is why they are static
// too.
inline QApplication* App() {
  static int argc = 1;
  static char name[] = "resize_module_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* const sApp = new QApplication(argc, argv);
  return sApp;
}

// Every line the core log hands out while it exists.
class LogCapture {
 public:
  // The callback is a lambda without captures, so it gets back to this object through the refcon
  // passed as the last argument. The logger joins the log last, once its callback is set.
  LogCapture() {
    static const ZRLoggerProcs procs = {
        [](void* refcon, CFStringRef line) { static_cast<LogCapture*>(refcon)->add(line); }, nullptr, nullptr};
    mLogger = ZRLoggerCreate();
    ZRLoggerSetProcs(mLogger, &procs, this);
    ZRLogAddLogger(mLogger);
  }
  // The logger leaves the log before it is released. Both happen in the destructor body, while
  // mLock and mLines, which the callback uses, still exist.
  ~LogCapture() {
    ZRLogRemoveLogger(mLogger);
    ZRLoggerRelease(mLogger);
  }
  // Counts lines, not occurrences: a line that holds the text twice adds 1.
  int count(const std::string& part) {
    std::lock_guard<std::mutex> guard(mLock);
    int n = 0;
    for (const std::string& line : mLines) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

 private:
  void add(CFStringRef line) {
    char buffer[4096];
    // The conversion fails for a line that does not fit in 4096 bytes with its terminator. Such a
    // line is kept as an empty one, so its text cannot be found by count(). The lock is taken
    // after the conversion and covers just the append.
    if (!CFStringGetCString(line, buffer, sizeof buffer, kCFStringEncodingUTF8)) buffer[0] = '\0';
    std::lock_guard<std::mutex> guard(mLock);
    mLines.push_back(buffer);
  }

  __ZRLogger* mLogger = nullptr;
  std::mutex mLock;  // guards mLines: the log may call from any thread
  std::vector<std::string> mLines;
};

// The crop bar: its own rotate slots count the turns that reach it.
class FakeCropBar : public MavrelCropOptionsBar {
  Q_OBJECT

 public:
  FakeCropBar() {
    connect(this, &MavrelCropOptionsBar::rotateDocumentCWClickedSignal, this, &FakeCropBar::onRotateDocumentCWClickedSlot);
    connect(this, &MavrelCropOptionsBar::rotateDocumentCCWClickedSignal, this, &FakeCropBar::onRotateDocumentCCWClickedSlot);
  }
  // Both directions add to it: one turn clockwise and one back read 2, not 0.
  int ownTurns = 0;

 private slots:
  void onRotateDocumentCWClickedSlot() { ++ownTurns; }
  void onRotateDocumentCCWClickedSlot() { ++ownTurns; }
};

// The host's crop tool as far as the module uses it: it keeps what it is told and signals
// its apply and reset buttons.
class FakeCropTool : public HBXCropToolCtrlr {
  Q_OBJECT

 public:
  // Four calls are written here, in the order they come: SyncDocument, SetCropScene,
  // SetDocumentOrientation and ResetState. The other setters store their value or ignore it
  // without a trace here.
  QStringList calls;
  // Starts as an empty rectangle at scale 1. A test that needs a crop assigns it directly, which
  // adds nothing to calls.
  ZRPreviewScene scene{ZRRectF{0, 0, 0, 0}, 1.0f, 1.0f};
  ZROrientation orientation{0, 0, 1.0f, 1.0f, 0, 0, 0};
  bool modified = false;
  int angle = 0;
  QString presetName = QStringLiteral("Freeform");
  int presetIndex = 0;
  int dimensionUnits = 100;
  int resolution = 300;
  int resolutionUnits = 1;
  float width = 0;  // the crop's size in pixels
  float height = 0;
  // A widget held by value, so the application object must exist before a FakeCropTool is
  // constructed.
  FakeCropBar bar;

  void clickApply() { emit applyCropSignal(); }
  void clickReset() { emit resetCropSignal(); }
  HBXUndoStack* undoStack() const { return UndoStack(); }

  MavrelCropOptionsBar* ToolOptionBar() override { return &bar; }
  void InitializeAttributes(HBXCropType, ZRPreviewScene, ZROrientation) override {}
  void SyncDocument() override { calls << QStringLiteral("SyncDocument"); }
  bool IsModified() override { return modified; }
  HBXCropType CropType() override { return 0; }
  ZRPreviewScene GetCropScene() override { return scene; }
  void SetCropScene(ZRPreviewScene value) override {
    scene = value;
    calls << QStringLiteral("SetCropScene");
  }
  void SetCropLock(bool) override {}
  bool IsCropLocked() override { return false; }
  ZROrientation GetCropOrientation() override { return orientation; }
  void SetCropOrientation(ZROrientation value) override { orientation = value; }
  void SetGripperCursor(ZRCropOverlayGripper) override {}
  // The document and the crop share one orientation here: after SetDocumentOrientation,
  // GetCropOrientation returns the same new value.
  ZROrientation GetDocumentOrientation() override { return orientation; }
  void SetDocumentOrientation(ZROrientation value) override {
    orientation = value;
    calls << QStringLiteral("SetDocumentOrientation");
  }
  int GetGlobalDocumentAngle() override { return 0; }
  void SetGlobalDocumentAngle(int) override {}
  // Answers with the crop's scene. SetDocumentScene drops its argument, so what is set there is
  // not read back here.
  ZRPreviewScene GetDocumentScene() override { return scene; }
  void SetDocumentScene(ZRPreviewScene) override {}
  void SetAspectRatio(int, int) override {}
  // The parameters hide the members width and height, so the stored crop size is left alone.
  void GetAspectRatio(int* width, int* height) override { *width = *height = 0; }
  void SetDisplayDetailedGrid(bool) override {}
  bool GetDisplayingDetailedGrid() override { return false; }
  void SetDisplayStraightenTool(bool) override {}
  bool GetDisplayStraightenTool() override { return false; }
  void FlipWidthHeight() override {}
  void ApplyCrop() override {}
  void ShowEvent() override {}
  void SetSavedUserPreset() override {}
  void SetPreset(const QString& category, int index) override {
    presetName = category;
    presetIndex = index;
  }
  void GetPreset(QString& category, int& index) override {
    category = presetName;
    index = presetIndex;
  }
  void SetWidth(float value) override { width = value; }
  float GetWidth() override { return width; }
  void SetHeight(float value) override { height = value; }
  float GetHeight() override { return height; }
  void ToggleWidthHeight() override {}
  void SetDimensionUnits(int units) override { dimensionUnits = units; }
  int GetDimensionUnits() override { return dimensionUnits; }
  void ToggleLockCrop() override {}
  void SetResolution(int value) override { resolution = value; }
  int GetResolution() override { return resolution; }
  void SetResolutionUnits(int units) override { resolutionUnits = units; }
  int GetResolutionUnits() override { return resolutionUnits; }
  void SetLevelState(bool) override {}
  void AngleChanging(int) override {}
  void SetAngle(int value) override { angle = value; }
  int GetAngle() override { return angle; }
  void RotateDocument(int) override {}
  void Reset() override {}
  void Apply() override {}
  void ResetState() override { calls << QStringLiteral("ResetState"); }
  // The member string is what Qt's SLOT() macro makes. A string-based connect is checked at run
  // time: a receiver without such a slot gives a false connection, reported as 1003, and success
  // gives 0.
  int ConnectApplyCropSignalToReceiver(QObject* receiver, const char* member) override {
    return connect(this, SIGNAL(applyCropSignal()), receiver, member) ? 0 : 1003;
  }
  int ConnectResetCropSignalToReceiver(QObject* receiver, const char* member) override {
    return connect(this, SIGNAL(resetCropSignal()), receiver, member) ? 0 : 1003;
  }
  int ConnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) override {
    return connect(this, SIGNAL(cropChangedSignal()), receiver, member) ? 0 : 1003;
  }
  // Qt's disconnect returns false when there was nothing to break, so a second call with the same
  // receiver and slot gives 1003 where the first gave 0.
  int DisconnectApplyCropSignalToReceiver(QObject* receiver, const char* member) override {
    return disconnect(this, SIGNAL(applyCropSignal()), receiver, member) ? 0 : 1003;
  }
  int DisconnectResetCropSignalToReceiver(QObject* receiver, const char* member) override {
    return disconnect(this, SIGNAL(resetCropSignal()), receiver, member) ? 0 : 1003;
  }
  int DisconnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) override {
    return disconnect(this, SIGNAL(cropChangedSignal()), receiver, member) ? 0 : 1003;
  }
  void changeCrop() { emit cropChangedSignal(); }
  void SaveUserPresets(std::vector<HBXCropToolData*>) override {}
  bool IsManageSizePreset(const QString&, int) override { return false; }
  HBXCropToolData* GetPresetData(const QString&, int) override { return nullptr; }
  QString GetPresetName(const QString& key) override { return key; }
  void GetDimensionUnitNames(std::vector<QString>&) override {}
  QString GetDimensionUnitNames(HBXCropDimensionUnits) override { return QString(); }
  // Reports the preset's name with a size of 0 by 0, whatever SetWidth and SetHeight stored; the
  // parameters hide those members too.
  void GetCurrentCropPreset(float& width, float& height, QString& name) override {
    width = height = 0;
    name = presetName;
  }
  void GetCustomPresetList(std::vector<HBXCropToolData*>&) override {}
  void SetUpdateCustomPreset() override {}

 signals:
  void applyCropSignal();
  void resetCropSignal();
  void cropChangedSignal();
};

// The host's tool manager with the crop tool; it records the tools made current.
class FakeToolManager : public HBXToolManager {
 public:
  // The crop tool is borrowed, not owned, and must outlive this manager.
  explicit FakeToolManager(HBXToolCtrlrBase* crop) : mCrop(crop) {}
  QStringList current;

  HBXToolCtrlrBase* GetTool(HBXPreviewerToolName id) override {
    return id == HBXFourCC("PTcr") ? mCrop : nullptr;
  }
  int32_t Init(MavrelPreviewWidget*, HBXHost*, HBXDoc*) override { return 0; }
  int32_t AddTool(HBXToolCtrlrBase*, HBXPreviewerToolName) override { return -1; }
  int32_t RemoveTool(HBXPreviewerToolName) override { return -1; }
  HBXToolCtrlrBase* CreateToolInstance(HBXPreviewerToolName) override { return nullptr; }
  int32_t ReleaseToolInstance(HBXPreviewerToolName) override { return -1; }
  HBXToolCtrlrBase* CurrentTool() override { return nullptr; }
  // Stays 0 whatever SetCurrentTool was given; a test reads the chosen tools from the list current
  // instead.
  HBXPreviewerToolName CurrentToolName() override { return 0; }
  bool IsToolEnabled(HBXPreviewerToolName) override { return true; }
  bool IsToolVisible(HBXPreviewerToolName) override { return true; }
  void SetCurrentTool(HBXPreviewerToolName id, HBXToolManagerFlags) override {
    // The id's bytes are written from the highest down, so 0x50546372 is recorded as "PTcr". The
    // fifth byte ends the string for fromLatin1. The flags are not recorded.
    char name[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), 0};
    current << QString::fromLatin1(name);
  }
  void SetToolEnabled(HBXPreviewerToolName, bool) override {}
  void SetToolVisible(HBXPreviewerToolName, bool) override {}
  HBXCursorChanger* CursorChanger() override { return nullptr; }
  void StartBusyWaitCursor(int32_t) override {}
  void StopBusyWaitCursor() override {}
  bool ConnectSignal(const char*, const QObject*, const char*) override { return false; }
  bool DisconnectSignal(const char*, const QObject*, const char*) override { return false; }
  bool ConnectSlot(const QObject*, const char*, const char*) override { return false; }
  bool DisconnectSlot(const QObject*, const char*, const char*) override { return false; }
  void setViewController(ZRCoreViewController*) override {}

 private:
  HBXToolCtrlrBase* mCrop;
};

using Pixel = std::array<uint8_t, 4>;

// A new bottom layer of one colour (8-bit RGBA).
inline int32_t AddSolidLayer(FakeDoc& doc, const char* name, Pixel colour) {
  QString text = QString::fromLatin1(name);
  int32_t id = -1;
  if (doc.makeNewLayer(text, 1 << 20, 0, nullptr, nullptr, id) != 0) return -1;
  __ZRImage* image = doc.layerImage(id);
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  // One row is filled once and written to every line of the layer, as all lines are alike. At 64
  // pixels and 4 planes it holds 256 bytes, one byte per plane.
  std::vector<uint8_t> row(static_cast<size_t>(bounds.width) * planes);
  // A plane past the fourth repeats the colour's last value: with 5 planes, {255, 0, 0, 255}
  // becomes 255, 0, 0, 255, 255. With fewer than 4 planes the surplus values go unused.
  for (int32_t x = 0; x < bounds.width; ++x)
    for (int32_t c = 0; c < planes; ++c) row[static_cast<size_t>(x) * planes + c] = colour[static_cast<size_t>(std::min(c, 3))];
  // The rows are placed from the layer's own bounds, whose origin need not be 0, 0.
  for (int32_t y = 0; y < bounds.height; ++y)
    ZRImageWrite2(image, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, planes - 1, row.data(),
                  static_cast<int32_t>(row.size()), 0);
  return id;
}

// The bytes come back without padding between rows: 64 by 48 pixels with 4 planes of one byte give
// 12288 bytes, and row y starts at y * 256.
inline std::vector<uint8_t> ReadAll(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<uint8_t> all(static_cast<size_t>(bounds.width) * bounds.height * planes * ZRImageGetPlaneBytes(image));
  ZRImageRead2(image, bounds, 0, planes - 1, all.data(), bounds.width * planes * ZRImageGetPlaneBytes(image), 0);
  return all;
}

// A visit of the module on a 2-layer document (red over blue), 64 × 48 pixels unless told.
// Makes the application object before any widget of a fixture.
struct WithApp {
  // A base class is constructed before the data members of the class derived from it. That puts
  // the application object ahead of the crop tool's bar, since Qt aborts when a widget is made
  // without one.
  WithApp() { App(); }
};

template <class Doc = FakeDoc>
class VisitOf : private WithApp {
 public:
  // Members are constructed in the order they are declared, so crop exists by the time tools takes
  // its address.
  explicit VisitOf(ZRRect canvas = ZRRect{0, 0, 64, 48}) : doc(canvas), crop(), tools(&crop) {
    App();
    doc.setDisplayName(QStringLiteral("Photo.psd"));
    // Each new layer goes to the bottom, so adding red first and blue second leaves red on top.
    red = AddSolidLayer(doc, "Red", Pixel{255, 0, 0, 255});
    blue = AddSolidLayer(doc, "Blue", Pixel{0, 0, 255, 255});
    doc.setTargetLayer(doc.layerIDAtIndex(0));
    // The host gets its document and its tool manager before startup hands the host to the
    // plug-in.
    host.target = &doc;
    host.toolManagerObject = &tools;
    plugin = std::make_unique<KRPlugin>();
    plugin->setSettleInterval(0);
    plugin->startup(&host, nullptr);
    // A store of its own: what one visit remembers never reaches another test.
    static int sVisits = 0;
    mStoreName = QStringLiteral("KestinResizeTest%1").arg(++sVisits);
  }
  // A test may end the plug-in itself.
  ~VisitOf() {
    // The visit is ended here because the members, run among them, go after this body. A plug-in
    // that was already left, or reset by the test, is skipped.
    if (plugin && plugin->isActive()) plugin->deactivate(*run, kHBXExitModeCancel);
  }

  // A new run record with its own settings store.
  HBXRunInfo& newRun() {
    // This destroys the previous record, so references from an earlier call end here, and a
    // running visit must be left first: leave() passes the current record. The store name is fixed
    // per fixture, so a second visit opens the same store as the first. If the store cannot be
    // created, the record is returned without settings.
    run = std::make_unique<HBXRunInfo>();
    HBXSettings* settings = nullptr;
    if (HBXSettings::create(mStoreName, settings) == 0) run->setSettings(settings);
    return *run;
  }
  int32_t enter() { return plugin->activate(newRun()); }
  // Needs a record from enter() or newRun(); before either, run is null.
  int32_t leave(HBXExitMode mode) { return plugin->deactivate(*run, mode); }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // plug-in goes before the host, document and tools it was given.
  FakeHost host;
  Doc doc;
  FakeCropTool crop;
  FakeToolManager tools;
  std::unique_ptr<KRPlugin> plugin;
  std::unique_ptr<HBXRunInfo> run;
  // The layer ids, or -1 for a layer that could not be made.
  int32_t red = -1;
  int32_t blue = -1;

 private:
  QString mStoreName;
};

using Visit = VisitOf<>;

}  // namespace krtest
