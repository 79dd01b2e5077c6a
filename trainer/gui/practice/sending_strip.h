// The picture of a check: the learner's keying as a strip of marks above the ideal strip
// of the same text, so a short gap or a long dash shows where it is.
#pragma once

#include "sending/keying.h"

#include <QWidget>

namespace kelvo {

class KeyingStrip : public QWidget {
    Q_OBJECT

public:
    explicit KeyingStrip(QWidget* parent = nullptr);
    void setKeyings(Keying keyed, Keying ideal);
    const Keying& keyed() const { return keyed_; }
    const Keying& ideal() const { return ideal_; }
    QSize minimumSizeHint() const override { return {240, 72}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Keying keyed_;
    Keying ideal_;
};

} // namespace kelvo
