// The order of the entries in the files a save writes, through the controller as the window
// runs it, for each format family: a save leaves the entries where they are whatever the
// order setting says, puts a new entry where the setting places it, and writes every file in
// the new order only when the user changes the setting; the undo of that change brings the
// files' bytes back.

#include "controlleredits.h"
#include "core/datadirectory.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "support/filecompare.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using testsupport::readAll;

namespace {

using controlleredits::orderName;

/// One language's file, laid out as a head, the entries (each with its own note or comment)
/// joined by a separator, and a tail, so that the file in any order of its entries is known.
struct LanguageFile
{
    QByteArray head;
    QMap<QString, QByteArray> entries;
    QStringList order;
    QByteArray separator;
    QByteArray tail;

    QByteArray bytes(const QStringList& keys) const
    {
        QByteArrayList parts;
        for (const QString& key : keys)
            parts << entries.value(key);
        return head + parts.join(separator) + tail;
    }
    QByteArray bytes() const { return bytes(order); }
};

/// A project of one family: its framework, the extension of its files, what its project file
/// adds, and the files of the source language (en-US) and of German. Whether the family places
/// a new entry by the order setting (the XLIFF files take none: a new unit always follows the
/// unit of the ID before it in the tree), and whether a change of the setting writes its files
/// in the new order (only where the program does not edit the files in place, whose projects
/// do not offer the setting, and where the format takes it).
struct Family
{
    QString framework;
    QString extension;
    QByteArray configuration;
    LanguageFile en;
    LanguageFile de;
    bool placesByOrder = true;
    bool reorders = false;
    /// The rows' name, where it is not the framework's.
    QString label = QString();

    QString name() const { return label.isEmpty() ? framework : label; }
};

const QStringList sourceOrder{"delta", "alpha", "charlie"};
const QStringList germanOrder{"charlie", "delta", "alpha"};
const QStringList sorted{"alpha", "charlie", "delta"};

QString capitalized(const QString& key)
{
    return key.left(1).toUpper() + key.mid(1);
}

/// The text of the ID in the language, as the files hold it: "Delta-en".
QString textOf(const QString& key, const QString& code)
{
    return capitalized(key) + QLatin1Char('-') + code.left(2);
}

/// Gives the ID the texts of "bravo" in both languages; false where it lacks a translation.
bool setBravoTexts(ConceptNode* node)
{
    for (const QString code : {"en-US", "de-DE"}) {
        Translation* translation = node->findTranslation(code, QString());
        if (!translation)
            return false;
        translation->setText(textOf("bravo", code), QStringLiteral("edit translation"));
    }
    return true;
}

LanguageFile languageFile(const QByteArray& head, const QStringList& order, const QByteArray& separator,
                          const QByteArray& tail, const std::function<QByteArray(const QString&)>& entry)
{
    LanguageFile file{head, {}, order, separator, tail};
    for (const QString& key : order)
        file.entries.insert(key, entry(key));
    return file;
}

/// With a template's charset, the German file's header names the placeholder "CHARSET" that
/// the extraction tools write; else it names no character set. A save must change neither.
Family poFamily(bool templateCharset)
{
    const auto file = [templateCharset](const QString& code, const QStringList& order) {
        QByteArray contentType = "\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
        if (code != QLatin1String("en-US")) {
            contentType = "\"Project-Id-Version: orders 1.0\\n\"\n";
            if (templateCharset)
                contentType += "\"Content-Type: text/plain; charset=CHARSET\\n\"\n";
        }
        return languageFile("msgid \"\"\nmsgstr \"\"\n\"Language: " + code.toUtf8() + "\\n\"\n" + contentType + "\n",
                            order, "\n", "", [code](const QString& key) -> QByteArray {
                                return "# note " + key.toUtf8() + "\n#: src/" + key.toUtf8() + ".c:1\nmsgid \""
                                    + key.toUtf8() + "\"\nmsgstr \"" + textOf(key, code).toUtf8() + "\"\n";
                            });
    };
    return {"gettext",
            "po",
            "",
            file("en-US", sourceOrder),
            file("de-DE", germanOrder),
            true,
            false,
            templateCharset ? QStringLiteral("gettext, template charset") : QString()};
}

Family xliffFamily()
{
    const auto file = [](const QString& code, const QStringList& order) {
        const bool source = code == QLatin1String("en-US");
        // The German file names no target language: a save must not set one.
        return languageFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\" "
                            "xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n  <file source-language=\"en-US\" "
                            "datatype=\"plaintext\" original=\"app\">\n    <body>\n",
                            order, "", "    </body>\n  </file>\n</xliff>\n", [=](const QString& key) -> QByteArray {
                                const QByteArray k = key.toUtf8();
                                return "      <trans-unit id=\"" + k + "\">\n        <source>"
                                    + textOf(key, "en-US").toUtf8() + "</source>\n"
                                    + (source ? QByteArray()
                                              : "        <target>" + textOf(key, code).toUtf8() + "</target>\n")
                                    + "        <note>note " + k + "</note>\n      </trans-unit>\n";
                            });
    };
    return {"xliff", "xlf", "", file("en-US", sourceOrder), file("de-DE", germanOrder), false, false};
}

