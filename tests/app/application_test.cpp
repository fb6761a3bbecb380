/*
 * Checks that an exception thrown by a handler or during start-up ends in one recorded error box
 * instead of escaping, and that Qt's own texts follow the locale. The failure tests pass throwing
 * callables to the application's guards and read back what the recording box caught; the
 * translation test installs and removes one translator at a time.
 */
#include "widgets/application.h"
#include "app/qttranslations.h"
#include "platform/exception.h"
#include "support/recordingerrorbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <stdexcept>

namespace norvast {
namespace {

struct FailureCase {
    const char* name;
    std::function<void()> fail;
    QString shown;
};

TEST(ApplicationDispatch, ShowsWhatAHandlerThrowsAndCarriesOn) {
    const std::vector<FailureCase> cases = {
        {"own message gets a final period",
         [] { throw Exception(QStringLiteral("Unable to create directory")); },
         QStringLiteral("Unable to create directory.")},
        {"a period is not doubled", [] { throw Exception(QStringLiteral("Done.")); },
         QStringLiteral("Done.")},
        {"standard exception", [] { throw std::runtime_error("boom"); }, QStringLiteral("boom.")},
        {"empty message stays empty", [] { throw Exception(QString()); }, QString()},
        {"non-standard exception shows an empty text", [] { throw 42; }, QString()},
    };
    for (const FailureCase& c : cases) {
        // A new box for each case keeps the count at exactly one message, whatever earlier cases
        // showed.
        test::RecordingErrorBox box;
        bool after = false;
        Application::dispatch(c.fail);
        // A second handler has to run normally after the failed one, and without adding a message.
        Application::dispatch([&] { after = true; });
        ASSERT_EQ(box.texts.size(), 1) << c.name;
        EXPECT_EQ(box.texts[0], c.shown) << c.name;
        EXPECT_EQ(box.titles[0], QStringLiteral("VB 6 Norvast")) << c.name;
        EXPECT_TRUE(after) << c.name;
    }
}

// Start-up failures show the same box, and the exit code stays 0.
TEST(ApplicationStartup, ShowsWhatEscapesAndExitsWithZero) {
    test::RecordingErrorBox box;
    EXPECT_EQ(Application::runGuarded([] { throw std::bad_alloc(); }), 0);
    EXPECT_EQ(Application::runGuarded([] { throw 3.5; }), 0);
    // A callable that returns normally shows nothing, which is why two texts are expected after
    // three calls.
    EXPECT_EQ(Application::runGuarded([] {}), 0);
    ASSERT_EQ(box.texts.size(), 2);
    // The text is what() plus the final period, so it depends on the standard library's wording
    // for bad_alloc.
    EXPECT_EQ(box.texts[0], QStringLiteral("std::bad_alloc."));
    EXPECT_EQ(box.texts[1], QString());
}

}  // namespace
}  // namespace norvast

namespace norvast {
namespace {

// Qt's own texts (the views' context menus, the open dialog) follow the system's language
// where a translation is installed, and stay English for a language without one.
TEST(QtTranslations, TheViewsMenuSpeaksTheSystemsLanguage) {
    const QString undo = QStringLiteral("&Undo");
    for (const char* name : {"ko_KR", "ja_JP", "zh_CN", "zh_TW"}) {
        SCOPED_TRACE(name);
        QTranslator* translator = installQtTranslations(QLocale(QLatin1String(name)));
        ASSERT_NE(translator, nullptr) << "Qt's translations are not installed";
        EXPECT_NE(QCoreApplication::translate("QWidgetTextControl", "&Undo"), undo);
        // The caller owns the translator. Removing it before the next language keeps one
        // translation from answering for another, and lets the last check see English again.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    EXPECT_EQ(installQtTranslations(QLocale(QStringLiteral("xx_XX"))), nullptr);
    EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Undo"), undo);
}

}  // namespace
}  // namespace norvast
