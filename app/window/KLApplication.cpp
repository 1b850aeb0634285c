#include "KLApplication.h"

#include "KLTextFieldKeyFilter.h"

#include "KLRefineMaskMgr.h"
#include "ZRCoreStackMaskBundleRefine.h"

#include "KLBadFileTracker.h"
#include "KLHostConfig.h"
#include "KLInstanceGuard.h"
#include "KLMainWindow.h"
#include "KLOpenInfo.h"
#include "KLRawEngine.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "KLStartupSequence.h"
#include "PCStackCtrlr.h"
#include "KLUsage.h"
#include "KLUtils.h"

#include <HBX/HBXFilterPipeWorker.h>
#include <HBX/HBXGPUPipeWorker.h>
#include <HBX/HBXSettings.h>
#include <HBX/HBXShareManager.h>
#include <ZRAppKit/ZRAppKitMessageBox.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRLumex/ZRLumex.h>
#include <ZRQtBase/ZRQtFileNameCodec.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <CoreFoundation/CFArray.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>
#include <QThread>
#include <QTimer>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#ifndef ZR_BUILD_ID
#define ZR_BUILD_ID "unknown"
#endif

namespace {

QPixmap makeSplashPixmap(const QString& productName) {
  QPixmap pixmap(520, 300);
  pixmap.fill(QColor(20, 20, 20));
  QPainter painter(&pixmap);
  painter.setPen(QColor(230, 230, 230));
  QFont font = painter.font();
  font.setPointSize(26);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, productName);
  return pixmap;
}

// Logs to the product's log file ("<product> Log.txt" in its user folder).
void startLogging(const QString& productKey) {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(productKey);
  __ZRProduct* product = key != nullptr ? ZRProductGetProduct(key) : nullptr;
  if (key != nullptr) CFRelease(key);
  CFURLRef url = nullptr;
  if (product != nullptr && ZRProductGetLogFilePathCopy(product, url) == 0 && url != nullptr) {
    ZRLogAddFileLogger(url);
    CFRelease(url);
  } else {
    ZRLogAddFileLogger(nullptr);
  }
}

// The raw engine's camera files: the user's data folder wins over the system's, and both
// over the ones the program ships. Without them raw files are not developed; start-up goes
// on.
void initializeRawEngine(const QString& productKey) {
  const uint32_t version = ZRLumexGetVersion();
  ZRLogUTF8("LibRaw: %u.%u\n", (version >> 8) & 0xFFu, version & 0xFFu);
  const QStringList folders = KLCameraFileFolders(productKey);
  const QString folder = KLFindCameraFiles(folders);
  if (folder.isEmpty()) {
    ZRLogUTF8("Raw engine: no camera files in %s\n", KLUtils::logText(folders.join(QStringLiteral(", "))).constData());
    return;
  }
  if (KLInitializeRawEngine(folder) == 0) ZRLogUTF8("Raw engine: camera files in %s\n", KLUtils::logText(folder).constData());
}

// A second start whose paths the running instance refused says which and why, and fails.
int reportHandOff(const QStringList& refused, const QString& productName) {
  for (const QString& path : refused) {
    const QString why = QFileInfo::exists(path) ? QStringLiteral("not a photo, folder or preset it opens")
                                                : QStringLiteral("file not found");
    fprintf(stderr, "corvane-lumex: the running %s did not open %s: %s\n", productName.toLocal8Bit().constData(),
            QFile::encodeName(path).constData(), why.toLocal8Bit().constData());
  }
  return refused.isEmpty() ? 0 : 1;
}

