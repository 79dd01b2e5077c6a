// What the tests of the practice windows share: the main window on a sound device whose
// stream the test plays out at will, message boxes caught instead of shown, and the
// practice window opened from the main window's menu.
#pragma once

#include "gui/quon.h"

#include "audio/recording_sink.h"
#include "ui/message_box.h"

#include <QAction>
#include <QtTest>

#include <memory>

namespace kelvo::test {

// The device: everything handed over is kept, in order. While `playsAtOnce` is false it
// stays pending until the test lets it play.
class StreamSink : public audio::RecordingSink {
public:
    StreamSink() { holdClock(true); }
    void fadeOut() override {
        ++fades;
        RecordingSink::fadeOut();
    }
    std::size_t pendingCount() { return pending(); }
    void setPlaysAtOnce(bool atOnce) { playsAtOnce_ = atOnce; }
    bool playsAtOnce() const { return playsAtOnce_; }

    const std::vector<audio::Sample>& streamed = samples();
    int fades = 0;

protected:
    std::size_t pending() override {
        if (playsAtOnce_)
            playAll();
        return RecordingSink::pending();
    }

private:
    bool playsAtOnce_ = true;
};

class PracticeWindowFixture {
protected:
    std::unique_ptr<StreamSink> sink;
    std::unique_ptr<TFKelvo> w;
    QList<ui::MessageBoxInfo> boxes;

    // Opens the main window, then the practice window `menuItem` opens; a failure is the
    // test's (QTest::currentTestFailed).
    template <typename Window>
    Window* openFrom(QAction* TFKelvo::*menuItem, Window* (TFKelvo::*window)() const) {
        boxes.clear();
        ui::SetMessageBoxHook([this](const ui::MessageBoxInfo& box) { boxes.append(box); });
        sink = std::make_unique<StreamSink>();
        w = std::make_unique<TFKelvo>(*sink);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        (w.get()->*menuItem)->trigger();
        Window* opened = (w.get()->*window)();
        if (!opened || !QTest::qWaitForWindowExposed(opened))
            return nullptr;
        return opened;
    }

    void closeAll() {
        w.reset();
        sink.reset();
        ui::SetMessageBoxHook(nullptr);
    }
};

} // namespace kelvo::test
