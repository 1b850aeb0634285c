// Starting other programs on Linux, in place of the workspace's application launching.
//
// An application is named by a path: either its executable file, or an application
// folder (a bundle such as "Corvane Lumex.app" or an install folder) whose executable is
// the file named like the folder without its extension, inside it or in its "bin" folder.
#pragma once

#include <QByteArray>
#include <QList>

#include <stdint.h>

// The executable of the application at `applicationPath`. Returns 0 with the path, or the
// errno that explains why there is none: ENOENT when nothing is there or the folder holds
// no executable of its name, EACCES when the file may not be executed.
int32_t zrsysApplicationExecutable(const QByteArray& applicationPath, QByteArray* executable);

// Starts the application's executable with `arguments` after the program path, in a new
// session (as a program started from the desktop, not tied to the caller's terminal),
// with the caller's environment and the default disposition of every signal. It inherits
// the standard input, output and error and no other descriptor of the caller. Returns at
// once, without waiting for the program: 0 with its process id in `pid` (when not null),
// or the errno of the failure. A detached thread collects the program's exit status when
// it ends, so an ended program never lingers as a zombie.
int32_t zrsysLaunch(const QByteArray& applicationPath, const QList<QByteArray>& arguments, int32_t* pid);

// As zrsysLaunch, and *pidfd (when not null) receives a process descriptor of the program
// (close-on-exec), opened before anything can collect its exit status: a signal sent
// through it reaches that program or, once it has ended, nothing, never a later process
// that was given the same id. -1 when the kernel offers no process descriptors.
int32_t zrsysLaunchChild(const QByteArray& applicationPath, const QList<QByteArray>& arguments, int32_t* pid, int* pidfd);
// Sends `signal` through a process descriptor: 0, or the errno (ESRCH once the program
// has ended, EBADF for -1).
int32_t zrsysSignalChild(int pidfd, int signal);
