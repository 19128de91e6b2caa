#pragma once

#include <QSharedPointer>
#include <QString>

class IFileLoader;

/// The loader for a framework id (compared exactly, case-sensitively) as the framework
/// registry lists it: a built-in loader or the entry's loader script from the data folder's
/// "fileio/"; an id the registry does not list loads "fileio/<id>.mjs" when that exists.
/// An empty id gives a loader without a script,
/// which finds nothing in a file and writes nothing. Throws Error "Unknown framework '%1'"
/// when no loader exists for the id, and whatever the loader's construction throws.
QSharedPointer<IFileLoader> createFileLoader(const QString& frameworkId);
