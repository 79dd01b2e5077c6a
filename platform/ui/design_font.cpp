// The fonts the windows were designed with, or the closest this desktop has.
#include "ui/design_font.h"

#include <QLabel>

#include <algorithm>

namespace kelvo::ui {

// Asks for the designed font first and for similar families after it, sized in pixels so that the
// text keeps its designed height whatever the screen's resolution in dots per inch.
QFont DesignFont(const QString& family, int pixelHeight) {
    QFont font;
    font.setFamilies({family, QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

QFont WindowFont() {
    return DesignFont(QStringLiteral("MS Sans Serif"), 11);
}

// Call it after the label's text and font are set, since sizeHint() depends on both. Designed 50
// wide with a hint of 62, the label becomes 62.
void PlaceLabel(QLabel* label, const QRect& designed) {
    const QSize fit = label->sizeHint();
    label->setGeometry(designed.x(), designed.y(), std::max(designed.width(), fit.width()),
                       std::max(designed.height(), fit.height()));
}

} // namespace kelvo::ui
