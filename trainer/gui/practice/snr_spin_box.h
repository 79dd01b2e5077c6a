// A spin box of S/N figures as radio amateurs state them: the sign shown, the bandwidth
// named, "+10 dB in 2500 Hz".
#pragma once

#include <QSpinBox>

namespace kelvo {

class SnrSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit SnrSpinBox(QWidget* parent = nullptr);

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
};

} // namespace kelvo
