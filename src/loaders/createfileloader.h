#pragma once

#include <QSharedPointer>
#include <QString>

class IFileLoader;

/// The loader for a framework id (compared exactly, case-sensitively): a built-in loader
/// for "resx", "gettext" and the XLIFF frameworks, otherwise the loader script
/// "fileio/<id>.mjs" of the data folder. An empty id gives a loader without a script,
/// which finds nothing in a file and writes nothing. Throws Error "Unknown framework '%1'"
/// when no loader exists for the id, and whatever the loader's construction throws.
QSharedPointer<IFileLoader> createFileLoader(const QString& frameworkId);
