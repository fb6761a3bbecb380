#include "app/startup.h"

#include "app/formbase.h"

#include <QScreen>

namespace norvast {

TfrmBase* showMainWindow(const CodePage& codePage, const QStringList& arguments) {
    auto* form = new TfrmBase(codePage);
    if (const QScreen* screen = form->screen()) {
        const QRect area = screen->availableGeometry();
        form->move(area.center() - form->rect().center());
    }
    form->show();
    // The file goes in as the dialog would hand it over; more names than one are not read.
    if (arguments.size() > 1)
        form->openFromOutside(arguments.at(1));
    return form;
}

}  // namespace norvast
