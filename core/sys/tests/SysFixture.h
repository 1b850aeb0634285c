// A private folder of fixture files laid out like the real /proc and /sys, removed when
// the test ends.
#pragma once

#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdlib>
#include <string>

class SysFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(mFolder.path().empty());
    mRoot = QString::fromStdString(mFolder.path());
  }

  // Writes `contents` to "<root><path>", making the folders on the way.
  void Write(const char* path, const QByteArray& contents) {
    const QString full = mRoot + QString::fromLatin1(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(full).absolutePath()));
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(contents), contents.size());
  }
  void MakeFolder(const char* path) { ASSERT_TRUE(QDir().mkpath(mRoot + QString::fromLatin1(path))); }

  zrtest::TempFolder mFolder{"sysroot"};
  QString mRoot;
};
