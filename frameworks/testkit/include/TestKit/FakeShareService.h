// FakeShareService: a share service for tests of the road to one. It records every hand-over
// (the caption, the URLs and the bytes each file held at that moment, since the sharer
// deletes its files afterwards) and answers the outcome the test chose through the share
// manager, as a real service reports it later: success, picked, failure with a message, or
// no answer at all. canShareWithItems takes any non-empty list while it accepts items.
//
// Add it to HBXShareManager::sharedInstance() with addCustomService and take it out again
// at the end of the test. Main thread.
#pragma once

#include <HBX/HBXShareService.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

class FakeShareService : public HBXShareService {
 public:
  enum Answer { kAnswerSuccess, kAnswerPicked, kAnswerFailure, kAnswerNone };

  struct HandOver {
    QString caption;
    QList<QUrl> urls;
    QList<QByteArray> contents;  // per URL; empty when the file could not be read
  };

  explicit FakeShareService(const QString& name);

  void setAnswer(Answer answer, const QString& failureMessage = QString());
  void setAcceptsItems(bool accepts) { mAccepts = accepts; }
  const QList<HandOver>& handOvers() const { return mHandOvers; }
  // The number of items of each canShareWithItems question, in order.
  const QList<int>& questions() const { return mQuestions; }

  QString shareServiceName() const override { return mName; }
  QIcon shareServiceImage() const override;
  bool canShareWithItems(const QList<QImage>& items) const override;
  void shareWithItems(const QString& caption, const QList<QUrl>& items) override;

 protected:
  ~FakeShareService() override = default;

 private:
  QString mName;
  Answer mAnswer = kAnswerSuccess;
  QString mFailureMessage;
  bool mAccepts = true;
  QList<HandOver> mHandOvers;
  mutable QList<int> mQuestions;
};
