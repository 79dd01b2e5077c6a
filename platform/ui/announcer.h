// Makes screen readers speak a text that no focused control shows: a status, a result.
#pragma once

#include <QString>
#include <QWidget>

namespace kelvo::ui {

// Qt offers no announcement event before 6.8. What the accessibility bus carries and screen
// readers speak at once is a notification that shows: this is an empty notification object
// in the window, named with the text and shown anew for every text.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* window);

    // Speaks the text, where a screen reader listens; nothing happens otherwise.
    void announce(const QString& text);
    const QString& lastText() const { return last_; }

    // The announcer of the widget's window, made on first use.
    static Announcer& of(QWidget* widget);

signals:
    void announced(const QString& text);

private:
    QString last_;
};

} // namespace kelvo::ui
