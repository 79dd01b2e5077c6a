// The one gate of a window's handlers: they run one at a time, and user input made
// while one of them sounds waits and is then handled in order. The close request and
// Escape are seen at once.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class QEvent;
class QMimeData;
class QMouseEvent;
class QWidget;

namespace kelvo::ui {

// Thrown out of a sounding when a stop was asked for, to end the run at once.
struct RunStopped {};

class InputGate : public QObject {
public:
    // Watches every event of the application.
    explicit InputGate(QObject* parent = nullptr);
    ~InputGate() override;

    // Runs the handler now, or, when a handler runs already, after it and after the
    // input that waited before this call.
    void run(std::function<void()> handler);

    // Handles the window system while sound plays: repaints, timers and the close
    // request go through, user input is held. Throws RunStopped once a stop is asked.
    void pumpWhileSounding();

    // Ends the sounding handler at its next wait. Cleared when the next handler starts.
    void requestStop() { stopRequested_ = true; }

    // Asked when Escape is pressed while sound plays; returning true eats the key
    // (a run was stopped), false lets it wait like any input.
    void setEscapeHandler(std::function<bool()> handler) { escape_ = std::move(handler); }

    // Told of every press of a key or a mouse button, before it is handled or held:
    // sound may follow.
    void setPressSeen(std::function<void()> handler) { pressSeen_ = std::move(handler); }

    // Forgets the input and handlers that wait (the window is closing).
    void discardWaiting();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool holdInput(QObject* watched, QEvent* event);
    void holdDrop(QObject* window, QEvent* event);
    void forgetDropData(const QMimeData* data);
    void holdMouse(QObject* window, const QMouseEvent* mouse);
    void handOver();

    std::deque<std::function<void()>> waiting_; // input to deliver, handlers to run
    QPointer<QWidget> pressTarget_;             // where the held press went, for what follows it
    std::deque<std::unique_ptr<QMimeData>> dropData_; // kept while held drops wait
    std::function<bool()> escape_;
    std::function<void()> pressSeen_;
    bool busy_ = false;
    bool holding_ = false;
    bool stopRequested_ = false;
    bool eatEscapeRelease_ = false;
};

} // namespace kelvo::ui
