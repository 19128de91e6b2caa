#pragma once

#include "core/datadirectory.h"
#include "core/metrics.h"
#include "model/defaultprototypes.h"
#include "widgets/iconpaths.h"

#include <QString>

// What a test of windows and dialogs sets up once, before its first case: the data folder of
// the build (frameworks, languages), the node prototypes, the widgets' icons, and the
// metrics client the windows' events go to (it sends nothing before it is started).
inline void initWindowTests()
{
    setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
    createDefaultPrototypes();
    initWidgetResources();
    Metrics::create(QStringLiteral("1"));
}
