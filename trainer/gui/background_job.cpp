// A file's work run off the window's thread, with a progress dialog and Cancel.
#include "gui/background_job.h"

#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace kelvo {

namespace {
constexpr int kQuietMs = 400;   // a short job ends before anything shows
constexpr int kSteps = 1000;    // the dialog's scale
constexpr int kRefreshMs = 100; // how often it shows the progress
} // namespace

BackgroundJob* BackgroundJob::Start(QWidget* parent, JobTexts texts, Work work, Done done) {
    auto* runner = new BackgroundJob(parent, std::move(texts), std::move(done));
    runner->worker_ = QThread::create([runner, work = std::move(work),
                                       progress = runner->progress_] {
        try {
            work(*progress);
        } catch (...) {
            runner->failure_ = std::current_exception(); // read after the thread has ended
        }
    });
    connect(runner->worker_, &QThread::finished, runner, &BackgroundJob::finished);
    runner->worker_->start();
    QTimer::singleShot(kQuietMs, runner, [runner] { runner->showProgress(); });
    return runner;
}

BackgroundJob::BackgroundJob(QWidget* parent, JobTexts texts, Done done)
    : QObject(parent), texts_(std::move(texts)), progress_(std::make_shared<ExportProgress>()),
      done_(std::move(done)) {
    setObjectName(QStringLiteral("BackgroundJob"));
}

BackgroundJob::~BackgroundJob() {
    if (worker_) {
        cancel();
        worker_->wait();
        delete worker_;
    }
    delete dialog_;
}

void BackgroundJob::showProgress() {
    if (!worker_ || worker_->isFinished())
        return;
    dialog_ = new QProgressDialog(texts_.label, QStringLiteral("Cancel"), 0, 0,
                                  qobject_cast<QWidget*>(parent()));
    dialog_->setObjectName(texts_.name);
    dialog_->setWindowTitle(texts_.title);
    dialog_->setWindowModality(Qt::WindowModal); // nothing else changes the text meanwhile
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    connect(dialog_, &QProgressDialog::canceled, this, [this] { cancel(); });
    refresh_ = new QTimer(this);
    refresh_->callOnTimeout(this, [this] {
        if (dialog_ && progress_->total) {
            dialog_->setMaximum(kSteps);
            dialog_->setValue(static_cast<int>(kSteps * progress_->done / progress_->total));
        }
    });
    refresh_->start(kRefreshMs);
    dialog_->show();
}

void BackgroundJob::finished() {
    worker_->wait();
    delete std::exchange(worker_, nullptr);
    delete dialog_;
    // Work that ended after a cancel, well or not, is cancelled all the same.
    const bool cancelled = progress_->cancelled;
    const std::exception_ptr failure = cancelled ? nullptr : failure_;
    const Done done = std::move(done_);
    deleteLater();
    if (done)
        done(failure, !cancelled && !failure);
}

} // namespace kelvo