Family resxFamily()
{
    const auto file = [](const QString& code, const QStringList& order) {
        return languageFile("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <resheader name=\"resmimetype\">\n"
                            "    <value>text/microsoft-resx</value>\n  </resheader>\n",
                            order, "", "</root>\n", [code](const QString& key) -> QByteArray {
                                return "  <data name=\"" + key.toUtf8() + "\" xml:space=\"preserve\">\n    <value>"
                                    + textOf(key, code).toUtf8() + "</value>\n    <comment>note " + key.toUtf8()
                                    + "</comment>\n  </data>\n";
                            });
    };
    return {"resx", "resx", "", file("en-US", sourceOrder), file("de-DE", germanOrder), true, true};
}

Family propertiesFamily()
{
    const auto file = [](const QString& code, const QStringList& order) {
        return languageFile("# Messages\n\n", order, "", "", [code](const QString& key) -> QByteArray {
            return "# note " + key.toUtf8() + "\n" + key.toUtf8() + "=" + textOf(key, code).toUtf8() + "\n";
        });
    };
    return {"prop-files", "properties",
            "\t<configuration>\n\t\t<format>properties-tree</format>\n\t\t<encoding>UTF-8</encoding>\n"
            "\t</configuration>\n",
            file("en-US", sourceOrder), file("de-DE", germanOrder)};
}

Family jsonFamily()
{
    const auto file = [](const QString& code, const QStringList& order) {
        return languageFile("{\n", order, ",\n", "\n}\n", [code](const QString& key) -> QByteArray {
            return "  \"" + key.toUtf8() + "\": \"" + textOf(key, code).toUtf8() + "\"";
        });
    };
    return {"generic-json", "json", "", file("en-US", sourceOrder), file("de-DE", germanOrder)};
}

Family yamlFamily()
{
    const auto file = [](const QString& code, const QStringList& order) {
        // The blank line sets the file's comment apart from the first key's.
        return languageFile("# Messages\n\n", order, "", "", [code](const QString& key) -> QByteArray {
            return "# note " + key.toUtf8() + "\n" + key.toUtf8() + ": " + textOf(key, code).toUtf8() + "\n";
        });
    };
    return {"generic-yaml", "yaml", "", file("en-US", sourceOrder), file("de-DE", germanOrder)};
}

QList<Family> families()
{
    return {poFamily(false),    poFamily(true), xliffFamily(), resxFamily(),
            propertiesFamily(), jsonFamily(),   yamlFamily()};
}

