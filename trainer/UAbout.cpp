// UAbout: the About window, with the program's name, version and credit.
#include "UAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace kelvo {

namespace {

// The window was designed for "MS Sans Serif" and "Arial" by pixel height. Their widths
// decide how the text fits, so the Arial-metric families come first where the system has
// one; otherwise its own sans-serif family stands in.
QFont DesignFont(const QString& family, int pixelHeight) {
    QFont font;
    font.setFamilies({family, QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

// Labels size themselves to their text from their designed top-left corner; the designed
// size stays the least, so a wider substitute font never clips the text.
void PlaceLabel(QLabel* label, const QRect& designed) {
    const QSize fit = label->sizeHint();
    label->setGeometry(designed.x(), designed.y(), std::max(designed.width(), fit.width()),
                       std::max(designed.height(), fit.height()));
}

constexpr QRect kAuthorPlace(44, 56, 95, 13);

} // namespace

TFAbout::TFAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      BOK(new QPushButton(QStringLiteral("OK"), this)), LAuthor(new QLabel(this)),
      LKelvo(new QLabel(QStringLiteral("Kelvo"), this)), LPhone(new QLabel(this)),
      LVersion(new QLabel(QStringLiteral("The version 2.0.0.0"), this)) {
    setWindowTitle(QStringLiteral("About ..."));
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(199, 130);
    move(150, 53);

    LKelvo->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 21));
    PlaceLabel(LKelvo, QRect(72, 8, 53, 24));
    PlaceLabel(LVersion, QRect(48, 36, 92, 13));
    PlaceLabel(LAuthor, kAuthorPlace);
    // No telephone of anyone is given; the line stays, empty.
    PlaceLabel(LPhone, QRect(48, 76, 96, 13));

    BOK->setGeometry(60, 96, 75, 25);
    // The labels take no focus, so the button is first and only in the tab order.
    connect(BOK, &QPushButton::clicked, this, &TFAbout::BOKClick);
}

int TFAbout::ShowModal() {
    return exec();
}

void TFAbout::FormShow() {
    LAuthor->setText(QStringLiteral("kelvo, free software"));
    PlaceLabel(LAuthor, kAuthorPlace);
}

void TFAbout::BOKClick() {
    close();
}

void TFAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system (a restore); only the program's own
    // showing is a new showing.
    if (!event->spontaneous())
        FormShow();
}

} // namespace kelvo
