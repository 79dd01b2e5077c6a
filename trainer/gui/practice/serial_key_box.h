// The settings of a key wired to a serial port: the port, the key or paddles, the lines
// they close, how to wire them, and what the port says.
#pragma once

#include "sending/sending_history.h"
#include "sending/serial_keying.h"

#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace kelvo {

class SerialKeyBox : public QWidget {
    Q_OBJECT

public:
    explicit SerialKeyBox(QWidget* parent);

    QComboBox* CBPort;
    QPushButton* BRefresh;
    QComboBox* CBSerialKey;
    QComboBox* CBKeyLine;
    QComboBox* CBDashLine;
    QLabel* LWiring;
    QLabel* LSerialState;

    // The port chosen; "" when there is none.
    std::string port() const;
    SendingKey key() const;
    SerialWiring wiring() const;
    // Lists the ports there are; the one chosen stays chosen while it is there.
    void setPorts(const std::vector<std::string>& ports);
    void showState(const QString& text);

signals:
    // Another port, or Refresh: the port opens again.
    void portChanged();
    // The key or the lines changed.
    void keyChanged();

private:
    void showWiring();
};

} // namespace kelvo
