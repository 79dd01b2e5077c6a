// Running an export off the window's thread, with a progress dialog and Cancel.
#include "export_runner.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>

namespace kelvo {

namespace {
constexpr int kQuietMs = 400;   // a short export ends before anything shows
constexpr int kPumpMs = 5;      // how often the window is handled meanwhile
constexpr int kSteps = 1000;    // the dialog's scale
constexpr int kRefreshMs = 100; // how often it shows the progress

void ShowProgress(QWidget* parent, ExportProgress& progress, QThread& worker,
                  const std::atomic<bool>& done) {
    QProgressDialog dialog(QStringLiteral("Exporting sound ..."), QStringLiteral("Cancel"), 0,
                           kSteps, parent);
    dialog.setObjectName(QStringLiteral("ExportProgress"));
    dialog.setWindowTitle(QStringLiteral("Export sound"));
    dialog.setWindowModality(Qt::ApplicationModal); // no other handler starts meanwhile
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop,
                     [&] { progress.cancelled = true; });
    QTimer refresh;
    refresh.callOnTimeout([&] {
        if (const std::size_t total = progress.total)
            dialog.setValue(static_cast<int>(kSteps * progress.done / total));
    });
    refresh.start(kRefreshMs);
    dialog.show();
    // `done` comes before `finished`: checked after connecting, no end is missed.
    if (!done)
        loop.exec();
}

} // namespace

void RunExport(QWidget* parent, ExportProgress& progress, const std::function<void()>& work,
               const std::function<void()>& pump) {
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    }));
    worker->start();
    try {
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < kQuietMs) {
            pump();
            worker->wait(QDeadlineTimer(kPumpMs));
        }
        if (!done)
            ShowProgress(parent, progress, *worker, done);
    } catch (...) {
        progress.cancelled = true; // the work uses this frame: it ends before we leave
        worker->wait();
        throw;
    }
    worker->wait();
    if (failure && !progress.cancelled)
        std::rethrow_exception(failure);
}

} // namespace kelvo
