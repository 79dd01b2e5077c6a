// The one gate of a window's handlers: they run one at a time, and user input made
// while one of them sounds waits and is then handled in order. The close request and
// Escape are seen at once.
#include "ui/input_gate.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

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

// The widget of a top-level window.
QWidget* WidgetOf(QObject* window) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (static_cast<QObject*>(top->windowHandle()) == window)
            return top;
    return nullptr;
}

// Delivers a copy of the event to the window later.
std::function<void()> DeliveryOf(QObject* window, QEvent* event) {
    QPointer<QObject> receiver(window);
    std::shared_ptr<QEvent> copy(event->clone());
    return [receiver, copy] {
        if (receiver)
            QCoreApplication::sendEvent(receiver, copy.get());
    };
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
        waiting_.push_back([this, handler = std::move(handler)] { run(handler); });
        return;
    }
    busy_ = true;
    stopRequested_ = false;
    struct Done {
        InputGate& gate;
        ~Done() {
            gate.busy_ = false;
            gate.handOver();
        }
    } done{*this};
    handler();
}

void InputGate::handOver() {
    // Posted, not sent: delivered from the event loop once the handler and the event
    // that started it are done, as if just made, in the order they came. Input that
    // arrives meanwhile goes after them.
    for (std::function<void()>& next : waiting_)
        QMetaObject::invokeMethod(this, std::move(next), Qt::QueuedConnection);
    waiting_.clear();
}

void InputGate::discardWaiting() {
    waiting_.clear();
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
    if (event->type() == QEvent::Drop && !holding_)
        forgetDropData(static_cast<QDropEvent*>(event)->mimeData());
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
    if (auto* mouse = dynamic_cast<QMouseEvent*>(event))
        holdMouse(watched, mouse);
    else
        waiting_.push_back(DeliveryOf(watched, event));
    return true;
}

void InputGate::holdMouse(QObject* window, const QMouseEvent* mouse) {
    // Delivered to the widget under the press, and what follows the press to the same
    // widget, as the window would: sent to the window again, the held presses would all
    // share the pointing device's one point and take each other's places.
    QWidget* top = WidgetOf(window);
    if (!top) {
        waiting_.push_back(DeliveryOf(window, const_cast<QMouseEvent*>(mouse)));
        return;
    }
    QWidget* target = pressTarget_;
    if (mouse->type() == QEvent::MouseButtonPress || mouse->type() == QEvent::MouseButtonDblClick ||
        !target) {
        target = top->childAt(mouse->position().toPoint());
        if (!target)
            target = top;
        pressTarget_ = target;
    }
    if (mouse->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton)
        pressTarget_ = nullptr;
    waiting_.push_back([to = QPointer<QWidget>(target), type = mouse->type(),
                        local = target->mapFrom(top, mouse->position()),
                        scene = mouse->scenePosition(), global = mouse->globalPosition(),
                        button = mouse->button(), buttons = mouse->buttons(),
                        modifiers = mouse->modifiers(), device = mouse->pointingDevice()] {
        if (!to)
            return;
        QMouseEvent again(type, local, scene, global, button, buttons, modifiers, device);
        QCoreApplication::sendEvent(to, &again);
    });
}

void InputGate::forgetDropData(const QMimeData* data) {
    // Kept until the drop it was copied for has been delivered.
    for (auto it = dropData_.begin(); it != dropData_.end(); ++it) {
        if (it->get() == data) {
            QMimeData* kept = it->release();
            dropData_.erase(it);
            QTimer::singleShot(0, this, [kept] { delete kept; });
            return;
        }
    }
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
    QDragEnterEvent enter(drop->position().toPoint(), drop->possibleActions(), data,
                          drop->buttons(), drop->modifiers());
    QDropEvent dropped(drop->position(), drop->possibleActions(), data, drop->buttons(),
                       drop->modifiers());
    waiting_.push_back(DeliveryOf(window, &enter));
    waiting_.push_back(DeliveryOf(window, &dropped));
}

} // namespace kelvo::ui