/// The project file of the family's project over the two files, with the order setting.
QByteArray projectFile(const Family& family, int order)
{
    const QByteArray ext = family.extension.toUtf8();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lexonedit_project lx_version=\"5.7.0\" version=\"1.3\">\n"
           "\t<framework>"
        + family.framework.toUtf8()
        + "</framework>\n\t<filename>project.lexon</filename>\n\t<source_root_dir></source_root_dir>\n"
          "\t<folder_node>\n\t\t<name></name>\n\t\t<children>\n\t\t\t<package_node>\n\t\t\t\t<name>main</name>\n"
          "\t\t\t\t<children/>\n\t\t\t</package_node>\n\t\t</children>\n\t</folder_node>\n"
          "\t<embedded_source_texts>false</embedded_source_texts>\n\t<isTemplateProject>false</isTemplateProject>\n"
          "\t<languages>\n\t\t<language>\n\t\t\t<code>de-DE</code>\n\t\t</language>\n\t\t<language>\n"
          "\t\t\t<code>en-US</code>\n\t\t</language>\n\t</languages>\n\t<translation_packages>\n"
          "\t\t<translation_package>\n\t\t\t<name>main</name>\n\t\t\t<translation_urls>\n"
          "\t\t\t\t<translation_url>\n\t\t\t\t\t<path>de-DE."
        + ext
        + "</path>\n\t\t\t\t\t<language>de-DE</language>\n\t\t\t\t</translation_url>\n"
          "\t\t\t\t<translation_url>\n\t\t\t\t\t<path>en-US."
        + ext
        + "</path>\n\t\t\t\t\t<language>en-US</language>\n\t\t\t\t</translation_url>\n"
          "\t\t\t</translation_urls>\n\t\t</translation_package>\n\t</translation_packages>\n"
          "\t<editor_configuration>\n\t\t<save_empty_translations>false</save_empty_translations>\n"
          "\t\t<translation_order>"
        + orderName(order)
        + "</translation_order>\n\t</editor_configuration>\n\t<primary_language>en-US</primary_language>\n"
        + family.configuration + "</lexonedit_project>\n";
}

/// The keys in the order in which their texts in the language stand in the bytes.
QStringList orderIn(const QByteArray& bytes, const QStringList& keys, const QString& code)
{
    QList<std::pair<qsizetype, QString>> found;
    for (const QString& key : keys) {
        // The German file holds the English text too where the format keeps the source beside.
        const qsizetype at = bytes.indexOf(textOf(key, code).toUtf8());
        if (at >= 0)
            found.append({at, key});
    }
    std::sort(found.begin(), found.end());
    QStringList result;
    for (const auto& [at, key] : found)
        result << key;
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Family)

