// KLServiceAsk: one of the application's services, asked of the owner of the services each
// time it is used. A class keeps one of these for each service it uses, instead of the whole
// context, where it may outlive what the service is at its making: the settings (discarded
// and read again), the catalogue, the previews and the per-photo settings (null until they
// start and after they stop), or a service made on its first ask that the class must not
// make before it first uses it. A class that cannot outlive a service takes the service
// itself (a reference) instead.
//
//   KLServiceAsk mSettings{context, &KLAppContext::settings};   // KLServiceAsk<KLSettings&>
//   KLServiceAsk mCatalogue{context, &KLAppContext::explore};   // KLServiceAsk<ZRExploreService*>
//   mSettings().valueFor(...);
//
// Copies ask the same owner, which must outlive them, from any thread the service allows.
#pragma once

#include "KLAppContext.h"

#include <functional>
#include <utility>

template <class Service>
class KLServiceAsk {
 public:
  using Accessor = Service (KLAppContext::*)() const;

  // Asks `accessor` of `context`'s owner at each use.
  KLServiceAsk(const KLAppContext& context, Accessor accessor)
      : mAsk([owner = &context.services(), accessor]() -> Service {
          return (KLAppContext(*owner).*accessor)();
        }) {}
  // Asks `ask` at each use (a test's stand-in, or a service handed by a caller: make it with
  // KLServiceAsk<S&>::of(service)).
  explicit KLServiceAsk(std::function<Service()> ask) : mAsk(std::move(ask)) {}

  // An ask that answers `service` itself, which must outlive the ask.
  template <class Handed>
  static KLServiceAsk of(Handed& service) {
    return KLServiceAsk(std::function<Service()>([&service]() -> Service { return service; }));
  }

  Service operator()() const { return mAsk(); }

 private:
  std::function<Service()> mAsk;
};

template <class Service>
KLServiceAsk(const KLAppContext&, Service (KLAppContext::*)() const) -> KLServiceAsk<Service>;
