// Message boxes that open without waiting, with a hook that lets tests see them instead.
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

void ShowMessageBox(QWidget* parent, MessageIcon icon, const QString& title, const QString& text,
                    std::function<void()> closed) {
    if (Hook()) {
        Hook()({icon, title, text});
        if (closed)
            closed();
        return;
    }
    // The error and the stop icon are one and the same on this desktop.
    const QMessageBox::Icon qtIcon =
        icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::Critical;
    if (icon == MessageIcon::Stop)
        QApplication::beep(); // the system's error sound comes with the stop icon
    auto* box = new QMessageBox(qtIcon, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (closed)
        QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] { closed(); });
    box->show();
}

} // namespace kelvo::ui
