// Running an export off the window's thread, with a progress dialog and Cancel.
#include "gui/export_runner.h"

#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace kelvo {

namespace {
constexpr int kQuietMs = 400;   // a short export ends before anything shows
constexpr int kSteps = 1000;    // the dialog's scale
constexpr int kRefreshMs = 100; // how often it shows the progress
} // namespace

// The finished signal is connected before the thread starts, so even work that ends at once is
// noticed. The signal comes from the worker's thread and is queued, so finished() runs on the
// runner's own thread.
ExportRunner* ExportRunner::Start(QWidget* parent, Work work, Done done) {
    auto* runner = new ExportRunner(parent, std::move(done));
    runner->worker_ = QThread::create([runner, work = std::move(work),
                                       progress = runner->progress_] {
        // An exception leaving a thread's function would end the program, so it is kept here for
        // finished() to pass on.
        try {
            work(*progress);
        } catch (...) {
            runner->failure_ = std::current_exception(); // read after the thread has ended
        }
    });
    connect(runner->worker_, &QThread::finished, runner, &ExportRunner::finished);
    runner->worker_->start();
    // With the runner as the timer's context, the call is dropped if the runner is deleted within
    // the 400 ms.
    QTimer::singleShot(kQuietMs, runner, [runner] { runner->showProgress(); });
    return runner;
}

ExportRunner::ExportRunner(QWidget* parent, Done done)
    : QObject(parent), progress_(std::make_shared<ExportProgress>()), done_(std::move(done)) {
    setObjectName(QStringLiteral("ExportRunner"));
}

ExportRunner::~ExportRunner() {
    // finished() leaves worker_ null, so this wait happens only when the runner is deleted early.
    if (worker_) {
        cancel();
        worker_->wait();
        delete worker_;
    }
    delete dialog_;
}

void ExportRunner::showProgress() {
    if (!worker_ || worker_->isFinished())
        return;
    dialog_ = new QProgressDialog(QStringLiteral("Exporting sound ..."), QStringLiteral("Cancel"),
                                  0, kSteps, qobject_cast<QWidget*>(parent()));
    dialog_->setObjectName(QStringLiteral("ExportProgress"));
    dialog_->setWindowTitle(QStringLiteral("Export sound"));
    dialog_->setWindowModality(Qt::WindowModal); // nothing else changes the text meanwhile
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    connect(dialog_, &QProgressDialog::canceled, this, [this] { cancel(); });
    refresh_ = new QTimer(this);
    refresh_->callOnTimeout(this, [this] {
        // The total is 0 until the work sets it, and dividing by it must wait. After that, 250
        // done of 2000 gives 1000 * 250 / 2000 = 125 steps.
        if (dialog_ && progress_->total)
            dialog_->setValue(static_cast<int>(kSteps * progress_->done / progress_->total));
    });
    refresh_->start(kRefreshMs);
    dialog_->show();
}

void ExportRunner::finished() {
    worker_->wait();
    delete std::exchange(worker_, nullptr);
    delete dialog_;
    const std::exception_ptr failure = progress_->cancelled ? nullptr : failure_;
    const Done done = std::move(done_);
    // The deletion is only queued, so the runner still exists while `done` runs.
    deleteLater();
    if (done)
        done(failure);
}

} // namespace kelvo
