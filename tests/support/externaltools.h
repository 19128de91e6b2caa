#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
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

/// The program and arguments of the check by the format's own tool for the file (the kind by
/// its extension): msgfmt -c for PO; xmllint with the XLIFF 1.2 schema for XLIFF, and for a
/// well-formed RESX file; with `everyFormat`, also python3's namespace-aware XML parser for
/// XLIFF and RESX, its JSON parser for JSON and ARB, its YAML parser (python3-yaml) for YAML, and
/// php -l for PHP. Empty for a file without such a tool.
inline QStringList formatToolCommands(const QString& path, bool everyFormat, QList<QStringList>* more = nullptr)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const auto python = [&](const char* code) {
        // The system's own Python first: it has python3-yaml, and starts without a shim.
        const QString system = QStringLiteral("/usr/bin/python3");
        const QString program = QFileInfo(system).isExecutable() ? system : QStringLiteral("python3");
        return QStringList{program, QStringLiteral("-c"), QString::fromLatin1(code), path};
    };
    const QStringList xmlParse = python("import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])");
    if (suffix == QLatin1String("po") || suffix == QLatin1String("pot"))
        return {QStringLiteral("msgfmt"), QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                path};
    if (suffix == QLatin1String("xlf") || suffix == QLatin1String("xliff")) {
        if (everyFormat && more)
            more->append(xmlParse);
        return {QStringLiteral("xmllint"), QStringLiteral("--noout"), QStringLiteral("--nonet"),
                // The schema check takes no entity references: they are put in place first.
                QStringLiteral("--noent"), QStringLiteral("--schema"),
                QStringLiteral(LX_TEST_DATA_DIR "/xliff/schema/xliff-core-1.2-transitional.xsd"), path};
    }
    if (suffix == QLatin1String("resx")) {
        if (everyFormat && more)
            more->append(xmlParse);
        return {QStringLiteral("xmllint"), QStringLiteral("--noout"), QStringLiteral("--nonet"), path};
    }
    if (!everyFormat)
        return {};
    if (suffix == QLatin1String("json") || suffix == QLatin1String("arb"))
        return python("import sys, json; json.load(open(sys.argv[1], encoding='utf-8'))");
    if (suffix == QLatin1String("yaml") || suffix == QLatin1String("yml"))
        return python("import sys, yaml; yaml.safe_load(open(sys.argv[1], encoding='utf-8'))");
    if (suffix == QLatin1String("php"))
        return {QStringLiteral("php"), QStringLiteral("-l"), path};
    return {};
}

/// What the format's own tool says against the file (msgfmt -c for PO, xmllint with the XLIFF
/// 1.2 schema for XLIFF, xmllint for a well-formed RESX file); empty when it takes the file, or
/// for a format without such a tool (a missing tool is a complaint only in continuous integration).
inline QString formatToolComplaint(const QString& path)
{
    const QStringList command = formatToolCommands(path, false);
    if (command.isEmpty())
        return QString();
    if (!missingProgram({command.first()}).isEmpty())
        return externalToolsRequired() ? command.first() + QStringLiteral(" is missing") : QString();
    QString errorText;
    return runExternalTool(command.first(), command.mid(1), &errorText) ? QString() : errorText;
}

/// What the tools of the file's format say against it, for every format that has one (see
/// formatToolCommands); empty when they take it. A tool that is not installed is passed over.
inline QString fileToolComplaint(const QString& path)
{
    QList<QStringList> commands;
    const QStringList first = formatToolCommands(path, true, &commands);
    if (!first.isEmpty())
        commands.prepend(first);
    QStringList complaints;
    for (const QStringList& command : std::as_const(commands)) {
        if (!missingProgram({command.first()}).isEmpty())
            continue;
        QString errorText;
        if (!runExternalTool(command.first(), command.mid(1), &errorText))
            complaints.append(errorText);
    }
    return complaints.join(u'\n');
}
