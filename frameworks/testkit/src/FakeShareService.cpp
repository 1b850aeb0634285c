/*
 * Plays a share service whose answer the test chooses, recording what it was asked and what it was
 * handed, then reporting that answer to the shared HBXShareManager.
 */
#include <TestKit/FakeShareService.h>

#include <HBX/HBXShareManager.h>

#include <QColor>
#include <QFile>
#include <QPixmap>

FakeShareService::FakeShareService(const QString& name) : mName(name) {}

void FakeShareService::setAnswer(Answer answer, const QString& failureMessage) {
  mAnswer = answer;
  mFailureMessage = failureMessage;
}

QIcon FakeShareService::shareServiceImage() const {
  // A plain square, so that a menu entry shows an icon as a real service's does.
  QPixmap square(16, 16);
  square.fill(QColor(40, 120, 220));
  return QIcon(square);
}

bool FakeShareService::canShareWithItems(const QList<QImage>& items) const {
  // Logged even when the answer is no. An empty list is refused whatever mAccepts says.
  mQuestions.append(items.size());
  return mAccepts && !items.isEmpty();
}

void FakeShareService::shareWithItems(const QString& caption, const QList<QUrl>& items) {
  HandOver handOver{caption, items, {}};
  for (const QUrl& url : items) {
    QFile file(url.toLocalFile());
    // Files are read now, so a test can check them even if they are deleted later. An unreadable
    // file adds an empty array, which keeps contents aligned with items.
    handOver.contents.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
  }
  mHandOvers.append(handOver);
  HBXShareManager* manager = HBXShareManager::sharedInstance();
  switch (mAnswer) {
    case kAnswerSuccess: manager->reportSuccess(); break;
    case kAnswerPicked: manager->reportPicked(); break;
    case kAnswerFailure: manager->reportFailure(mFailureMessage); break;
    case kAnswerNone: break;
  }
}