class tst_TranslationOrder : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingErrorReporter> m_reporter;
    std::unique_ptr<ProjectController> m_controller;

    QString pathOf(const QString& name) const { return m_dir->filePath(name); }
    QString enFile(const Family& family) const { return pathOf("en-US." + family.extension); }
    QString deFile(const Family& family) const { return pathOf("de-DE." + family.extension); }

    /// The family's project with the order setting, opened as the window opens a project file.
    QSharedPointer<Project> open(const Family& family, int order)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_reporter = std::make_unique<RecordingErrorReporter>();
        testsupport::writeAll(enFile(family), family.en.bytes());
        testsupport::writeAll(deFile(family), family.de.bytes());
        testsupport::writeAll(pathOf("project.lexon"), projectFile(family, order));
        m_controller = std::make_unique<ProjectController>(m_reporter.get());
        QSharedPointer<Project> project = m_controller->loadProject(pathOf("project.lexon"));
        if (project && project->editorConfiguration()->translationOrder() != order)
            return {};
        return project;
    }

    bool save() { return m_controller->saveProject(pathOf("project.lexon")); }

    static void addCase(const char* what, const Family& family, int order)
    {
        QTest::addRow("%s, %s, %s", qPrintable(family.name()), orderName(order), what) << family << order;
    }

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    // An edit of one text changes that entry's bytes alone, whatever the order setting, in
    // files whose orders match none of them; no save names a character set or a language in
    // a header that did not.
    void editChangesOnlyItsEntry_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<int>("order");
        for (const Family& family : families()) {
            for (int order : {0, 1, 2})
                addCase("edit", family, order);
        }
    }
    void editChangesOnlyItsEntry()
    {
        QFETCH(Family, family);
        QFETCH(int, order);
        const QSharedPointer<Project> project = open(family, order);
        QVERIFY(project);
        auto* node = dynamic_cast<ConceptNode*>(project->findNode({"main", "delta"}));
        QVERIFY(node);
        Translation* translation = node->findTranslation(QStringLiteral("de-DE"), QString());
        QVERIFY(translation);
        translation->setText(QStringLiteral("Delta-de, edited"), QStringLiteral("edit translation"));
        QVERIFY(save());
        QCOMPARE(m_reporter->errorTexts(), QStringList());

        LanguageFile expected = family.de;
        expected.entries["delta"].replace("Delta-de", "Delta-de, edited");
        QCOMPARE(QString::fromUtf8(readAll(deFile(family))), QString::fromUtf8(expected.bytes()));
        QCOMPARE(QString::fromUtf8(readAll(enFile(family))), QString::fromUtf8(family.en.bytes()));
    }

    // A new ID goes where the setting places it, in each file: alphabetically, before the
    // first entry whose key sorts after it; by the source file's order, after the entry of the
    // ID before it there; in each file's own order, after the entry of the ID before it in the
    // tree. The entries already there keep their bytes.
    void newEntryGoesWhereTheSettingPlacesIt_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<int>("order");
        for (const Family& family : families()) {
            for (int order : {0, 1, 2})
                addCase("new ID", family, order);
        }
    }
    void newEntryGoesWhereTheSettingPlacesIt()
    {
        QFETCH(Family, family);
        QFETCH(int, order);
        const QSharedPointer<Project> project = open(family, order);
        QVERIFY(project);
        ConceptNode* added = m_controller->addTranslationId({"main", "bravo"});
        QVERIFY2(added, qPrintable(m_reporter->errorTexts().join(u'\n')));
        QVERIFY(setBravoTexts(added));
        QVERIFY(save());
        QCOMPARE(m_reporter->errorTexts(), QStringList());

        // Source file: delta alpha charlie; German file: charlie delta alpha.
        QStringList en;
        QStringList de;
        if (order == EditorConfiguration::Alphabetically && family.placesByOrder) {
            en = QStringList{"bravo", "delta", "alpha", "charlie"};
            de = QStringList{"bravo", "charlie", "delta", "alpha"};
        } else {
            en = QStringList{"delta", "alpha", "bravo", "charlie"};
            de = QStringList{"charlie", "delta", "alpha", "bravo"};
        }
        const QStringList keys{"alpha", "bravo", "charlie", "delta"};
        const QByteArray enBytes = readAll(enFile(family));
        const QByteArray deBytes = readAll(deFile(family));
        QCOMPARE(orderIn(enBytes, keys, "en-US"), en);
        QCOMPARE(orderIn(deBytes, keys, "de-DE"), de);
        // The header is as it was: no character set, no target language added.
        QVERIFY2(deBytes.startsWith(family.de.head), deBytes.constData());
        QStringList lost;
        for (const QString& key : sorted) {
            // The JSON separator goes with the entry's place: the text alone is compared there.
            const QByteArray entry = family.extension == QLatin1String("json") ? textOf(key, "de-DE").toUtf8()
                                                                               : family.de.entries.value(key);
            if (!deBytes.contains(entry))
                lost << key;
        }
        QVERIFY2(lost.isEmpty(),
                 qPrintable(lost.join(u' ') + QStringLiteral(" not kept in ") + QString::fromUtf8(deBytes)));
    }

    // Once the setting's change re-sorts a file, an ID new to it (added or copied) goes to its
    // place in the new order with the others, as the next open and save would put it: not
    // after them all.
    void newEntryAfterSettingChangeGoesToItsPlace_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("copy");
        for (const Family& family : families()) {
            if (!family.reorders)
                continue;
            for (const bool copy : {false, true}) {
                QTest::addRow("%s, %s", qPrintable(family.name()), copy ? "copy" : "add")
                    << family << int(EditorConfiguration::KeepOriginal) << copy;
            }
        }
    }
    void newEntryAfterSettingChangeGoesToItsPlace()
    {
        QFETCH(Family, family);
        QFETCH(int, order);
        QFETCH(bool, copy);
        const QSharedPointer<Project> project = open(family, order);
        QVERIFY(project);
        project->editorConfiguration()->setTranslationOrder(EditorConfiguration::Alphabetically);
        // "alpha (2)" sorts as "alpha" and "bravo" do: between "alpha" and "charlie".
        QString key = QStringLiteral("bravo");
        if (copy) {
            m_controller->selectionModel()->setSelection({project->findNode({"main", "alpha"})});
            QVERIFY(m_controller->copyOrMoveSelectedIds({"main"}, true));
            key = QStringLiteral("alpha (2)");
        }
        auto* added = dynamic_cast<ConceptNode*>(copy ? project->findNode({"main", key})
                                                      : m_controller->addTranslationId({"main", key}));
        QVERIFY2(added, qPrintable(m_reporter->errorTexts().join(u'\n')));
        QVERIFY(setBravoTexts(added));
        QVERIFY(save());
        QCOMPARE(m_reporter->errorTexts(), QStringList());
        const QStringList keys{"alpha", "bravo", "charlie", "delta"};
        QCOMPARE(orderIn(readAll(enFile(family)), keys, "en-US"), keys);
        QCOMPARE(orderIn(readAll(deFile(family)), keys, "de-DE"), keys);
    }

    // The user's change of the setting is an edit of every file where the format takes the
    // setting and the project offers it: the next save writes each in the new order, every
    // entry moved whole with its comment; elsewhere every file keeps its order. The undo of the
    // change and a save give every file its bytes back.
    void settingChangeReordersEveryFile_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("changedTo");
        for (const Family& family : families()) {
            for (int order : {0, 1, 2}) {
                for (int changedTo : {0, 1, 2}) {
                    if (changedTo != order)
                        QTest::addRow("%s, %s to %s", qPrintable(family.name()), orderName(order), orderName(changedTo))
                            << family << order << changedTo;
                }
            }
        }
    }
    void settingChangeReordersEveryFile()
    {
        QFETCH(Family, family);
        QFETCH(int, order);
        QFETCH(int, changedTo);
        const QSharedPointer<Project> project = open(family, order);
        QVERIFY(project);
        const int start = project->undoStack()->index();
        project->editorConfiguration()->setTranslationOrder(changedTo);
        QVERIFY(save());
        QCOMPARE(m_reporter->errorTexts(), QStringList());

        QStringList en = family.en.order;
        QStringList de = family.de.order;
        if (family.reorders && changedTo == EditorConfiguration::Alphabetically) {
            en = sorted;
            de = sorted;
        } else if (family.reorders && changedTo == EditorConfiguration::PrimaryLanguage) {
            de = en;
        }
        QCOMPARE(QString::fromUtf8(readAll(enFile(family))), QString::fromUtf8(family.en.bytes(en)));
        QCOMPARE(QString::fromUtf8(readAll(deFile(family))), QString::fromUtf8(family.de.bytes(de)));

        project->undoStack()->setIndex(start);
        QCOMPARE(project->editorConfiguration()->translationOrder(), order);
        QVERIFY(save());
        QCOMPARE(QString::fromUtf8(readAll(enFile(family))), QString::fromUtf8(family.en.bytes()));
        QCOMPARE(QString::fromUtf8(readAll(deFile(family))), QString::fromUtf8(family.de.bytes()));
    }
};

QTEST_MAIN(tst_TranslationOrder)
#include "tst_translationorder.moc"
