// A file's work (an export, a decoding) run off the window's thread, with a progress dialog
// and Cancel.
#pragma once

#include "transmission/sound_export.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QProgressDialog;
class QThread;
class QTimer;
class QWidget;

namespace kelvo {

// What the progress dialog says, and its object name.
struct JobTexts {
    QString name;
    QString title;
    QString label;
};

// Runs the work on a thread of its own and returns at once; the window goes on. After a
// moment a progress dialog with Cancel shows: a bar while the work counts its progress, a
// busy bar before. `done` runs on the window's thread when the work has ended, with its
// error (none when it succeeded or was cancelled) and whether it succeeded; the job then
// deletes itself. Deleting it early cancels the work and waits for its end.
class BackgroundJob : public QObject {
public:
    using Work = std::function<void(ExportProgress&)>;
    using Done = std::function<void(std::exception_ptr failure, bool succeeded)>;

    static BackgroundJob* Start(QWidget* parent, JobTexts texts, Work work, Done done);
    ~BackgroundJob() override;

    void cancel() { progress_->cancelled = true; }

private:
    BackgroundJob(QWidget* parent, JobTexts texts, Done done);
    void showProgress();
    void finished();

    JobTexts texts_;
    std::shared_ptr<ExportProgress> progress_;
    std::exception_ptr failure_;
    Done done_;
    QThread* worker_ = nullptr;
    QTimer* refresh_ = nullptr;
    QPointer<QProgressDialog> dialog_;
};

} // namespace kelvo
