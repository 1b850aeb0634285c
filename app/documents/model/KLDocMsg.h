// KLDocMsg: one decoded file on its way from the open job to the document manager: the
// native document (retained), the file's path, the decode's result code (-1 when the load
// gave no document) and whether it was brought into the requested colour profile. Copies
// retain the document, so a record may cross threads in a queued signal.
//
// KLDocModelMsg: a change of a document's layer rows for the layers model, sent as a begin
// and an end command around the change (the commands are listed below).
#pragma once

#include <ZRDocument/ZRDocTypes.h>

#include <QList>
#include <QMetaType>
#include <QString>

#include <stdint.h>

class KLDocMsg {
 public:
  KLDocMsg() = default;
  KLDocMsg(const KLDocMsg& other);
  KLDocMsg& operator=(const KLDocMsg& other);
  ~KLDocMsg();

  void setDoc(__ZRDoc* doc);  // retains the new, releases the old
  __ZRDoc* doc() const { return mDoc; }
  void setPath(const QString& path) { mPath = path; }
  const QString& path() const { return mPath; }
  void setResult(int32_t result) { mResult = result; }
  int32_t result() const { return mResult; }
  void setProfileConverted(bool converted) { mProfileConverted = converted; }
  bool profileConverted() const { return mProfileConverted; }

 private:
  __ZRDoc* mDoc = nullptr;  // retained
  QString mPath;
  int32_t mResult = 0;
  bool mProfileConverted = false;
};

enum KLDocModelMsgCmd : int32_t {
  kKLDocModelMsgNone = 0,
  kKLDocModelMsgRowsWillBeRemoved = 1,
  kKLDocModelMsgRowsRemoved = 2,
  kKLDocModelMsgRowsWillBeInserted = 3,
  kKLDocModelMsgRowsInserted = 4,
  kKLDocModelMsgRowsAddedOneByOne = 5,
  kKLDocModelMsgSmartItemsWillBeInserted = 6,
  kKLDocModelMsgSmartItemsInserted = 7,
  kKLDocModelMsgSmartItemsWillBeRemoved = 8,
  kKLDocModelMsgSmartItemsRemoved = 9,
  kKLDocModelMsgRowWillMove = 10,
  kKLDocModelMsgRowMoved = 11,
};

class KLDocModelMsg {
 public:
  KLDocModelMsg() = default;
  KLDocModelMsg(int32_t command, int32_t docID, int32_t row, int32_t childRow, int32_t count) {
    init(command, docID, row, childRow, count);
  }
  virtual ~KLDocModelMsg() = default;
  KLDocModelMsg(const KLDocModelMsg&) = default;
  KLDocModelMsg& operator=(const KLDocModelMsg&) = default;

  void init(int32_t command, int32_t docID, int32_t row, int32_t childRow, int32_t count) {
    mCommand = command;
    mDocID = docID;
    mRow = row;
    mDestinationRow = -1;
    mChildRow = childRow;
    mCount = count;
    mSelect = false;
    mRows.clear();
  }

  int32_t mCommand = kKLDocModelMsgNone;
  int32_t mDocID = -1;
  int32_t mRow = -1;
  int32_t mDestinationRow = -1;
  int32_t mChildRow = -1;
  int32_t mCount = 0;
  bool mSelect = false;
  QList<int32_t> mRows;
};

Q_DECLARE_METATYPE(KLDocMsg)
Q_DECLARE_METATYPE(KLDocModelMsg)
