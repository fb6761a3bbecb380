#pragma once

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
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

}  // namespace norvast::test
