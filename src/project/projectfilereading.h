#pragma once

#include <QByteArray>
#include <QString>

/// What the readers of the project file share: their messages, and the look at a file's
/// start that tells which reader it needs and which framework it names.
namespace ProjectFileReading {

QString notAProjectFile(const QString& fileName);
QString notAValidProjectFile(const QString& fileName);
QString xmlParserError(const QString& message, int line);
/// The folder the paths in the project file fileName are relative to.
QString absoluteFolderOf(const QString& fileName);

/// The framework ids of retired frameworks: "react-intl" and the React Intl plug-in of
/// the JavaScript compiler, whose id is the compiler's name and "-plugin-react-intl".
bool isRetiredReactIntlFramework(const QString& framework);

/// The framework id stored in a PTF project: the root record's "framework" field. Throws
/// Error when the bytes hold no project record or it names no framework.
QString frameworkFromPtf(const QByteArray& bytes, const QString& fileName);

/// The framework a project file in the current layout names, when the file can be read
/// as a stream: null for whatever upgradeProjectDom would change or refuse, and for files
/// whose start already fails (their errors come from the document reader). Reads no
/// further than the framework element, which this program writes near the top.
QString streamableFramework(const QByteArray& bytes);

} // namespace ProjectFileReading
