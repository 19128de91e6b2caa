/*
 * Builds small project files as XML text, reads them into a Project and compares the outcome of
 * validation with an expected message. The helpers in the unnamed namespace compose the XML, write
 * it to a file and cut the check's text out of the thrown error. The table-driven tests run
 * ValidateProjectVisitor on the project they have read, and two of them also hold
 * requireReadableProjectFile, which works on raw bytes, to the same verdict. Throughout, an empty
 * string stands for a project that passes. The tests share a temporary directory and the data
 * directory, both of which initTestCase checks or sets before any row runs.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/datadirectory.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "project/datamodelreader.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "project/validateprojectvisitor.h"
#include "properties/propertyfilename.h"
#include "properties/propertystring.h"
#include "documentbytes.h"

namespace {

// Codes go into the XML unescaped, so they must not contain markup characters. An empty list still
// gives an empty languages element.
QString languages(const QStringList& codes)
{
    QString xml = QStringLiteral("<languages>");
    for (const QString& code : codes)
        xml += QStringLiteral("<language><code>%1</code></language>").arg(code);
    return xml + QStringLiteral("</languages>");
}

/// One translation package per entry, "name:de,en" giving its URL languages.
QString packages(const QStringList& specs)
{
    QString xml = QStringLiteral("<translation_packages>");
    for (const QString& spec : specs) {
        const QString name = spec.section(QLatin1Char(':'), 0, 0);
        // Takes everything after the first colon. For "main:" this is empty, and since empty parts
        // are skipped below, the package ends up with no URLs. "main:de-DE,en-US" gives two, with
        // the paths de-DE.po and en-US.po.
        const QString codes = spec.section(QLatin1Char(':'), 1);
        xml += QStringLiteral("<translation_package><name>%1</name><translation_urls>").arg(name);
        for (const QString& code : codes.split(QLatin1Char(','), Qt::SkipEmptyParts))
            xml += QStringLiteral("<translation_url><path>%1.po</path><language>%1</language></translation_url>")
                       .arg(code);
        xml += QStringLiteral("</translation_urls></translation_package>");
    }
    return xml + QStringLiteral("</translation_packages>");
}

// The children are ready-made XML, so calls nest to build deeper trees and sibling nodes are
// joined with +. The arg overload taking several strings replaces all markers in one pass, so a
// percent sign in a name or child is not taken for a marker.
QString node(const QString& tag, const QString& name, const QString& children = QString())
{
    return QStringLiteral("<%1><name>%2</name><children>%3</children></%1>").arg(tag, name, children);
}

/// An ID with one translation per entry: "de" or "de:one" for a plural form.
QString id(const QString& name, const QStringList& translations = QStringList())
{
    QString xml = QStringLiteral("<concept_node><name>%1</name><translations>").arg(name);
    for (const QString& t : translations) {
        // An entry "de-DE:one" gives the language de-DE and the plural form one. An entry without
        // a colon gets no plural_form element at all, which makes it the singular. The entries are
        // written in list order, which matters to the rows about plural forms.
        xml += QStringLiteral("<translation><language>%1</language>").arg(t.section(QLatin1Char(':'), 0, 0));
        if (t.contains(QLatin1Char(':')))
            xml += QStringLiteral("<plural_form>%1</plural_form>").arg(t.section(QLatin1Char(':'), 1));
        xml += QStringLiteral("</translation>");
    }
    return xml + QStringLiteral("</translations></concept_node>");
}

// Wraps the toplevel nodes in the root folder, whose name is empty. The rows that expect an
// empty-name error concern nodes further down, so the root's own empty name is accepted.
QString tree(const QString& children)
{
    return QStringLiteral("<folder_node><name></name><children>%1</children></folder_node>").arg(children);
}

/// The check's message of the error, or "" for a project that passes.
QString checkOf(const std::function<void()>& validate)
{
    // Only exceptions of type Error are turned into text; anything else passes through to the
    // caller.
    try {
        validate();
    } catch (const Error& error) {
        const QString message = error.message();
        // The check's text stands in parentheses after a blank line, and adding 3 skips the two
        // newlines and the opening parenthesis. A message ending in "\n\n(Unknown source language
        // 'de')" yields "Unknown source language 'de'". The cut ends at the first closing
        // parenthesis, so a check's text must not contain one. The marker has to be present: a
        // failed search returns -1, which would make the start 2.
        const qsizetype open = message.indexOf(QLatin1String("\n\n(")) + 3;
        return message.mid(open, message.indexOf(QLatin1Char(')'), open) - open);
    }
    return QString();
}

// Truncating matters because the rows of a test write to the same path again and again, and the
// rest of a longer earlier file would otherwise remain. The file is closed when the function
// returns, so a caller can read it back at once.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/// The project of a file of the framework holding the body, written at path and read.
QSharedPointer<Project> readProjectOf(const QString& path, const QString& framework, const QString& body)
{
    // Framework and body are filled in together, so nothing in the body is mistaken for a marker.
    // The body is a run of sibling elements placed directly under the root element.
    const QByteArray bytes =
        QStringLiteral("<lexonedit_project version=\"1.3\"><framework>%1</framework>%2</lexonedit_project>")
            .arg(framework, body)
            .toUtf8();
    // A failed write gives a null project, which the callers catch with QVERIFY before using it.
    if (!writeBytes(path, bytes))
        return nullptr;
    DataModelReader reader;
    return readProjectFile(reader, path);
}

} // namespace

// Qt Test runs each private slot as a test, calling initTestCase first and taking the rows for a
// slot from the slot of the same name ending in _data. Fields fetched in a test must match the
// columns that its data slot adds, by name and type.
class tst_ProjectValidation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checks_data();
    void checks();
    void proofGivesTheOpensVerdict_data();
    void proofGivesTheOpensVerdict();
    void proofOfTranslationsAsWritten_data();
    void proofOfTranslationsAsWritten();
    void messageFrame();
    void idLanguagesToldAsTheirList_data();
    void idLanguagesToldAsTheirList();

private:
    // Removed with its contents when the test object is destroyed. The tests use different file
    // names in it, so they don't disturb one another, while rows of one test overwrite the same
    // file.
    QTemporaryDir m_dir;
};

void tst_ProjectValidation::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // LX_SOURCE_DIR must be a macro that expands to a string literal, as it is joined to "/data"
    // at compile time.
    setDataDirectory(QStringLiteral(LX_SOURCE_DIR "/data"));
}

// The check column holds the exact text expected between the parentheses, or an empty string if
// the project must pass. These rows also feed proofGivesTheOpensVerdict, so a new row must also
// survive being written out and read back as plain XML.
void tst_ProjectValidation::checks_data()
{
    QTest::addColumn<QString>("framework");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("check");

    const QString gettext = QStringLiteral("gettext");
    const QString laravel = QStringLiteral("laravel");
    // Project languages and package languages agree here, so a row built on this fails only by
    // what it adds.
    const QString deEn = languages({"de-DE", "en-US"}) + packages({"main:de-DE,en-US"});

    // The project has no languages, so IDs without translations match it.
    QTest::newRow("no languages, one package")
        << gettext
        << packages({"main:"}) + tree(node("package_node", "main", id("a") + node("folder_node", "f", id("b"))))
        << QString();
    // The packages a and b don't fit the two nodes called a either, yet the duplicate name is what
    // gets reported.
    QTest::newRow("two packages of one name")
        << gettext << packages({"a:", "b:"}) + tree(node("package_node", "a") + node("package_node", "a"))
        << "Duplicate node name detected: a";
    // The message gives the path of the parent, with its parts joined by colons, because the
    // faulty node has no name to show.
    QTest::newRow("empty name") << gettext
                                << packages({"main:"})
            + tree(node("package_node", "main", node("folder_node", "f", id(""))))
                                << "Node with empty name detected in 'main:f'";
    QTest::newRow("package below the top")
        << gettext << packages({"main:"}) + tree(node("package_node", "main", node("package_node", "inner")))
        << "Package nodes are only allowed on toplevel";
    QTest::newRow("folder on top") << gettext << tree(node("folder_node", "f"))
                                   << "Toplevel nodes must be package nodes";
    // The framework decides which nodes are allowed: gettext rejects a file node under a package,
    // while laravel, in the rows below, requires one where a folder would stand.
    QTest::newRow("file node in a language-file framework")
        << gettext << packages({"main:"}) + tree(node("package_node", "main", node("file_node", "messages")))
        << "File nodes not allowed for this framework";
    QTest::newRow("folder directly below a package in a language-dir framework")
        << laravel << packages({"main:"}) + tree(node("package_node", "main", node("folder_node", "f")))
        << "Children of package node must be file nodes";
    QTest::newRow("file node below a file node") << laravel
                                                 << packages({"main:"})
            + tree(node("package_node", "main", node("file_node", "messages", node("file_node", "inner"))))
                                                 << "File nodes are only allowed as children of package nodes";
    // The rule that a package's children must be file nodes does not extend to IDs, which may
    // stand beside them.
    QTest::newRow("ID directly below a package in a language-dir framework")
        << laravel << packages({"main:"}) + tree(node("package_node", "main", id("a") + node("file_node", "messages")))
        << QString();
    // Within a language the singular has to come before its plural forms. This row and the next
    // hold the same three translations and differ only in that order.
    QTest::newRow("plural forms after the singular")
        << gettext << deEn + tree(node("package_node", "main", id("a", {"de-DE", "de-DE:one", "en-US"}))) << QString();
    QTest::newRow("plural form first") << gettext
                                       << deEn
            + tree(node("package_node", "main", id("a", {"de-DE:one", "de-DE", "en-US"})))
                                       << "Invalid plural forms for translation id 'main:a'";
    QTest::newRow("ID lacks a language") << gettext << deEn + tree(node("package_node", "main", id("a", {"de-DE"})))
                                         << "Languages of id 'main:a' do not match project languages";
    // With embedded source texts, a package must cover the project languages without the source
    // language. Here main lists de-DE and en-US although en-US is the source, so it fails; in the
    // next row it lists de-DE alone and passes.
    QTest::newRow("embedded source texts: package with a source file")
        << gettext
        << "<embedded_source_texts>true</embedded_source_texts><primary_language>en-US</primary_language>" + deEn
            + tree(node("package_node", "main"))
        << "Languages of package 'main' do not match project languages";
    QTest::newRow("embedded source texts: package without a source file")
        << gettext
        << "<embedded_source_texts>true</embedded_source_texts><primary_language>en-US</primary_language>"
            + languages({"de-DE", "en-US"}) + packages({"main:de-DE"}) + tree(node("package_node", "main"))
        << QString();
    // An ID may stand at the top level, but it then needs a package definition. Without one the
    // definitions don't match; in the next row a package called x satisfies it.
    QTest::newRow("ID on top without package")
        << gettext << tree(id("x")) << "Package definitions do not match package nodes";
    QTest::newRow("ID on top named like a package") << gettext << packages({"x:"}) + tree(id("x")) << QString();
    QTest::newRow("package without node")
        << gettext << packages({"main:", "other:"}) + tree(node("package_node", "main"))
        << "Package definitions do not match package nodes";
    // The package lists both languages, so the unknown code is the only fault left to report. The
    // row after it declares the same code as a custom language and passes.
    QTest::newRow("unknown language") << gettext
                                      << languages({"de-DE", "xx-nowhere"}) + packages({"main:de-DE,xx-nowhere"})
            + tree(node("package_node", "main"))
                                      << "Unknown language 'xx-nowhere'";
    QTest::newRow("custom language")
        << gettext
        << "<editor_configuration><custom_languages><custom_language><name>Elvish</name><code>xx-nowhere</code>"
           "</custom_language></custom_languages></editor_configuration>"
            + languages({"de-DE", "xx-nowhere"}) + packages({"main:de-DE,xx-nowhere"})
            + tree(node("package_node", "main"))
        << QString();
    // The source language must be one of the project languages, here de-DE and en-US.
    QTest::newRow("source language is no project language")
        << gettext << "<primary_language>fr</primary_language>" + deEn + tree(node("package_node", "main"))
        << "Unknown source language 'fr'";
    QTest::newRow("embedded source texts without source language")
        << gettext << "<embedded_source_texts>true</embedded_source_texts>" + deEn + tree(node("package_node", "main"))
        << "Language of embedded source texts not specified";
}

void tst_ProjectValidation::checks()
{
    QFETCH(QString, framework);
    QFETCH(QString, body);
    QFETCH(QString, check);

    // Reading has to succeed even for rows with a fault, since the faults are meant for the
    // validator and not for the reader.
    const QSharedPointer<Project> project =
        readProjectOf(m_dir.filePath(QStringLiteral("check.lexon")), framework, body);
    QVERIFY(project);

    // Stays empty if nothing is thrown, so a passing row compares equal to its empty check.
    QString found;
    try {
        ValidateProjectVisitor().validate(project.get());
    } catch (const LexonError& error) {
        // The exception is caught here rather than through checkOf because its code and file name
        // are tested too.
        QCOMPARE(error.code(), LexonErrorCode::Unusable);
        const QString message = error.message();
        const qsizetype open = message.indexOf(QLatin1String("\n\n(")) + 3;
        found = message.mid(open, message.indexOf(QLatin1Char(')'), open) - open);
        // The user is told which file to mend.
        QCOMPARE(error.fileName(), project->filenameProperty()->value().path());
        QVERIFY2(message.startsWith(QStringLiteral("The project file %1 is inconsistent").arg(error.fileName())),
                 qPrintable(message));
        // An unknown language is the one case whose message must also tell the user how to get out
        // of it.
        if (found.startsWith(QLatin1String("Unknown language")))
            QVERIFY2(message.contains(QLatin1String("declare it as a custom language")), qPrintable(message));
    }
    QCOMPARE(found, check);
}

void tst_ProjectValidation::proofGivesTheOpensVerdict_data()
{
    // This adds the three columns as well, so they must not be added again here.
    checks_data();
    // The proof looks at each ID's translations as it reads them: with several faults, the
    // one it names is still the first in the order of the tree.
    const QString gettext = QStringLiteral("gettext");
    const QString deEn = languages({"de-DE", "en-US"}) + packages({"main:de-DE,en-US"});
    // The tree is walked in order and the ID comes before the folder, so its missing en-US is
    // named first. The next row swaps the two and expects the other fault.
    QTest::newRow("an ID's languages before a folder's empty name")
        << gettext << deEn + tree(node("package_node", "main", id("a", {"de-DE"}) + node("folder_node", "f", id(""))))
        << "Languages of id 'main:a' do not match project languages";
    QTest::newRow("a folder's empty name before an ID's languages") << gettext
                                                                    << deEn
            + tree(node("package_node", "main",
                        node("folder_node", "a", id("", {"de-DE", "en-US"})) + id("z", {"de-DE"})))
                                                                    << "Node with empty name detected in 'main:a'";
    // Both IDs also lack a language, but names are compared among siblings before the languages of
    // those IDs are judged.
    QTest::newRow("two IDs of one name before the IDs' languages")
        << gettext << deEn + tree(node("package_node", "main", id("a", {"de-DE"}) + id("a", {"en-US"})))
        << "Duplicate node name detected: main:a";
    // Both b and c are faulty; b must be named because it comes first, and the sound a must not
    // hide it.
    QTest::newRow("the second of two faulty IDs after a sound one")
        << gettext
        << deEn
            + tree(node("package_node", "main",
                        id("a", {"de-DE", "en-US"}) + id("b", {"de-DE:one", "de-DE", "en-US"}) + id("c", {"en-US"})))
        << "Invalid plural forms for translation id 'main:b'";
    // The languages themselves are looked up only after the tree has been judged, so the ID's
    // fault wins over xx-nowhere.
    QTest::newRow("an ID's languages before an unknown language")
        << gettext
        << languages({"de-DE", "xx-nowhere"}) + packages({"main:de-DE,xx-nowhere"})
            + tree(node("package_node", "main", id("a", {"de-DE"})))
        << "Languages of id 'main:a' do not match project languages";
    // The IDs differ in plural forms, depth and order of languages, yet all of them hold de-DE and
    // en-US. The last lists en-US first and still passes.
    QTest::newRow("IDs of other languages each") << gettext
                                                 << deEn
            + tree(node("package_node", "main",
                        id("a", {"de-DE", "en-US"}) + node("folder_node", "f", id("b", {"de-DE", "en-US"}))
                            + id("c", {"de-DE", "de-DE:one", "en-US"}) + id("d", {"en-US", "de-DE"})))
                                                 << QString();
}

void tst_ProjectValidation::proofGivesTheOpensVerdict()
{
    QFETCH(QString, framework);
    QFETCH(QString, body);
    QFETCH(QString, check);

    const QString path = m_dir.filePath(QStringLiteral("proof.lexon"));
    // The first reading only serves to obtain a Project that can be written out again; the file at
    // this path is replaced below.
    const QSharedPointer<Project> read = readProjectOf(path, framework, body);
    QVERIFY(read);
    // The same project in the bytes this program's writer makes, which the proof reads in
    // their plain form.
    const QByteArray bytes = writtenThroughDocument(read.get());
    // Makes sure the plain reading accepts these bytes, so that the comparison below really covers
    // that way of reading.
    QVERIFY(DataModelReader().readFromPlainXml(bytes, path));
    QVERIFY(writeBytes(path, bytes));

    // What the open says of the bytes...
    DataModelReader openReader;
    // Both verdicts are taken from identical bytes: the open reads them from the file, the proof
    // gets them in memory. Each is compared with the expected text, so the two can't agree on a
    // wrong answer.
    const QSharedPointer<Project> opened = readProjectFile(openReader, path);
    QCOMPARE(checkOf([&] { ValidateProjectVisitor().validate(opened.get()); }), check);
    // ... the proof says of them before they are written.
    const QString proof = checkOf([&] { requireReadableProjectFile(bytes, path, opened->fileLoader()); });
    QCOMPARE(proof, check);
}

void tst_ProjectValidation::proofOfTranslationsAsWritten_data()
{
    QTest::addColumn<QString>("translations");
    QTest::addColumn<QString>("check");

    // Translations of plain child texts, as a hand or another tool may write them: the proof
    // notes what the check needs of them without making them, and must see what a reader that
    // makes them sees.
    const QString mismatch = QStringLiteral("Languages of id 'main:a' do not match project languages");
    const QString plural = QStringLiteral("Invalid plural forms for translation id 'main:a'");
    // Not a check's text but a marker for bytes that fail before validation; verdictOf in the test
    // returns the same word.
    const QString unreadable = QStringLiteral("unreadable");
    const auto t = [](const QString& children) {
        return QStringLiteral("<translation>%1</translation>").arg(children);
    };
    const QString de = t(QStringLiteral("<language>de-DE</language>"));
    const QString en = t(QStringLiteral("<language>en-US</language>"));
    QTest::newRow("as the writer writes") << de + en << QString();
    QTest::newRow("members in another order")
        << t(QStringLiteral("<text>x</text><sort_id>3</sort_id><language>de-DE</language>")) + en << QString();
    // The second language element is ignored, so the translations count as de-DE and en-US. The
    // next row puts the unknown language first and therefore fails.
    QTest::newRow("a language twice: the first counts")
        << t(QStringLiteral("<language>de-DE</language><language>en-US</language>")) + en << QString();
    QTest::newRow("a language twice, the first unknown")
        << t(QStringLiteral("<language>fr-FR</language><language>de-DE</language>")) + en << mismatch;
    QTest::newRow("unknown members passed over")
        << t(QStringLiteral("<colour>red</colour><language>de-DE</language><note/>")) + en << QString();
    // The translation without a language still counts as an entry, so the ID no longer matches
    // although de-DE and en-US are both there.
    QTest::newRow("no language") << t(QStringLiteral("<text>x</text>")) + de + en << mismatch;
    QTest::newRow("an empty plural form is none")
        << t(QStringLiteral("<language>de-DE</language><plural_form></plural_form>")) + en << QString();
    // The order of the translations counts, not that of the members inside one: de-DE with the
    // form one comes before the singular de-DE and fails. The next row puts the singular first and
    // passes.
    QTest::newRow("plural form before the language")
        << t(QStringLiteral("<plural_form>one</plural_form><language>de-DE</language>")) + de + en << plural;
    QTest::newRow("plural form after the singular, members reversed")
        << de + t(QStringLiteral("<plural_form>one</plural_form><language>de-DE</language>")) + en << QString();
    // The empty first plural form wins, so this is a second singular for de-DE and not the form
    // one.
    QTest::newRow("a plural form twice: the first counts") << de
            + t(QStringLiteral("<language>de-DE</language><plural_form></plural_form><plural_form>one</plural_form>"))
            + en << plural;
    // A list keeps its translations sorted by language, whatever the file's order.
    QTest::newRow("languages out of order") << en + de << QString();
    // Sorting by language keeps the file's order within a language: en, de:one, de becomes de:one,
    // de, en, with the plural form ahead of its singular.
    QTest::newRow("a plural form out of order")
        << en + t(QStringLiteral("<language>de-DE</language><plural_form>one</plural_form>")) + de << plural;
    // Sorted, this is de, de, en: two singulars for one language, which is reported as invalid
    // plural forms and not as a language mismatch.
    QTest::newRow("a language again after another") << de + en + de << plural;
    QTest::newRow("a sort ID that is no number")
        << t(QStringLiteral("<language>de-DE</language><sort_id>x</sort_id>")) + en << unreadable;
    // Only the first sort ID is parsed, so the malformed second one does no harm, unlike the
    // single malformed one above.
    QTest::newRow("a sort ID that is no number, twice: the first counts")
        << t(QStringLiteral("<language>de-DE</language><sort_id>1</sort_id><sort_id>x</sort_id>")) + en << QString();
}

void tst_ProjectValidation::proofOfTranslationsAsWritten()
{
    QFETCH(QString, translations);
    QFETCH(QString, check);

    // The writer's bytes of a sound project, with the first ID's translations replaced.
    const QString path = m_dir.filePath(QStringLiteral("written.lexon"));
    const QSharedPointer<Project> sound = readProjectOf(
        path, QStringLiteral("gettext"),
        languages({"de-DE", "en-US"}) + packages({"main:de-DE,en-US"})
            + tree(node("package_node", "main", id("a", {"de-DE", "en-US"}) + id("b", {"de-DE", "en-US"}))));
    QVERIFY(sound);
    QString text = QString::fromUtf8(writtenThroughDocument(sound.get()));
    // The match must be lazy, or it would run on to the end of the translations of ID b. The dot
    // has to match newlines too, as the element may span several lines.
    const QRegularExpression first(QStringLiteral("<translations>.*?</translations>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = first.match(text);
    QVERIFY(found.hasMatch());
    // The offsets count QString characters, so the replacement is made before the text is
    // converted to UTF-8.
    text.replace(found.capturedStart(), found.capturedLength(),
                 QStringLiteral("<translations>%1</translations>").arg(translations));
    const QByteArray bytes = text.toUtf8();
    QVERIFY(writeBytes(path, bytes));
    // The proof's own way, where the bytes can be read so.
    if (check != QLatin1String("unreadable"))
        QVERIFY(DataModelReader().readFromPlainXml(bytes, path));

    // Tells a failed check from other errors by the parenthesis that frames a check's text. This
    // has to be tested before checkOf is used, as checkOf takes the frame for granted. Errors
    // without it become "unreadable".
    const auto verdictOf = [](const std::function<void()>& validate) {
        try {
            validate();
        } catch (const Error& error) {
            return error.message().contains(QLatin1String("\n\n(")) ? checkOf([&] { throw error; })
                                                                    : QStringLiteral("unreadable");
        }
        return QString();
    };
    // What a reader that makes every translation says of the bytes...
    QCOMPARE(verdictOf([&] {
                 // The temporary shared pointer keeps the project alive until validate returns.
                 DataModelReader reader;
                 ValidateProjectVisitor().validate(readProjectFile(reader, path).get());
             }),
             check);
    // ... the proof says of them, from what it noted.
    QCOMPARE(verdictOf([&] { requireReadableProjectFile(bytes, path, nullptr); }), check);
}

// Pins the whole message, including the blank line and parenthesis by which checkOf finds the
// check's text. The project is created in memory and has no file name, so the message speaks of
// the .lexon project file in general instead of giving a path.
void tst_ProjectValidation::messageFrame()
{
    DataModelReader reader;
    const QSharedPointer<Project> project = reader.createProject(QStringLiteral("gettext"));
    // The new project has no languages, so any source language is unknown to it; this is the
    // quickest way to an error.
    project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("de"));
    try {
        ValidateProjectVisitor().validate(project.get());
        // Reached only if validation passes; QFAIL records the failure and returns from the test.
        QFAIL("no error");
    } catch (const LexonError& error) {
        QCOMPARE(error.code(), LexonErrorCode::Unusable);
        QVERIFY(error.details().isEmpty());
        QCOMPARE(error.message(),
                 QStringLiteral("The .lexon project file is inconsistent and can't be opened.\n"
                                "This might happen if two files have been merged by your version control system.\n"
                                "\n(Unknown source language 'de')"));
    }
}

// There is no column for the expected outcome: the test works it out from ConceptLanguages, so a
// row only needs languages and translations, the latter in the form that id takes.
void tst_ProjectValidation::idLanguagesToldAsTheirList_data()
{
    QTest::addColumn<QStringList>("projectLanguages");
    QTest::addColumn<QStringList>("translations");

    const QStringList three{"de-DE", "en-US", "fr-FR"};
    QTest::newRow("every language") << three << QStringList{"de-DE", "en-US", "fr-FR"};
    QTest::newRow("plural forms after their singulars")
        << three << QStringList{"de-DE", "de-DE:one", "de-DE:other", "en-US", "fr-FR", "fr-FR:one"};
    QTest::newRow("a plural form first") << three << QStringList{"de-DE:one", "de-DE", "en-US", "fr-FR"};
    // The plural form en-US:one stands without its singular, so the language occurs but its forms
    // are not valid.
    QTest::newRow("a plural form of a language not there")
        << three << QStringList{"de-DE", "en-US:one", "fr-FR", "fr-FR:one"};
    QTest::newRow("the first language missing") << three << QStringList{"en-US", "fr-FR"};
    QTest::newRow("a language between missing") << three << QStringList{"de-DE", "fr-FR"};
    QTest::newRow("the last language missing") << three << QStringList{"de-DE", "en-US"};
    // There are as many translations as languages, three each, so comparing counts alone would
    // miss that fr-FR is absent.
    QTest::newRow("the last language missing, a plural form at the end")
        << three << QStringList{"de-DE", "en-US", "en-US:one"};
    QTest::newRow("a language of no project") << three << QStringList{"de-DE", "en-US", "es-ES", "fr-FR"};
    QTest::newRow("a language twice") << three << QStringList{"de-DE", "de-DE", "en-US", "fr-FR"};
    QTest::newRow("a language after the last") << three << QStringList{"de-DE", "en-US", "fr-FR", "it-IT"};
    QTest::newRow("no translations") << three << QStringList();
    // Two empty lists match, so this passes, whereas the next row has a translation too many.
    QTest::newRow("no languages, no translations") << QStringList() << QStringList();
    QTest::newRow("no languages, a translation") << QStringList() << QStringList{"de-DE"};
    QTest::newRow("one language, its plural form only") << QStringList{"de-DE"} << QStringList{"de-DE:one"};
}

void tst_ProjectValidation::idLanguagesToldAsTheirList()
{
    // IDs that hold the project's languages as listed pass without the list being made; the
    // verdict on every ID is the one the list gives.
    QFETCH(QStringList, projectLanguages);
    QFETCH(QStringList, translations);
    // The ID under test stands between two sound ones, so anything carried over from one ID to the
    // next would show up in the verdict. The package gets the same languages as the project, which
    // leaves b as the only possible source of a fault.
    const QSharedPointer<Project> project =
        readProjectOf(m_dir.filePath(QStringLiteral("ids.lexon")), QStringLiteral("gettext"),
                      languages(projectLanguages) + packages({"main:" + projectLanguages.join(u',')})
                          + tree(node("package_node", "main",
                                      id("a", projectLanguages) + id("b", translations) + id("c", projectLanguages))));
    QVERIFY(project);
    // Holds what was noted of the IDs, in the order in which they were collected. It must be
    // filled before the nodes are removed from the tree below.
    QList<ConceptLanguages> listed;
    ConceptLanguages ofB;
    for (const ConceptNode* idNode : collectConceptNodes(project->folderNode())) {
        listed.append(ConceptLanguages::of(idNode));
        if (idNode->name() == u"b")
            ofB = ConceptLanguages::of(idNode);
    }
    QCOMPARE(listed.size(), 3);
    const QString inTree = checkOf([&] { ValidateProjectVisitor().validate(project.get()); });
    // The project must pass exactly when b has valid plural forms and its list of languages equals
    // the project's, order included.
    QCOMPARE(inTree.isEmpty(), ofB.pluralFormsValid && ofB.languages == projectLanguages);
    // IDs a reader let go once read are judged alike by what it noted of them.
    auto* package = static_cast<FolderNode*>(project->folderNode()->children()->at(0));
    package->children()->setItems(PropertyList::Items());
    // With the IDs gone the tree alone has nothing left to fault. This shows that an error in the
    // next step can come only from the list.
    QVERIFY(checkOf([&] { ValidateProjectVisitor().validate(project.get()); }).isEmpty());
    const QString byList = checkOf([&] { ValidateProjectVisitor(&listed).validate(project.get()); });
    // Compares only whether both ways pass or fail, not the wording of the message.
    QCOMPARE(byList.isEmpty(), inTree.isEmpty());
}

// Provides a main function with a QCoreApplication, so the test runs without a display. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_ProjectValidation)
#include "tst_projectvalidation.moc"
