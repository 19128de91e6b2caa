#pragma once

#include <QDir>
#include <QString>

/// The program's data folder (loader scripts, documents): the folder of the running
/// executable with its last "/lib/" replaced by "/share/". Computed on the first call.
QDir dataDirectory();

/// Replaces the remembered data folder; later calls of dataDirectory return `path` as given.
void setDataDirectory(const QString& path);
