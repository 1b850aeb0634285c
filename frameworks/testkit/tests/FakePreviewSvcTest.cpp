// The fake preview service behaves as the real one where its users can tell: job ids and
// queued flags, notices that name the requester, cancelled jobs ended with 1007 and no
// notice, counted pauses, records kept by path; and it installs as the shared service.
#include <TestKit/FakePreviewSvc.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps a copy of each notice in order of arrival, so the test can count notices and read their
// fields after the call that sent them has returned.
class Listener : public IPreviewSvcListener {
 public:
  void previewReady(const ZRPreviewSvcInfo& info) override { ready.push_back(info); }
  void previewError(const ZRPreviewSvcInfo& info) override { errors.push_back(info); }
  std::vector<ZRPreviewSvcInfo> ready;
  std::vector<ZRPreviewSvcInfo> errors;
};

TEST(FakePreviewSvc, JobsEndAsTheTestSaysAndTheirNoticesNameTheRequester) {
  // Made with new and given back through Release at the end of the test. The shared instance is
  // set back to null before that, so sharedInstance() does not go on naming a service this test
  // has let go.
  auto* service = new FakePreviewSvc();
  ZRPreviewSvc::setSharedInstance(service);
  EXPECT_EQ(service, ZRPreviewSvc::sharedInstance());
  Listener listener;
  service->addListener(&listener);
  const int32_t grid = service->makeClientID(QStringLiteral("BrowseGridView"));
  const int32_t detail = service->makeClientID(QStringLiteral("DV2"));
  EXPECT_NE(grid, detail);

  std::vector<int32_t> completed;
  const auto request = [&](const char* name, int32_t client, const char* clientName) {
    // The test keeps its hold on the params until the Release loop at the end, because it still
    // asks them for jobID() and cancelled() after their jobs have ended.
    auto* params = new ZRPreviewSvcParams(ZRQtPath(QString::fromLatin1(name)));
    params->setClientID(client);
    params->setClientName(QString::fromLatin1(clientName));
    // Records the status in the order the jobs end, not the order they were queued. The lambda
    // refers to the local vector, which outlives the three jobs.
    params->setCompletion([&](ZRPreviewSvcRunnable* runnable) { completed.push_back(runnable->status()); });
    EXPECT_EQ(0, service->queueJob(params));
    EXPECT_TRUE(params->queued());
    return params;
  };
  ZRPreviewSvcParams* first = request("/p/a.jpg", grid, "BrowseGridView");
  ZRPreviewSvcParams* second = request("/p/b.jpg", detail, "DV2");
  ZRPreviewSvcParams* third = request("/p/c.jpg", grid, "BrowseGridView");
  EXPECT_EQ(3, service->countQueuedTasks());
  EXPECT_EQ(2, service->getNumQueuedJobsByClient(grid));

  __ZRImage* picture = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 8, 6}, 8, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory, &picture));
  __ZRDoc* doc = ZRDocCreate();
  ZRDocSetIntermediatePreview(doc, picture);
  ASSERT_EQ(0, service->finishJob(second->jobID(), doc));
  ASSERT_EQ(1u, listener.ready.size());
  EXPECT_EQ(QStringLiteral("DV2"), listener.ready[0].clientName());
  EXPECT_EQ(second->jobID(), listener.ready[0].jobID());
  EXPECT_EQ(doc, listener.ready[0].doc());
  ZRPreviewSvcEntry* entry = service->checkCacheCopy(ZRQtPath(QStringLiteral("/p/b.jpg")));
  ASSERT_NE(nullptr, entry);
  __ZRImage* kept = nullptr;
  int32_t serial = -1;
  // The entry hands out the picture that was put into the document, with a reference of its own;
  // hence the release here besides the one at the end of the test.
  entry->getPreviewCopy(kept, QString(), serial);
  EXPECT_EQ(picture, kept);
  if (kept) ZRImageRelease(kept);
  entry->Release();

  ASSERT_EQ(0, service->failJob(first->jobID(), 2, kPreviewSvcFailureMissing));
  ASSERT_EQ(1u, listener.errors.size());
  EXPECT_EQ(kPreviewSvcFailureMissing, listener.errors[0].failureKind());

  // With an empty path the client id alone selects the jobs. The first grid job has already
  // failed, so just the third is cancelled and `completed` grows by one entry.
  ASSERT_EQ(0, service->cancelJobByClientID(grid, ZRQtPath()));
  EXPECT_TRUE(third->cancelled());
  EXPECT_EQ((std::vector<int32_t>{0, 2, kUserCancelledErr}), completed);
  EXPECT_EQ(1u, listener.ready.size());
  EXPECT_EQ(1u, listener.errors.size());
  // A cancelled job has left the service, so its id is no longer found.
  EXPECT_EQ(kZRNotFoundErr, service->finishJob(third->jobID(), nullptr));

  // A resume needs a pause to undo: one pause of the client allows one resume, and a second is
  // refused.
  EXPECT_EQ(kZRBadArgumentErr, service->resume());
  ASSERT_EQ(0, service->pauseByClient(grid));
  EXPECT_EQ(1, service->clientPauses(grid));
  EXPECT_EQ(0, service->resumeByClient(grid));
  EXPECT_EQ(kZRBadArgumentErr, service->resumeByClient(grid));

  for (ZRPreviewSvcParams* params : {first, second, third}) params->Release();
  ZRDocRelease(doc);
  ZRImageRelease(picture);
  // The listener is a local object, so it is taken off before it goes out of scope.
  service->removeListener(&listener);
  ZRPreviewSvc::setSharedInstance(nullptr);
  service->Release();
}

}  // namespace
