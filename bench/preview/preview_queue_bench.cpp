// preview_queue_bench: the preview queue's operations with 1,000, 10,000 and 100,000 works
// queued (as cataloguing queues every photo of a library at once), the queue as it is beside
// the flat list it replaced, in one run. For each size: a request queued (the search for a
// work to join, then the work and its ticket), and a work chosen, taken and finished, each
// timed one by one as the service holds its mutex around it; the mean and the longest; and
// one rebalance of the indexed queue (the grid asks for one when the cells shown change).
//
// build/bench/preview/preview_queue_bench [--sizes 1000,10000,100000] [--ops 1000]
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "FlatPreviewQueue.h"
#include "PreviewQueue.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "Usage: preview_queue_bench [--sizes N,N,...] [--ops N]\n"
    "  Times the preview queue's operations with N works queued (default 1000,10000,100000),\n"
    "  the indexed queue beside the flat list it replaced; --ops operations of each kind are\n"
    "  timed (default 1000). Prints the mean and the longest of each, in microseconds, and\n"
    "  the time of one rebalance of the indexed queue's cache priorities over every work, and\n"
    "  the longest of its slices as the service runs it (its lock let go between them).\n";

using Clock = std::chrono::steady_clock;

struct Timing {
  double meanMicros = 0;
  double maxMicros = 0;
};

struct Figures {
  Timing queue;      // joinable + addWork + addTicket
  Timing take;       // canTakeNext + takeNext + finish
  double rebalance = -1;  // microseconds of one rebalance with every work queued (indexed only)
  double rebalanceSlice = -1;  // the longest of its slices as the service runs it
};

// The indexed queue reads the records' cache priorities when told to (the flat list read them
// at every comparison): one rebalance over the whole queue, as one pass and as the service
// runs it, in slices with its lock let go between them (the longest slice is what a request
// can wait).
template <class Queue>
void timeRebalance(Queue& queue, Figures& figures) {
  if constexpr (requires { queue.rebalance(); }) {
    auto start = Clock::now();
    queue.rebalance();
    figures.rebalance = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    queue.beginRebalance();
    for (bool done = false; !done;) {
      start = Clock::now();
      done = queue.rebalanceSome(Queue::kRebalanceSlice);
      figures.rebalanceSlice =
          std::max(figures.rebalanceSlice, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
}

template <class Op>
Timing timeEach(int count, Op op) {
  Timing timing;
  double total = 0;
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    op(i);
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    total += micros;
    timing.maxMicros = std::max(timing.maxMicros, micros);
  }
  timing.meanMicros = count > 0 ? total / count : 0;
  return timing;
}

// One side: `size` works queued for distinct photos by three clients of several priorities,
// then `ops` requests queued and `ops` works run, one at a time. The requests that fill the
// queue go in without the search for a work to join, which would cost the flat list the
// square of the size before anything is timed.
template <class Queue, class Spec>
Figures run(int size, int ops, std::vector<ZRPreviewSvcEntry*>& entries, std::vector<ZRPreviewSvcParams*>& params) {
  Queue queue;
  const int32_t clients[] = {queue.makeClient(QStringLiteral("grid")), queue.makeClient(QStringLiteral("catalogue")),
                             queue.makeClient(QStringLiteral("loupe"))};
  for (int i = 0; i < 3; ++i) queue.client(clients[i]).priority = i;
  for (size_t i = 0; i < params.size(); ++i) params[i]->setClientID(clients[i % 3]);
  Spec spec;
  spec.kindFlags = 4;
  spec.size = ZRSize{256, 256};
  for (int i = 0; i < size; ++i) {
    ZRPreviewSvcEntry* entry = entries[static_cast<size_t>(i)];
    queue.addTicket(queue.addWork(entry, entry->path(), spec), params[static_cast<size_t>(i)]);
  }
  Figures figures;
  timeRebalance(queue, figures);
  figures.queue = timeEach(ops, [&](int i) {
    ZRPreviewSvcEntry* entry = entries[static_cast<size_t>(size + i)];
    auto* work = queue.joinable(entry->path(), spec);
    if (!work) work = queue.addWork(entry, entry->path(), spec);
    queue.addTicket(work, params[static_cast<size_t>(size + i)]);
  });
  figures.take = timeEach(ops, [&](int) {
    if (!queue.canTakeNext(false)) return;
    auto* work = queue.takeNext(false);
    if (work) queue.finish(work);
  });
  return figures;
}

std::vector<int> parseSizes(const char* text) {
  std::vector<int> sizes;
  for (const char* at = text; *at;) {
    sizes.push_back(std::atoi(at));
    at = std::strchr(at, ',');
    if (!at) break;
    ++at;
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  QCoreApplication application(argc, argv);
  std::vector<int> sizes = {1000, 10000, 100000};
  int ops = 1000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--sizes") == 0) sizes = parseSizes(argv[++i]);
    else if (std::strcmp(argv[i], "--ops") == 0) ops = std::max(1, std::atoi(argv[++i]));
  }
  std::printf("%-8s %-8s %12s %12s %12s %12s %12s %12s\n", "works", "queue", "queue mean", "queue max", "take mean", "take max",
              "rebalance", "its slice");
  for (const int size : sizes) {
    const int total = size + ops;
    std::vector<ZRPreviewSvcEntry*> entries;
    std::vector<ZRPreviewSvcParams*> params;
    for (int i = 0; i < total; ++i) {
      const ZRQtPath path(QStringLiteral("/library/%1/photo-%2.jpg").arg(i % 500).arg(i));
      entries.push_back(new ZRPreviewSvcEntry(path, ZRExploreKey()));
      auto* request = new ZRPreviewSvcParams(path);
      request->setPriority((i * 7) % 5 * 10);
      params.push_back(request);
    }
    const Figures indexed = run<preview::PreviewQueue, preview::WorkSpec>(size, ops, entries, params);
    const Figures flat = run<flatqueue::PreviewQueue, flatqueue::WorkSpec>(size, ops, entries, params);
    const auto print = [&](const char* name, const Figures& f) {
      std::printf("%-8d %-8s %10.2fus %10.2fus %10.2fus %10.2fus", size, name, f.queue.meanMicros, f.queue.maxMicros,
                  f.take.meanMicros, f.take.maxMicros);
      if (f.rebalance >= 0) std::printf(" %10.0fus %10.0fus", f.rebalance, f.rebalanceSlice);
      std::printf("\n");
    };
    print("indexed", indexed);
    print("flat", flat);
    std::printf("%-8d %-8s %11.1fx %23.1fx\n", size, "gain", flat.queue.meanMicros / std::max(1e-3, indexed.queue.meanMicros),
                flat.take.meanMicros / std::max(1e-3, indexed.take.meanMicros));
    for (ZRPreviewSvcParams* request : params) request->Release();
    for (ZRPreviewSvcEntry* entry : entries) entry->Release();
    std::fflush(stdout);
  }
  return 0;
}
