// FakeMetadataServer: a loopback stand-in of the companion metadata server for tests. It
// listens on 127.0.0.1 on a thread of its own and answers the four requests of the
// metadata client ("<base>/<user>/exists", ".../DatabaseMerge", ".../DatabaseDiff?difftime=N",
// ".../delete") much as the real server does, keeps every request it received, and can be
// told to answer 403 {"error": "OLD_DATABASE"}, to answer the next request with a given
// reply, or to stall (take requests and never answer).
//
// With `tls` it speaks https with a self-signed certificate that no client trusts, which
// is what the tests of certificate checking need.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class FakeMetadataServer {
 public:
  struct Request {
    QByteArray method;
    QByteArray rawPath;  // as received, query included
    QString userId;      // the second path segment, decoded
    QString command;     // the third
    QByteArray query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The first header of that name (case-insensitive), and whether there is one.
    QByteArray header(const QByteArray& name, bool* present = nullptr) const;
  };

  // `port`: the loopback port to listen on (0: any free one). A program that reads the
  // server's address at its start needs it before the server can run (the server makes
  // the application object when there is none).
  explicit FakeMetadataServer(bool tls = false, quint16 port = 0);
  // Whether it listens (a port given may be taken).
  bool listening() const;
  ~FakeMetadataServer();
  FakeMetadataServer(const FakeMetadataServer&) = delete;
  FakeMetadataServer& operator=(const FakeMetadataServer&) = delete;

  // "http://127.0.0.1:<port>" (or https).
  QString baseAddress() const;

  // Every complete request, in arrival order.
  QList<Request> requests() const;
  int requestCount() const;
  void clearRequests();

  // The raw value of the "db_uuid" header of the user-exists reply ("db-1" at first; an
  // empty value sends no header).
  void setDatabaseUuid(const QByteArray& raw);
  // Every request is answered 403 {"error": "OLD_DATABASE"} while set.
  void setOldDatabase(bool on);
  // The body of the diff reply; by default {"DiffTime": <difftime>, "UpdateCount": 0,
  // "DbUpdates": []}.
  void setDiffReply(const QByteArray& body);
  // The next request is answered with this status, body and extra raw header lines
  // (each ending in "\r\n").
  void answerNextWith(int status, const QByteArray& body, const QByteArray& extraHeaders = QByteArray());
  // While set, requests are read and never answered.
  void setStall(bool on);
  // The elements of every merge body received, in order.
  QJsonArray mergedUpdates() const;

 private:
  class Impl;
  std::unique_ptr<Impl> mImpl;
};
