// Makes screen readers speak a text that no focused control shows: a status, a result.
#include "ui/announcer.h"

#include "ui/accessibility.h"

namespace kelvo::ui {

Announcer::Announcer(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("Announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0); // nothing to see or click
    SetAccessibleRole(this, QAccessible::Notification);
    hide();
}

void Announcer::announce(const QString& text) {
    last_ = text;
    if (text.isEmpty())
        return;
    // The name first, so that a reader that answers the showing reads the new text.
    hide();
    setAccessibleName(text);
    show();
    emit announced(text);
}

Announcer& Announcer::of(QWidget* widget) {
    QWidget* window = widget->window();
    if (auto* found = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new Announcer(window);
}

} // namespace kelvo::ui
