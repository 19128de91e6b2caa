#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

// Helpers for the tests that make their input with programs installed on the machine
// (GNU gettext, translate-toolkit) from the compiled catalogues under /usr/share/locale.

/// True in continuous integration (CI=true), whose set-up (scripts/setup.sh) installs every
/// tool and catalogue these tests need: there, a missing one is a failure, not a skip.
inline bool externalToolsRequired()
{
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

/// Leaves the test function when something it needs is missing: a skip on a developer's
/// machine, a failure in continuous integration. Use instead of QSKIP in these tests.
#define LX_REQUIRE_EXTERNAL(message)                                                                                   \
    do {                                                                                                               \
        const QByteArray lxMissing = QByteArray("needed for this test: ") + QByteArray(message);                       \
        if (externalToolsRequired())                                                                                   \
            QFAIL(lxMissing.constData());                                                                              \
        QSKIP(lxMissing.constData());                                                                                  \
    } while (false)

/// The first of the programs that is not on the PATH, or an empty string.
inline QString missingProgram(const QStringList& programs)
{
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program;
    }
    return QString();
}

/// Runs a program to its end; false with the command line and its error output in
/// errorText when it could not start, timed out or failed.
inline bool runExternalTool(const QString& program, const QStringList& arguments, QString* errorText,
                            const QString& folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *errorText = program + u' ' + arguments.join(u' ') + QStringLiteral(": ")
            + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

/// The compiled catalogues installed for a language, in name order.
inline QStringList catalogueFiles(const QString& language)
{
    const QDir dir(QStringLiteral("/usr/share/locale/%1/LC_MESSAGES").arg(language));
    QStringList paths;
    for (const QString& name : dir.entryList({QStringLiteral("*.mo")}, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

/// Unpacks a compiled catalogue into a PO file laid out by msgcat (given the options);
/// false when a tool failed or the catalogue holds no messages.
inline bool unpackCatalogue(const QString& moPath, const QString& poPath, const QStringList& msgcatOptions,
                            QString* errorText)
{
    const QString raw = poPath + QStringLiteral(".raw");
    if (!runExternalTool(QStringLiteral("msgunfmt"), {moPath, QStringLiteral("-o"), raw}, errorText))
        return false;
    if (!QFile::exists(raw)) {
        *errorText = moPath + QStringLiteral(" holds no messages");
        return false;
    }
    return runExternalTool(QStringLiteral("msgcat"), msgcatOptions + QStringList{QStringLiteral("-o"), poPath, raw},
                           errorText)
        && QFile::exists(poPath);
}

/// What the format's own tool says against the file (msgfmt -c for PO, xmllint with the XLIFF
/// 1.2 schema for XLIFF, xmllint for a well-formed RESX file); empty when it takes the file, or for a format without such a tool
/// (a missing tool is a complaint only in continuous integration).
inline QString formatToolComplaint(const QString& path)
{
    QString program;
    QStringList arguments;
    if (path.endsWith(QLatin1String(".po"))) {
        program = QStringLiteral("msgfmt");
        arguments = {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path};
    } else if (path.endsWith(QLatin1String(".xlf"))) {
        program = QStringLiteral("xmllint");
        arguments = {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                     QStringLiteral(LX_TEST_DATA_DIR "/xliff/schema/xliff-core-1.2-transitional.xsd"), path};
    } else if (path.endsWith(QLatin1String(".resx"))) {
        program = QStringLiteral("xmllint");
        arguments = {QStringLiteral("--noout"), QStringLiteral("--nonet"), path};
    } else {
        return QString();
    }
    if (!missingProgram({program}).isEmpty())
        return externalToolsRequired() ? program + QStringLiteral(" is missing") : QString();
    QString errorText;
    return runExternalTool(program, arguments, &errorText) ? QString() : errorText;
}
