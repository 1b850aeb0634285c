#include "zrsys/ZRSysLaunch.h"

#include <cerrno>
#include <csignal>
#include <exception>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

bool IsFile(const QByteArray& path) {
  struct stat info;
  return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const QByteArray& path) {
  struct stat info;
  return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// 0 for an executable regular file, else ENOENT or EACCES.
int32_t CheckExecutable(const QByteArray& path) {
  if (!IsFile(path)) return ENOENT;
  return ::access(path.constData(), X_OK) == 0 ? 0 : EACCES;
}

// Collects the exit status of a launched program so it does not stay a zombie.
void CollectWhenEnded(pid_t pid) {
  try {
    std::thread([pid]() {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::exception&) {
    // No thread to spare: the ended program stays a zombie until this process ends.
  }
}

}  // namespace

int32_t zrsysApplicationExecutable(const QByteArray& applicationPath, QByteArray* executable) {
  QByteArray path = applicationPath;
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  if (path.isEmpty()) return ENOENT;
  if (!IsFolder(path)) {
    const int32_t result = CheckExecutable(path);
    if (result == 0) *executable = path;
    return result;
  }
  QByteArray name = path.mid(path.lastIndexOf('/') + 1);
  const int dot = name.lastIndexOf('.');
  if (dot > 0) name.truncate(dot);
  int32_t result = ENOENT;
  const QByteArray candidates[] = {path + '/' + name, path + "/bin/" + name};
  for (const QByteArray& candidate : candidates) {
    const int32_t checked = CheckExecutable(candidate);
    if (checked == 0) {
      *executable = candidate;
      return 0;
    }
    if (checked == EACCES) result = EACCES;
  }
  return result;
}

int32_t zrsysLaunch(const QByteArray& applicationPath, const QList<QByteArray>& arguments, int32_t* pid) {
  return zrsysLaunchChild(applicationPath, arguments, pid, nullptr);
}

int32_t zrsysSignalChild(int pidfd, int signal) {
  if (pidfd < 0) return EBADF;
#ifdef SYS_pidfd_send_signal
  if (::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0) return 0;
  return errno;
#else
  (void)signal;
  return ENOSYS;
#endif
}

int32_t zrsysLaunchChild(const QByteArray& applicationPath, const QList<QByteArray>& arguments, int32_t* pid,
                         int* pidfd) {
  if (pidfd) *pidfd = -1;
  QByteArray executable;
  const int32_t found = zrsysApplicationExecutable(applicationPath, &executable);
  if (found != 0) return found;

  std::vector<char*> argv;
  argv.reserve(static_cast<size_t>(arguments.size()) + 2);
  argv.push_back(executable.data());
  QList<QByteArray> copies = arguments;  // posix_spawn takes char*; keep our own bytes
  for (QByteArray& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  int result = posix_spawnattr_init(&attributes);
  if (result != 0) return result;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, flags);

  // The program gets the standard input, output and error and nothing else of ours: a
  // descriptor that something opened without close-on-exec stays here.
  posix_spawn_file_actions_t actions;
  result = posix_spawn_file_actions_init(&actions);
  if (result != 0) {
    posix_spawnattr_destroy(&attributes);
    return result;
  }
  result = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t child = 0;
  if (result == 0) result = posix_spawn(&child, executable.constData(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) return result;
  // The descriptor is taken before the collector can reap the program, so it names this
  // program and no other.
#ifdef SYS_pidfd_open
  if (pidfd) *pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
#endif
  CollectWhenEnded(child);
  if (pid) *pid = static_cast<int32_t>(child);
  return 0;
}