// Without a display Qt's platform plug-in cannot start, and Qt ends the process with an
// abort (exit 134) and advice to reinstall. While the application object is made, that
// one message is answered in words instead: what the program needs, and the way to start it
// without a desktop. Every other message goes on as before.
constexpr int kNoDisplayExit = 1;
QtMessageHandler gEarlierHandler = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && message.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
    const QByteArray display = qgetenv("DISPLAY");
    const QString where = display.isEmpty() ? QStringLiteral("DISPLAY is not set")
                                            : QStringLiteral("the display %1 cannot be reached").arg(QString::fromLocal8Bit(display));
    fprintf(stderr,
            "corvane-lumex: the program needs a display to show its window (%s).\n"
            "Start it from a desktop session, or on a virtual X server when there is no display:\n"
            "  xvfb-run corvane-lumex\n",
            where.toLocal8Bit().constData());
    fflush(stderr);
    _exit(kNoDisplayExit);
  }
  if (gEarlierHandler != nullptr) {
    gEarlierHandler(type, context, message);
    return;
  }
  fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
  if (type == QtFatalMsg) abort();
}

}  // namespace

KLApplication::KLApplication(int& argc, char** argv) : MavrelApplication(argc, argv) {
  // Step 1: the record of photos that crashed a run is the first service made; start()
  // installs its handlers.
  mServices.badFiles();
  setApplicationName(QStringLiteral("corvane-lumex"));
  setQuitOnLastWindowClosed(true);
  installEventFilter(new KLTextFieldKeyFilter(this));
  connect(this, &QCoreApplication::aboutToQuit, this, &KLApplication::shutdown);
}

void KLApplication::shutdown() {
  KLShutdownCmd command;
  if (mMainWindow != nullptr) mMainWindow->addShutdownSteps(command);
  command.addMainThreadStep(QStringLiteral("settings"), [this] {
    KLSettings& settings = mContext.settings();
    settings.writeSettings();
    settings.saveToDisk();
  });
  command.addMainThreadStep(QStringLiteral("pipe workers"), [this] { stopPipeWorkers(); });
  command.execute();
}

KLApplication::~KLApplication() {
  // No box can be shown once the application object is gone.
  ZRAppKitMessageBox::installCoreAlertHandler(false);
  mMainWindow.reset();
  stopPipeWorkers();
  delete mSplash;
  mSplash = nullptr;
  // The stack's renders no longer reach the masking tools' refinement once its manager goes.
  ZRCoreStackMaskBundleRefine::setRefiner({});
  // The services go, last made first, while the application object still exists; with the
  // document manager every document goes.
  mServices.destroyAll();
  // Every document is gone: the image store's scratch folder goes with this run.
  ZRImageShutdown();
}

QStringList KLApplication::storedArguments(const QString& productKey) {
  QStringList out;
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(productKey);
  if (key == nullptr) return out;
  CFArrayRef array = nullptr;
  // The file is read once and removed; its contents are held to a command line's limits.
  if (ZRUtilsReadCmdLineArgs(key, array) == 0 && array != nullptr) {
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
      auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(array, i));
      if (value != nullptr && CFGetTypeID(value) == CFStringGetTypeID())
        out.append(ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(value)));
    }
    CFRelease(array);
  }
  CFRelease(key);
  return out;
}

