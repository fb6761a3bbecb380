#pragma once

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

namespace norvast::test {

// A fresh temporary folder that is also the working folder while the test runs, for
// relative paths.
class InTemporaryWorkingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    QString root() const { return folder_.path(); }
    QString pathOf(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    QString previous_;
};

// What every regular file below `folder` holds, hidden ones included; links are not followed.
inline QSet<QByteArray> contentsBelow(const QString& folder) {
    QSet<QByteArray> contents;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!QFileInfo(path).isSymLink())
            contents.insert(readBytes(path));
    }
    return contents;
}

inline QStringList temporariesBelow(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral(".norvast-*")},
                    QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

}  // namespace norvast::test
