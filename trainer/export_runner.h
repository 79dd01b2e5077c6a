// Running an export off the window's thread, with a progress dialog and Cancel.
#pragma once

#include "sound_export.h"

#include <functional>

class QWidget;

namespace kelvo {

// Runs `work` on a thread of its own and returns when it has ended, rethrowing its
// error (none when it was cancelled). For a moment `pump` handles the window, as while
// a sign sounds; then a modal progress dialog with Cancel shows. An error out of `pump`
// (the window closes) cancels the work, waits for its end and goes on out.
void RunExport(QWidget* parent, ExportProgress& progress, const std::function<void()>& work,
               const std::function<void()>& pump);

} // namespace kelvo