int32_t KLApplication::startup(const QStringList& arguments, bool& handedOff) {
  handedOff = false;
  KLStartupSequence sequence;
  KLHostConfig* config = &mContext.hostConfig();
  // The log starts before the first step so that every step's failure reaches it.
  ZRProcessInit();
  startLogging(config->productKey());

  sequence.add(QStringLiteral("host configuration"), __LINE__, [this, config] {
    return mContext.config().initialize(config->productKey());
  });
  sequence.add(QStringLiteral("adjustment stack"), __LINE__, [this] {
    const int32_t result = PCStackCtrlr::registerModel();
    // Refine strokes of the stack are refined by the masking tools' tile manager.
    if (result == kZRNoErr)
      ZRCoreStackMaskBundleRefine::setRefiner([context = mContext](__ZRImage* photo, __ZRImage* trimap, ZRRect bounds,
                                                                   __ZRImage* stroke, __ZRImage* mask, int32_t flags,
                                                                   __ZRProgress* progress) {
        return context.refineMasks().refineStackMask(photo, trimap, bounds, stroke, mask, flags, progress);
      });
    return result;
  });
  sequence.add(QStringLiteral("colour profiles"), __LINE__, [config] {
    // The standard profiles and the profile folders: every colour conversion and every
    // raw development needs them. A missing one is logged where it is found; the start
    // goes on, as it does without the raw engine's camera files.
    CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(config->productKey());
    __ZRProduct* product = key != nullptr ? ZRProductGetProduct(key) : nullptr;
    if (key != nullptr) CFRelease(key);
    if (product != nullptr) ZRColorProfileInitialize(product);
    return 0;
  });
  sequence.add(QStringLiteral("single-instance guard"), __LINE__, [this, config, &arguments, &handedOff] {
    // The running instance works in its own folder: relative paths are this start's.
    handedOff = KLInstanceGuard::handOff(config->productKey(),
                                         KLInstanceGuard::withAbsolutePaths(arguments, QDir::currentPath()),
                                         KLInstanceGuard::kDefaultTimeoutSeconds, &mHandOffRefused);
    return 0;
  });
  sequence.add(QStringLiteral("launch arguments"), __LINE__, [this, config, &arguments, &handedOff] {
    if (handedOff) return 0;
    QStringList source = arguments;
    if (source.isEmpty()) source = storedArguments(config->productKey());
    mArguments = KLLaunchArguments::parse(source);
    return 0;
  });
  sequence.add(QStringLiteral("leftovers of ended runs"), __LINE__, [&handedOff] {
    if (handedOff) return 0;
    // What runs that were killed on their way left behind: the image store's scratch
    // folders, and the hidden partial copies of file operations beside their destinations.
    // Only this user's, of processes that have ended.
    ZRImageSweepEndedStores();
    ZRQtPathUtils::removeLeftoverCopies();
    return 0;
  });
  sequence.add(QStringLiteral("logging and splash"), __LINE__, [this, config, &handedOff] {
    if (handedOff) return 0;
    ZRLogUTF8("Build: %s\n", ZR_BUILD_ID);
    initializeRawEngine(config->productKey());
    mContext.settings();
    mSplash = new QSplashScreen(makeSplashPixmap(config->productName()));
    mSplash->show();
    processEvents();
    return 0;
  });
  sequence.add(QStringLiteral("pipe workers"), __LINE__, [this, &handedOff] { return handedOff ? 0 : startPipeWorkers(); });
  sequence.add(QStringLiteral("main window"), __LINE__, [this, &handedOff] {
    if (handedOff) return 0;
    mMainWindow = std::make_unique<KLMainWindow>(mContext);
    mMainWindow->setLaunchedForSingleModule(mArguments.onePlugin);
    // The plug-in framework's share services are the process's.
    mMainWindow->setShareManager(HBXShareManager::sharedInstance());
    const int32_t result = mMainWindow->initialize();
    if (result != 0) return result;
    mMainWindow->show();
    if (mSplash != nullptr) {
      mSplash->finish(mMainWindow.get());
      delete mSplash;
      mSplash = nullptr;
    }
    return 0;
  });
  sequence.add(QStringLiteral("damaged files"), __LINE__, [this, config, &handedOff] {
    if (handedOff) return 0;
    mContext.badFiles().warnUser(config->productName());
    // A settings file that could not be read was set aside as the settings were read: the
    // user learns why the program starts as new, and where the old file is.
    HBXSettings* settings = mContext.settings().store();
    if (const QString keptAs = settings != nullptr ? settings->unreadableFileKeptAs() : QString(); !keptAs.isEmpty())
      MavrelMessageBox::warning(mMainWindow.get(), config->productName(),
                                QObject::tr("The settings of %1 could not be read, so it has started with its default "
                                            "settings. The file that could not be read is kept as %2.")
                                    .arg(config->productName(), QDir::toNativeSeparators(keptAs)));
    mMainWindow->setLaunchFinished(true);
    clearSettings();
    // What the command line names opens with the first switch: in the module it names, else
    // the host module of the settings. Without photos or folders (or when they cannot be
    // opened) that module starts empty.
    KLPluginMgr* modules = mMainWindow->pluginMgr();
    KLOpenInfo named(mArguments.openArguments);
    if (mMainWindow->fileOpen(named)) return 0;
    KLPluginSwitchInfo request(mArguments.pluginID);
    if (mArguments.pluginID.isEmpty() || modules->pluginForID(mArguments.pluginID) == nullptr)
      request = KLPluginSwitchInfo(mContext.settings().hostPluginID());
    if (modules->pluginForID(request.pluginID) != nullptr) modules->switchToPluginID(request);
    return 0;
  });
  const int32_t result = sequence.run();
  mStartupSteps = sequence.ran();
  return result;
}

