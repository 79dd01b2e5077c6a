// Running an export off the window's thread, with a progress dialog and Cancel.
#pragma once

#include "sound_export.h"

#include <functional>

class QWidget;

namespace kelvo {

// Runs `work` on a thread of its own and returns when it has ended, rethrowing its
// error (none when it was cancelled). Input waits meanwhile, as while a sign sounds; a
// modal progress dialog with Cancel shows when the work lasts longer than a moment.
void RunExport(QWidget* parent, ExportProgress& progress, const std::function<void()>& work);

} // namespace kelvo
