// ZRServiceDoor: the record of reaches for the process's services through their classes'
// doors (a class's sharedInstance() and its kin), so that a test can see whether code it
// built on a context of fakes went behind that context to a service of the process.
//
// Each door says its service's name as it is reached. While no watch lives, that costs one
// relaxed atomic load; while one lives, the name is recorded under a lock. Any thread.
#pragma once

#include "ZRQtBaseExport.h"

#include <QStringList>

class ZRQTBASE_EXPORT ZRServiceDoor {
 public:
  // Called by a door with its service's name (a literal: it must live for the process).
  static void reached(const char* service);

  // Records the doors reached, from any thread, while it lives. Watches may nest.
  class ZRQTBASE_EXPORT Watch {
   public:
    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    // The names of the doors reached since this watch began, each once, in order of first reach.
    QStringList reached() const;
    // How many reaches there were, counting every repeat.
    int count() const;

   private:
    friend class ZRServiceDoor;
    QStringList mReached;  // guarded by the doors' lock
    int mCount = 0;        // guarded by the doors' lock
  };
};
