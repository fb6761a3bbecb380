#pragma once

#include "app/formbase.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

namespace norvast::test {

// The main window on code page 949, shown and exposed, as a user meets it.
inline std::unique_ptr<TfrmBase> showMainWindow() {
    auto form = std::make_unique<TfrmBase>(CodePage(949));
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
}

}  // namespace norvast::test
