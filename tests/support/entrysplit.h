#pragma once

// A translation file cut into its entries, each under the name the file gives it, so that a
// test can tell which entries a save changed: PO entries (by context and message), XLIFF units
// (by id; groups and the file's head as entries of their own), RESX data, header, metadata and
// assembly elements (by name) as the bytes the file holds; the script formats (JSON, ARB,
// YAML, properties, Laravel PHP) at each path their own parser reads (python3's json and yaml,
// php), every value beside the texts included, as the file spells them (the keys above, then
// the entry's line from its key to the end of its value), with the value read there, the value's
// own spelling, the comment lines right above the entry and the comment on its last line, and
// their comments by the key they stand above. Paths of segments are joined with entrySeparator.
//
//   const testsupport::SplitFiles split = testsupport::splitEntries({{"de.json", bytes}, ...});

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

/// Joins the segments of an entry's path.
inline constexpr char16_t entrySeparator = u'\x1f';

struct SplitFile
{
    /// Each entry's bytes.
    QMap<QString, QByteArray> entries;
    /// The value the format's parser reads at an entry (JSON), where the format has a parser.
    QMap<QString, QByteArray> values;
    /// The path of the anchored node that an entry a YAML alias or merge gives comes from.
    QHash<QString, QString> via;
    /// Other names of an entry (an XLIFF unit's resname, a PO entry's message without its
    /// context): the ID may be spelled either way.
    QHash<QString, QStringList> aliases;
    /// Entries that hold others (an XLIFF group: its head, with the units below it): one may
    /// go with its last member, or come with members that are all new.
    QHash<QString, QStringList> members;
    /// A comment's entry: the key of the line right below it, which it belongs to.
    QHash<QString, QString> anchors;
    /// The script formats: each entry's value as the file spells it (its tag, anchor and
    /// quotes included), the comment lines right above the entry's line, and the comment after
    /// its value on the line it ends.
    QMap<QString, QByteArray> spellings;
    QMap<QString, QByteArray> leads;
    QMap<QString, QByteArray> trails;
    /// Why the file could not be cut; empty when it was.
    QString problem;
    /// The program the machine lacks to read the file (php, python3 or its yaml module); the
    /// file is then not cut, and that is no fault of the file.
    QString missing;
};

using SplitFiles = QMap<QString, SplitFile>;

namespace entrysplit {

/// A name read from the file's bytes (taken in as Latin-1 to keep every byte) as UTF-8, to be
/// matched against the IDs.
inline QString nameText(const QString& latin1)
{
    return QString::fromUtf8(latin1.toLatin1());
}

/// The key, or where the file holds it already, the key with the number of its occurrence.
inline QString uniqueKey(const SplitFile& split, const QString& key)
{
    QString unique = key;
    for (int n = 2; split.entries.contains(unique); ++n)
        unique = key + QStringLiteral("#") + QString::number(n);
    return unique;
}

inline QString attribute(const QString& tag, const QString& name)
{
    const QRegularExpression re(QStringLiteral("\\s%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')").arg(name));
    const QRegularExpressionMatch m = re.match(tag);
    return m.hasMatch() ? nameText(m.captured(1) + m.captured(2)) : QString();
}

/// XLIFF: each trans-unit's element by its id; each group's head (its open tag and what stands
/// before its first child element that is a group or unit) by "group:" and its id, with the
/// units below it as its members; the file element's head by "file:" and its original.
inline SplitFile splitXliff(const QString& text)
{
    SplitFile split;
    static const QRegularExpression token(
        QStringLiteral("<(/?)((?:[\\w.-]+:)?(?:trans-unit|group|file|body))\\b[^>]*?(/?)>"),
        QRegularExpression::DotMatchesEverythingOption);
    struct Open
    {
        QString key;
        qsizetype headStart;
        bool headOpen;
    };
    QList<Open> groups;
    QRegularExpressionMatchIterator it = token.globalMatch(text);
    qsizetype unitStart = -1;
    QString unitKey;
    const auto closeHead = [&](qsizetype at) {
        if (!groups.isEmpty() && groups.last().headOpen) {
            Open& g = groups.last();
            split.entries.insert(g.key, text.mid(g.headStart, at - g.headStart).trimmed().toLatin1());
            g.headOpen = false;
        }
    };
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const bool empty = !m.captured(3).isEmpty();
        const QString name = m.captured(2).section(u':', -1);
        if (unitStart >= 0) {
            if (closing && name == QLatin1String("trans-unit")) {
                split.entries.insert(unitKey, text.mid(unitStart, m.capturedEnd() - unitStart).toLatin1());
                unitStart = -1;
            }
            continue;
        }
        if (name == QLatin1String("trans-unit") && !closing) {
            closeHead(m.capturedStart());
            const QString id = uniqueKey(split, attribute(m.captured(), QStringLiteral("id")));
            const QString resname = attribute(m.captured(), QStringLiteral("resname"));
            if (!resname.isEmpty())
                split.aliases[id].append(resname);
            for (const Open& g : std::as_const(groups))
                split.members[g.key].append(id);
            if (empty) {
                split.entries.insert(id, m.captured().toLatin1());
            } else {
                unitStart = m.capturedStart();
                unitKey = id;
            }
        } else if (name == QLatin1String("group")) {
            if (closing) {
                closeHead(m.capturedStart());
                if (!groups.isEmpty())
                    groups.removeLast();
            } else {
                closeHead(m.capturedStart());
                const QString key =
                    uniqueKey(split, QStringLiteral("group:") + attribute(m.captured(), QStringLiteral("id")));
                groups.append({key, m.capturedStart(), !empty});
                if (empty)
                    split.entries.insert(key, m.captured().toLatin1());
            }
        } else if (name == QLatin1String("file") && !closing) {
            const qsizetype body =
                text.indexOf(QRegularExpression(QStringLiteral("<(?:[\\w.-]+:)?body\\b")), m.capturedEnd());
            split.entries.insert(QStringLiteral("file:") + attribute(m.captured(), QStringLiteral("original")),
                                 text.mid(m.capturedStart(), (body < 0 ? m.capturedEnd() : body) - m.capturedStart())
                                     .trimmed()
                                     .toLatin1());
        }
    }
    if (unitStart >= 0)
        split.problem = QStringLiteral("a trans-unit is not closed");
    return split;
}