int32_t KLApplication::startPipeWorkers() {
  mGPUThread = new QThread();
  mFilterThread = new QThread();
  mGPUWorker = new HBXGPUPipeWorker();
  mFilterWorker = new HBXFilterPipeWorker();
  mGPUWorker->moveToThread(mGPUThread);
  mFilterWorker->moveToThread(mFilterThread);
  mGPUThread->start();
  mFilterThread->start();
  QMetaObject::invokeMethod(mGPUWorker, "run", Qt::QueuedConnection);
  QMetaObject::invokeMethod(mFilterWorker, "run", Qt::QueuedConnection);
  return 0;
}

void KLApplication::stopPipeWorkers() {
  for (QThread* thread : {mGPUThread, mFilterThread}) {
    if (thread == nullptr) continue;
    thread->quit();
    thread->wait();
  }
  delete mGPUWorker;
  delete mFilterWorker;
  delete mGPUThread;
  delete mFilterThread;
  mGPUWorker = nullptr;
  mFilterWorker = nullptr;
  mGPUThread = mFilterThread = nullptr;
}

void KLApplication::clearSettings() { clearSettingsIfAsked(mContext, queryKeyboardModifiers(), mMainWindow.get()); }

bool KLApplication::clearSettingsIfAsked(const KLAppContext& context, Qt::KeyboardModifiers held, QWidget* parent) {
  if (!(held & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))) return false;
  const QString product = context.hostConfig().productName();
  const auto answer = MavrelMessageBox::question(parent, product, tr("Delete the %1 Settings File?").arg(product),
                                                 MavrelMessageBox::Yes | MavrelMessageBox::No, MavrelMessageBox::Yes);
  if (answer != MavrelMessageBox::Yes) return false;
  context.settings().reset();
  return true;
}

void KLApplication::prepareProcess(const QStringList& arguments) {
  // Avahi's compatibility library otherwise warns on standard error at every start.
  qputenv("AVAHI_COMPAT_NOWARN", "1");
  // File names that are no UTF-8 must open again by the names their folders list.
  ZRQtFileNameCodec::installForLocale();
  // Before the application object: high-DPI scaling.
  const bool highDPI = !arguments.contains(QStringLiteral("--disable-highdpi"));
  if (highDPI) QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
}

bool KLApplication::start(const QStringList& arguments, int& exitCode) {
  // What the core libraries alert the user to reaches the user as a message box, not only
  // the log.
  ZRAppKitMessageBox::installCoreAlertHandler();
  KLBadFileTracker* tracker = &mContext.badFiles();
  tracker->startSession();
  tracker->installCrashHandlers();
  bool handedOff = false;
  const int32_t result = startup(arguments, handedOff);
  if (handedOff) {
    exitCode = reportHandOff(handOffRefused(), mContext.hostConfig().productName());
    return false;
  }
  exitCode = result;
  return result == 0;
}

int KLApplication::run(int argc, char** argv) {
  ZRQtFileNameCodec::installForLocale();  // before the arguments, which may name such files
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  // Usage and version are answered here, before anything needs a display or could hand
  // them to a running instance.
  const QString usage = KLUsage::requested(arguments);
  if (!usage.isEmpty()) {
    fputs(usage.toLocal8Bit().constData(), stdout);
    return fflush(stdout) == 0 ? 0 : 1;
  }
  prepareProcess(arguments);
  gEarlierHandler = qInstallMessageHandler(startupMessageHandler);
  KLApplication app(argc, argv);
  qInstallMessageHandler(gEarlierHandler);
  int exitCode = 0;
  if (!app.start(arguments, exitCode)) return exitCode;
  return exec();
}
