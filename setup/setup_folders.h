// The folders of this desktop that the deployment uses.
#pragma once

#include "deployment.h"

#include <QString>

namespace kelvo {

// The install folders shared with the trainer, the user's desktop and the menus'
// programs folder, with the payload taken from setupFolder.
DeploymentFolders LookUpFolders(const QString& setupFolder);

} // namespace kelvo
