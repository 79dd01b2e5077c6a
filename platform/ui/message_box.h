// Message boxes that open without waiting, with a hook that lets tests see them instead.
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

// Opens a box with one OK button, modal to its window, and returns at once: no handler
// waits in a loop of its own. `closed` runs once the box is closed (at once for the hook).
void ShowMessageBox(QWidget* parent, MessageIcon icon, const QString& title, const QString& text,
                    std::function<void()> closed = nullptr);

// While set, boxes go to the hook and nothing is shown. For tests.
using MessageBoxHook = std::function<void(const MessageBoxInfo&)>;
void SetMessageBoxHook(MessageBoxHook hook);

} // namespace kelvo::ui
