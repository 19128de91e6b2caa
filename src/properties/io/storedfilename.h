#pragma once

#include "properties/gfilename.h"

#include <QDir>
#include <QString>

/// The stored form of a file name in a document in `base`: relative to that folder,
/// the folder itself as "./", an empty name as empty text. XML and PTF share it.
QString storedFileName(const QDir& base, const GFileName& name);

/// The file name that `text`, read from a document in `base`, stands for.
GFileName fileNameFromStored(const QDir& base, const QString& text);
