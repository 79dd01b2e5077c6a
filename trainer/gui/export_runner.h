// Running an export off the window's thread, with a progress dialog and Cancel.
#pragma once

#include "transmission/sound_export.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>

class QProgressDialog;
class QThread;
class QTimer;
class QWidget;

namespace kelvo {

// Runs the work on a thread of its own and returns at once; the window goes on. After a
// moment a progress dialog with Cancel shows. `done` runs on the window's thread when the
// work has ended, with its error (none when it succeeded or was cancelled); the runner
// then deletes itself. Deleting it early cancels the work and waits for its end.
class ExportRunner : public QObject {
public:
    using Work = std::function<void(ExportProgress&)>;
    using Done = std::function<void(std::exception_ptr)>;

    static ExportRunner* Start(QWidget* parent, Work work, Done done);
    ~ExportRunner() override;

    void cancel() { progress_->cancelled = true; }

private:
    ExportRunner(QWidget* parent, Done done);
    void showProgress();
    void finished();

    std::shared_ptr<ExportProgress> progress_;
    std::exception_ptr failure_;
    Done done_;
    QThread* worker_ = nullptr;
    QTimer* refresh_ = nullptr;
    QPointer<QProgressDialog> dialog_;
};

} // namespace kelvo
