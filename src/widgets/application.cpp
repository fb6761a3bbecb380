/*
 * Turns exceptions that escape event handlers into error boxes under one shared title.
 */
#include "widgets/application.h"

#include "platform/exception.h"
#include "widgets/errorbox.h"

namespace norvast {
namespace {

// Made on first use, so it is ready even for code that runs before main().
QString& applicationTitle() {
    static QString title;
    return title;
}

}  // namespace

void Application::setTitle(const QString& title) {
    applicationTitle() = title;
}

QString Application::title() {
    return applicationTitle();
}

QString Application::messageFor(const std::exception& failure) {
    const auto* own = dynamic_cast<const Exception*>(&failure);
    // what() gives bytes, which are read in the local encoding. An empty text stays empty rather
    // than becoming a lone ".".
    QString text = own != nullptr ? own->message() : QString::fromLocal8Bit(failure.what());
    if (!text.isEmpty() && !text.endsWith(u'.'))
        text += u'.';
    return text;
}

void Application::ShowException(const std::exception& failure) {
    ErrorBox::current().show(title(), messageFor(failure));
}

void Application::report(const std::exception* failure) noexcept {
    // This function is noexcept, so an exception leaving it would end the process.
    try {
        if (failure != nullptr)
            ShowException(*failure);
        else
            ShowException(Exception(QString()));
    } catch (...) {
        // The error box itself failed; there is nobody left to tell.
    }
}

}  // namespace norvast
