#include "app/startup.h"

#include "app/formbase.h"
#include "app/screenfit.h"

#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace norvast {
namespace {

// The frame the window manager will put around the window. Until the window has been shown
// the system does not tell it; a caption bar of the style's height stands in for it.
QMargins expectedFrame(QWidget& window) {
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins known = handle->frameMargins();
        if (!known.isNull())
            return known;
    }
    const int caption = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {0, caption, 0, 0};
}

}  // namespace

void fitOnItsScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return;
    window.setGeometry(fitOnScreen(window.size(), window.minimumSize(), expectedFrame(window),
                                   screen->availableGeometry()));
}

TfrmBase* showMainWindow(const CodePage& codePage, const QStringList& arguments) {
    auto* form = new TfrmBase(codePage);
    fitOnItsScreen(*form);
    form->show();
    // The file goes in as the dialog would hand it over; more names than one are not read.
    if (arguments.size() > 1)
        form->openFromOutside(arguments.at(1));
    return form;
}

}  // namespace norvast