/// RESX: each data element by its name; resheader, metadata and assembly elements by their
/// kind and name.
inline SplitFile splitResx(const QString& text)
{
    SplitFile split;
    static const QRegularExpression element(
        QStringLiteral("<(data|resheader|metadata|assembly)\\b([^>]*?)(?:/>|>.*?</\\1\\s*>)"),
        QRegularExpression::DotMatchesEverythingOption);
    for (QRegularExpressionMatchIterator it = element.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString kind = m.captured(1);
        const QString name = attribute(
            m.captured(2), kind == QLatin1String("assembly") ? QStringLiteral("alias") : QStringLiteral("name"));
        const QString key = uniqueKey(split, kind == QLatin1String("data") ? name : kind + u':' + name);
        split.entries.insert(key, m.captured().toLatin1());
    }
    return split;
}

/// The text of the quoted strings of a PO keyword's lines, escapes undone.
inline QString poString(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        const qsizetype open = line.indexOf(u'"');
        const qsizetype close = line.lastIndexOf(u'"');
        if (open < 0 || close <= open)
            continue;
        const QString quoted = line.mid(open + 1, close - open - 1);
        for (qsizetype i = 0; i < quoted.size(); ++i) {
            QChar c = quoted.at(i);
            if (c == u'\\' && i + 1 < quoted.size()) {
                const QChar e = quoted.at(++i);
                c = e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e;
            }
            text += c;
        }
    }
    return text;
}

/// PO: each entry (the lines between blank lines, its comments included) by its context and
/// message joined with U+0004 ("#~" first for an obsolete one, "header" for the header), with
/// the context and the message alone as aliases; a block of comments only by its text.
inline SplitFile splitPo(const QString& text)
{
    SplitFile split;
    const QStringList lines = text.split(u'\n');
    QStringList block;
    const auto finish = [&] {
        if (block.isEmpty())
            return;
        QString keyword;
        QHash<QString, QStringList> strings;
        bool obsolete = false;
        for (QString line : std::as_const(block)) {
            if (line.startsWith(QLatin1String("#~"))) {
                obsolete = true;
                line = line.mid(2).trimmed();
            }
            if (line.startsWith(u'#'))
                continue;
            if (line.startsWith(u'"')) {
                strings[keyword].append(line);
                continue;
            }
            keyword = line.section(u' ', 0, 0);
            strings[keyword].append(line.section(u' ', 1));
        }
        QString key;
        if (!strings.contains(QStringLiteral("msgid"))) {
            key = QStringLiteral("comment:") + block.join(u'\n');
        } else {
            const QString context = nameText(poString(strings.value(QStringLiteral("msgctxt"))));
            const QString message = nameText(poString(strings.value(QStringLiteral("msgid"))));
            const bool header = !obsolete && message.isEmpty() && !strings.contains(QStringLiteral("msgctxt"));
            key = header ? QStringLiteral("header")
                         : (obsolete ? QStringLiteral("#~") : QString()) + context + u'\x04' + message;
            if (!header && !obsolete) {
                // The ID as gettext projects spell it: the message, " | " and its plural, " @" and
                // the context.
                const QString plural = nameText(poString(strings.value(QStringLiteral("msgid_plural"))));
                QString id = message;
                if (strings.contains(QStringLiteral("msgid_plural")))
                    id += QStringLiteral(" | ") + plural;
                if (strings.contains(QStringLiteral("msgctxt")))
                    id += QStringLiteral(" @") + context;
                split.aliases[key] = QStringList{context, message, context + entrySeparator + message, id};
            }
        }
        key = uniqueKey(split, key);
        split.entries.insert(key, block.join(u'\n').toLatin1());
        block.clear();
    };
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            finish();
        else
            block.append(line);
    }
    finish();
    return split;
}

