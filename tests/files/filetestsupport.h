#pragma once

#include "files/savestep.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <utility>
#include <vector>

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

// Calls `hook` before every step of the saves made while it lives.
class OnSaveStep {
public:
    explicit OnSaveStep(SaveStepHook hook) { setSaveStepHookForTesting(std::move(hook)); }
    ~OnSaveStep() { setSaveStepHookForTesting({}); }
    OnSaveStep(const OnSaveStep&) = delete;
    OnSaveStep& operator=(const OnSaveStep&) = delete;
};

// The steps that the saves `save` makes take, in order, when nothing disturbs them.
inline std::vector<SaveStep> stepsOf(const std::function<void()>& save) {
    std::vector<SaveStep> steps;
    const OnSaveStep record([&steps](SaveStep step) { steps.push_back(step); });
    save();
    return steps;
}

}  // namespace norvast::test
