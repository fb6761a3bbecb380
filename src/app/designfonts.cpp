/*
 * Builds both fonts from family lists that Qt tries in order, sized in pixels so that the text
 * does not grow with the screen's DPI.
 */
#include "app/designfonts.h"

#include <QString>
#include <QStringList>

namespace norvast {

QFont tahoma() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR")});
    font.setPixelSize(11);
    return font;
}

QFont tahomaHangeul() {
    QFont font = tahoma();
    // Replaces only the families; the size stays that of tahoma().
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("NanumGothic"),
                      QStringLiteral("Noto Sans CJK KR"), QStringLiteral("DejaVu Sans")});
    return font;
}

}  // namespace norvast
