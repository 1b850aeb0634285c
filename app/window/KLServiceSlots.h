// KLServiceSlots: the places of the services one owner makes, each made on its first ask,
// and the order they were made in, so the owner destroys them in reverse: what was made
// later may use what was made before it, never the other way round.
//
// A service is made once, whichever thread asks first; the others wait for it. The maker
// publishes the object before its first steps run, so what those steps ask of the same
// service, on the same thread, is the object being set up; another thread may receive it
// then too, as it always could. A slot can be emptied (take) and made again;
// the object made again counts as made when it is made.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

template <typename T>
class KLServiceSlot {
 public:
  KLServiceSlot() = default;
  KLServiceSlot(const KLServiceSlot&) = delete;
  KLServiceSlot& operator=(const KLServiceSlot&) = delete;

  // The object, or null before its first ask and after take.
  T* peek() const { return mObject.load(std::memory_order_acquire); }
  // Makes the object visible to its next asks (the maker's own steps and other threads).
  void publish(T* object) { mObject.store(object, std::memory_order_release); }
  // Empties the slot: the caller has the object.
  T* take() { return mObject.exchange(nullptr, std::memory_order_acq_rel); }
  // The lock that makes one maker run at a time; re-entered by the maker's own asks.
  std::recursive_mutex& makingLock() { return mMaking; }

 private:
  std::atomic<T*> mObject{nullptr};
  std::recursive_mutex mMaking;
};

class KLServiceSlots {
 public:
  KLServiceSlots() = default;
  KLServiceSlots(const KLServiceSlots&) = delete;
  KLServiceSlots& operator=(const KLServiceSlots&) = delete;
  // Destroys what is left, last made first.
  ~KLServiceSlots() { destroyAll(); }

  // The object of `slot`, made by `make` on the first ask. `make(publish)` makes the object,
  // hands it to `publish` (a callable taking T*) and runs its first steps; it must publish.
  // The object counts as made when it is published: what its constructor asked for was made
  // before it and goes after it. `name` is how the order of making names it. The object is
  // disposed of when the slots are destroyed (or by whoever takes it from the slot).
  // `dispose` ends an object (a reference-counted one is released instead of deleted).
  template <typename T, typename Make, typename Dispose = void (*)(T*)>
  T& ask(KLServiceSlot<T>& slot, const char* name, Make&& make, Dispose dispose = &deleteObject<T>) {
    if (T* object = slot.peek()) return *object;
    std::lock_guard<std::recursive_mutex> lock(slot.makingLock());
    if (T* object = slot.peek()) return *object;
    make([this, &slot, name, dispose](T* object) {
      made(name, [&slot, dispose] {
        if (T* made = slot.take()) dispose(made);
      });
      slot.publish(object);
    });
    return *slot.peek();
  }

  template <typename T>
  static void deleteObject(T* object) {
    delete object;
  }

  // The services made, by name, in the order they were made (one made again is named again).
  QStringList order() const;
  // Destroys every service made, last made first; an emptied slot is passed over. The slots
  // may be asked again afterwards only by what a destroyed service's own teardown does not
  // reach.
  void destroyAll();

 private:
  void made(const char* name, std::function<void()> destroy);

  mutable std::mutex mMutex;  // guards mMade
  std::vector<std::pair<QString, std::function<void()>>> mMade;
};
