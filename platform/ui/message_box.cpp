// Modal message boxes, with a hook that lets tests see them instead of waiting for a click.
#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace kelvo::ui {

namespace {

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

} // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

void ShowMessageBox(QWidget* parent, MessageIcon icon, const QString& title, const QString& text) {
    if (Hook()) {
        Hook()({icon, title, text});
        return;
    }
    // The error and the stop icon are one and the same on this desktop.
    const QMessageBox::Icon qtIcon =
        icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::Critical;
    if (icon == MessageIcon::Stop)
        QApplication::beep(); // the system's error sound comes with the stop icon
    QMessageBox box(qtIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace kelvo::ui
