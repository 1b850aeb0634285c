// Finding or starting the application and handing it the run, as steps of the wait
// dialog's modal loop: every attempt, launch and poll is one step, so the user's Cancel
// ends the wait between two of them instead of after minutes of blocked attempts.
#include <PSProxy/CPSCtrlr.h>

#include <ZRCore/CBaseStreamSocket.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRUtils.h>

#include <QtCore/QTimer>

#include <cerrno>
#include <unistd.h>

namespace {

constexpr int32_t kCancelled = -128;

int32_t KernelOwner(__ZRSocket* socket, uint32_t* uid) { return ZRSocketGetPeerOwner(socket, nullptr, uid); }

}  // namespace

int32_t CPSCtrlr::Run() {
  if (!mWaitDialog || !mRunInfo) return kCancelled;
  mStepTimer = std::make_unique<QTimer>();
  mStepTimer->setSingleShot(true);
  QObject::connect(mStepTimer.get(), &QTimer::timeout, [this] { Step(); });
  CFStringRef productName = mRunInfo->GetProductName();
  char title[256] = "Unknown";
  if (productName) {
    CFStringGetCString(productName, title, sizeof(title), kCFStringEncodingUTF8);
    CFRelease(productName);
  }
  const int32_t dialogResult = mWaitDialog->Run(title, [this] { WaitDlgCtrlr(); });
  // No step runs after the dialog has closed.
  mStepTimer->stop();
  const bool shown = mPhase != Phase::Idle;
  mPhase = Phase::Over;
  if (!shown) {
    // A wait window that could not be shown never started the road: nobody cancelled, and
    // the host must not be told so.
    ZRLogWithParams(1, CFSTR("Proxy"), kZRObjectNotObtainedErr, CFSTR("The wait window could not be shown"));
    EndRun(0);
    return kZRObjectNotObtainedErr;
  }
  if (dialogResult == 0 && !mFinishedByApp) {
    if (Launched()) {
      // Only the program this controller started, and only while it is that program.
      ZRProcessKillChild(&mChild);
    } else if (mRunSent) {
      // An application the user had running is asked to leave our run's module, not
      // killed; one that never took our run (busy with another) is told nothing.
      mRemote->ProxyCancel();
    }
  }
  return EndRun(dialogResult);
}

void CPSCtrlr::WaitDlgCtrlr() {
  ZRLogUTF8("Attempting Connection\n");
  mPhase = Phase::Connecting;
  mAttempt = 0;
  mPolls = 0;
  ScheduleStep(0);
}

void CPSCtrlr::ScheduleStep(int32_t milliseconds) {
  if (mStepTimer && mPhase != Phase::Over) mStepTimer->start(milliseconds);
}

void CPSCtrlr::StopDialog(int32_t value) {
  mPhase = Phase::Over;
  if (mWaitDialog) mWaitDialog->Stop(value);
}

void CPSCtrlr::Step() {
  if (mPhase == Phase::Connecting) {
    ++mAttempt;
    const int32_t result = TryConnect();
    if (result == 0) {
      mConnected = true;
      mPhase = Phase::Polling;
      ScheduleStep(0);
      return;
    }
    ++mFailedAttempts;
    if (mAttempt == 1) LaunchRemotePlugin();
    if (mAttempt >= 1 + mTiming.attempts) {
      ZRLogWithParams(2, CFSTR("Proxy"), result, CFSTR("Connect failed after %d attempts"), mAttempt);
      StopDialog(0);
      return;
    }
    ScheduleStep(mTiming.attemptMs);
    return;
  }
  if (mPhase != Phase::Polling) return;
  bool inUse = false, ready = false, nonRGB = false;
  const int32_t result = mRemote->GetServerInfo(inUse, ready, nonRGB);
  if (result != 0) {
    ZRLogWithParams(2, CFSTR("Proxy"), result, CFSTR("GetServerInfo error finished GetServerInfo"));
    StopDialog(0);
    return;
  }
  if (inUse) {
    CFStringRef productName = mRunInfo->GetProductName();
    ZRUtilsMessageBoxOK(productName ? productName : CFSTR("Unknown"),
                        CFSTR("This plug-in is in use by another application. Please close it and try again."));
    if (productName) CFRelease(productName);
    StopDialog(0);
    return;
  }
  if (!ready) {
    ++mPolls;
    if (int64_t{mPolls} * mTiming.pollMs >= mTiming.readyLimitMs) {
      ZRLogWithParams(2, CFSTR("Proxy"), kCancelled, CFSTR("The application did not become ready"));
      StopDialog(0);
      return;
    }
    ScheduleStep(mTiming.pollMs);
    return;
  }
  mPhase = Phase::Running;
  if (StartListener() != 0) {
    StopDialog(0);
    return;
  }
  ZRLogUTF8("WaitDlgCtrlr mRemotePluginAPI->RunPlugin\n");
  // The application answers at once and fetches the document afterwards; its requests
  // arrive on the listener while the modal loop turns.
  mRunSent = true;
  if (mRemote->RunPlugin(mRunInfo) != 0) StopDialog(0);
}

int32_t CPSCtrlr::CheckPeer(__ZRSocket* socket) {
  uint32_t uid = 0;
  const int32_t found = (mOwnerLookup ? mOwnerLookup : OwnerLookup(&KernelOwner))(socket, &uid);
  if (found != 0 || uid != static_cast<uint32_t>(::geteuid())) {
    ZRLogWithParams(1, CFSTR("Proxy"), EACCES, CFSTR("The application's server belongs to another user: not used"));
    return EACCES;
  }
  return 0;
}

int32_t CPSCtrlr::TryConnect() {
  int32_t pid = 0, port = 0;
  int32_t result = ZRProductGetIPCPort2(mProduct, 1, pid, port);
  if (result == 0 && port <= 0) result = -1;
  if (result != 0) return result;
  if (port > 65535) return -1;
  mRemote->SetPeerCheck([this](__ZRSocket* socket) { return CheckPeer(socket); });
  result = mRemote->ConnectToServer(CFSTR("localhost"), static_cast<uint16_t>(port));
  if (result != 0) mRemote->Disconnect();
  return result;
}

int32_t CPSCtrlr::LaunchRemotePlugin() {
  ZRLogUTF8("CPSCtrlr::LaunchRemotePlugin\n");
  const void* values[] = {CFSTR("--plugin=com.mavrelsoftware.emptyplugin"), CFSTR("--one-plugin"), CFSTR("--host=photoshop")};
  CFArrayRef arguments = CFArrayCreate(nullptr, values, 3, &kCFTypeArrayCallBacks);
  if (!arguments) return -108;
  // The program the bundle was built or installed with, when its record names one.
  if (CFStringRef path = mRunInfo ? mRunInfo->GetExecPath() : nullptr) {
    CFURLRef program = CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, false);
    if (program) {
      ZRProductSetLaunchURL(mProduct, program);
      CFRelease(program);
    }
  }
  const int32_t result = mLauncher ? mLauncher(arguments, &mChild) : ZRProductLaunchChild(mProduct, arguments, &mChild);
  CFRelease(arguments);
  if (result != 0) ZRLogWithParams(2, CFSTR("Proxy"), result, CFSTR("Launch Error"));
  return result;
}
