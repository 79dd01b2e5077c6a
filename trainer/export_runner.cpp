// Running an export off the window's thread, with a progress dialog and Cancel.
#include "export_runner.h"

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
constexpr int kSteps = 1000;    // the dialog's scale
constexpr int kRefreshMs = 100; // how often it shows the progress
} // namespace

void RunExport(QWidget* parent, ExportProgress& progress, const std::function<void()>& work) {
    std::exception_ptr failure;
    std::atomic<bool> done{false}; // before `finished`, which QThread sends before isFinished()
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kQuietMs, &loop, &QEventLoop::quit);
    worker->start();
    // The window repaints, but clicks and keys wait, as they do while a sign sounds.
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!done) {
        QProgressDialog dialog(QStringLiteral("Exporting sound ..."), QStringLiteral("Cancel"), 0,
                               kSteps, parent);
        dialog.setObjectName(QStringLiteral("ExportProgress"));
        dialog.setWindowTitle(QStringLiteral("Export sound"));
        dialog.setWindowModality(Qt::ApplicationModal); // no handler runs inside this one
        dialog.setMinimumDuration(0);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        QObject::connect(&dialog, &QProgressDialog::canceled, &loop,
                         [&] { progress.cancelled = true; });
        QTimer refresh;
        refresh.callOnTimeout([&] {
            if (const std::size_t total = progress.total)
                dialog.setValue(static_cast<int>(kSteps * progress.done / total));
        });
        refresh.start(kRefreshMs);
        dialog.show();
        loop.exec();
    }
    worker->wait();
    if (failure && !progress.cancelled)
        std::rethrow_exception(failure);
}

} // namespace kelvo
