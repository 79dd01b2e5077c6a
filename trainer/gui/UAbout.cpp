// UAbout: the About window, with the program's name, version and credit.
#include "gui/UAbout.h"

#include "ui/design_font.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace kelvo {

using ui::DesignFont;
using ui::PlaceLabel;

namespace {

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

void TFAbout::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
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
