// Modal message boxes, with a hook that lets tests see them instead of waiting for a click.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kelvo::ui {

enum class MessageIcon { Error, Stop, Information };

struct MessageBoxInfo {
    MessageIcon icon;
    QString title;
    QString text;
};

// Shows a modal box with one OK button (or hands it to the hook) and returns when closed.
void ShowMessageBox(QWidget* parent, MessageIcon icon, const QString& title, const QString& text);

// While set, boxes go to the hook and nothing is shown. For tests.
using MessageBoxHook = std::function<void(const MessageBoxInfo&)>;
void SetMessageBoxHook(MessageBoxHook hook);

} // namespace kelvo::ui
