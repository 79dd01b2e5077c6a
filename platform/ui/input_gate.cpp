// The one gate of a window's handlers: they run one at a time, and user input made
// while one of them sounds waits and is then handled in order. The close request and
// Escape are seen at once.
#include "ui/input_gate.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace kelvo::ui {

namespace {

bool IsUserInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    case QEvent::MouseMove:
        // A drag waits with the press that began it; hovering goes through.
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}

bool IsDrag(const QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Drop data may vanish with the drag: each format is read now, while it is offered.
std::unique_ptr<QMimeData> CopyOf(const QMimeData* data) {
    auto copy = std::make_unique<QMimeData>();
    if (data)
        for (const QString& format : data->formats())
            copy->setData(format, data->data(format));
    return copy;
}

} // namespace

InputGate::InputGate(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

InputGate::~InputGate() {
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void InputGate::run(std::function<void()> handler) {
    if (busy_) {
        waiting_.push_back({nullptr, nullptr, std::move(handler)});
        return;
    }
    busy_ = true;
    stopRequested_ = false;
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{busy_};
    handler();
    // Handed over after the handler is done, in the order it came.
    if (!handingOver_) {
        busy_ = false;
        handOver();
    }
}

void InputGate::handOver() {
    handingOver_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{handingOver_};
    while (!waiting_.empty()) {
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        if (next.handler) {
            run(std::move(next.handler));
        } else if (next.receiver) {
            QCoreApplication::sendEvent(next.receiver, next.event.get());
            if (next.event->type() == QEvent::Drop)
                dropData_.pop_front();
        }
    }
}

void InputGate::discardWaiting() {
    waiting_.clear();
    dropData_.clear();
}

void InputGate::pumpWhileSounding() {
    if (!stopRequested_) {
        holding_ = true;
        struct Done {
            bool& holding;
            ~Done() { holding = false; }
        } done{holding_};
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (stopRequested_)
        throw RunStopped{};
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
    if (pressSeen_ && watched->isWindowType() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        pressSeen_();
    if (holding_ && holdInput(watched, event))
        return true;
    return QObject::eventFilter(watched, event);
}

bool InputGate::holdInput(QObject* watched, QEvent* event) {
    // Input reaches a window first; held there, it is later delivered as if new. A
    // dialog shown meanwhile must still be usable.
    if (!watched->isWindowType() || QApplication::activeModalWidget())
        return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() && escape_ && escape_()) {
                eatEscapeRelease_ = true;
                return true;
            }
            if (event->type() == QEvent::KeyRelease && eatEscapeRelease_) {
                eatEscapeRelease_ = key->isAutoRepeat();
                return true;
            }
        }
    }
    if (IsDrag(event)) {
        holdDrop(watched, event);
        return true;
    }
    if (!IsUserInput(event))
        return false;
    waiting_.push_back({watched, std::unique_ptr<QEvent>(event->clone()), nullptr});
    return true;
}

void InputGate::holdDrop(QObject* window, QEvent* event) {
    // The drag is taken as offered so the drop comes; it is delivered afterwards as a
    // drag that enters and drops at once.
    if (event->type() == QEvent::DragLeave)
        return;
    auto* drop = static_cast<QDropEvent*>(event);
    drop->acceptProposedAction();
    if (event->type() != QEvent::Drop)
        return;
    dropData_.push_back(CopyOf(drop->mimeData()));
    const QMimeData* data = dropData_.back().get();
    auto enter =
        std::make_unique<QDragEnterEvent>(drop->position().toPoint(), drop->possibleActions(), data,
                                          drop->buttons(), drop->modifiers());
    waiting_.push_back({window, std::move(enter), nullptr});
    waiting_.push_back({window,
                        std::make_unique<QDropEvent>(drop->position(), drop->possibleActions(),
                                                     data, drop->buttons(), drop->modifiers()),
                        nullptr});
}

} // namespace kelvo::ui