/// The script formats, all at once through python3 (and php for PHP files): name -> split.
inline SplitFiles splitByScript(const QMap<QString, QByteArray>& files)
{
    SplitFiles result;
    if (files.isEmpty())
        return result;
    QTemporaryDir dir;
    QStringList arguments{QStringLiteral(LX_TEST_DATA_DIR "/../support/entrysplit.py")};
    QHash<QString, QString> names;
    int n = 0;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = dir.filePath(QString::number(n++) + u'.' + QFileInfo(it.key()).suffix().toLower());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size()) {
            result[it.key()].problem = QStringLiteral("cannot write ") + path;
            continue;
        }
        names.insert(path, it.key());
        arguments.append(path);
    }
    QProcess process;
    // The system's own Python: it has python3-yaml, and starts without a shim.
    const QString system = QStringLiteral("/usr/bin/python3");
    process.start(QFileInfo(system).isExecutable() ? system : QStringLiteral("python3"), arguments);
    if (!process.waitForStarted(30000)) {
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            result[it.value()].missing = QStringLiteral("python3");
        return result;
    }
    const bool finished = process.waitForFinished(120000);
    const QByteArray out = process.readAllStandardOutput();
    const QJsonObject all = QJsonDocument::fromJson(out).object();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        SplitFile& split = result[it.value()];
        const QJsonObject one = all.value(it.key()).toObject();
        if (!finished || process.exitCode() != 0 || one.isEmpty()) {
            split.problem =
                QStringLiteral("the entries could not be read: ") + QString::fromUtf8(process.readAllStandardError());
            continue;
        }
        if (one.contains(QLatin1String("missing"))) {
            split.missing = one.value(QLatin1String("missing")).toString();
            continue;
        }
        if (one.contains(QLatin1String("error"))) {
            split.problem = one.value(QLatin1String("error")).toString();
            continue;
        }
        const auto bytesByKey = [&](const char* name, QMap<QString, QByteArray>& into) {
            const QJsonObject object = one.value(QLatin1String(name)).toObject();
            for (auto v = object.constBegin(); v != object.constEnd(); ++v)
                into.insert(v.key(), v.value().toString().toUtf8());
        };
        bytesByKey("entries", split.entries);
        bytesByKey("values", split.values);
        const QJsonObject via = one.value(QLatin1String("via")).toObject();
        for (auto v = via.constBegin(); v != via.constEnd(); ++v)
            split.via.insert(v.key(), v.value().toString());
        const QJsonObject anchors = one.value(QLatin1String("anchors")).toObject();
        for (auto a = anchors.constBegin(); a != anchors.constEnd(); ++a)
            split.anchors.insert(a.key(), a.value().toString());
        bytesByKey("spellings", split.spellings);
        bytesByKey("leads", split.leads);
        bytesByKey("trails", split.trails);
    }
    return result;
}

} // namespace entrysplit

/// Every file cut into its entries, by the family its extension names; a file of no known
/// family is one entry under its own name.
inline SplitFiles splitEntries(const QMap<QString, QByteArray>& files)
{
    SplitFiles result;
    QMap<QString, QByteArray> scripted;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString suffix = QFileInfo(it.key()).suffix().toLower();
        // The XML and PO families are compared as the bytes they hold.
        const QString text = QString::fromLatin1(it.value());
        if (suffix == QLatin1String("po") || suffix == QLatin1String("pot"))
            result.insert(it.key(), entrysplit::splitPo(text));
        else if (suffix == QLatin1String("xlf") || suffix == QLatin1String("xliff"))
            result.insert(it.key(), entrysplit::splitXliff(text));
        else if (suffix == QLatin1String("resx"))
            result.insert(it.key(), entrysplit::splitResx(text));
        else if (QStringList{QStringLiteral("json"), QStringLiteral("arb"), QStringLiteral("yaml"),
                             QStringLiteral("yml"), QStringLiteral("php"), QStringLiteral("properties")}
                     .contains(suffix))
            scripted.insert(it.key(), it.value());
        else
            result[it.key()].entries.insert(QStringLiteral("file:") + it.key(), it.value());
    }
    const SplitFiles byScript = entrysplit::splitByScript(scripted);
    for (auto it = byScript.cbegin(); it != byScript.cend(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

} // namespace testsupport
