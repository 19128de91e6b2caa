// The source language switched away and back reads every file again: a file that holds what
// the session wrote stays, for the saves, what its first load read, so an undo of the work
// before the switch still gives each file its bytes back. A file another program changed
// is read as new. Switched to a translated language, the files keep their bytes, and every
// operation and undo then writes what it writes without the switch.

#include "controlleredits.h"
#include "core/datadirectory.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/frameworkabilities.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertystring.h"
#include "support/filecompare.h"
#include "support/foldercopy.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using testsupport::readAll;

namespace {

/// Every translation file below the folder by its path there, with its bytes.
QMap<QString, QByteArray> readFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".lexon")) && !path.endsWith(QLatin1String(".lexon.bak")))
            files.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return files;
}

QString firstOther(const Project& project)
{
    const QString source = project.primaryLanguageProperty()->value();
    for (const QString& code : project.languageCodes(LanguageSet::WithFiles)) {
        if (code != source)
            return code;
    }
    return QString();
}

QString lastOther(const Project& project)
{
    const QString source = project.primaryLanguageProperty()->value();
    QStringList codes = project.languageCodes(LanguageSet::WithFiles);
    codes.removeAll(source);
    return codes.isEmpty() ? QString() : codes.last();
}

/// The languages an operation edits: one that is neither source nor switched to, where there
/// is one; the one the source is switched to; the source where it has files of its own.
struct Languages
{
    QString edit;
    QString switched;
    QString ownSource;
};

/// Edits the text of the first ID that has one in the language.
bool editFirstText(Project& project, const QString& language)
{
    for (ConceptNode* id : CollectNodesVisitor(project.folderNode()).conceptNodes()) {
        if (Translation* t = id->findTranslation(language, QString()); t && t->hasText()) {
            t->setText(QStringLiteral("Geändert"), QStringLiteral("edit translation"));
            return true;
        }
    }
    return false;
}

/// An operation of the user's on the open project; false where the project refuses it.
using Operation = std::function<bool(ProjectController&, const QSharedPointer<Project>&, const Languages&)>;

ConceptNode* firstId(const Project& project)
{
    const QList<ConceptNode*> ids = CollectNodesVisitor(project.folderNode()).conceptNodes();
    return ids.isEmpty() ? nullptr : ids.first();
}

/// A folder of the ID's package the ID is not in.
QStringList otherFolder(const Project& project, const ConceptNode& id)
{
    const QStringList own = id.parentFolder()->treePath();
    for (FolderNode* folder : CollectNodesVisitor(project.folderNode()).folderNodes()) {
        const QStringList path = folder->treePath();
        if (path.size() > 1 && path.first() == id.treePath().first() && path != own)
            return path;
    }
    return {};
}

/// The first ID moved, or copied, to another folder of its package.
Operation movingToOtherFolder(bool copy)
{
    return [copy](ProjectController& controller, const QSharedPointer<Project>& project, const Languages&) {
        ConceptNode* id = firstId(*project);
        const QStringList target = id ? otherFolder(*project, *id) : QStringList();
        if (target.isEmpty())
            return false;
        controller.selectionModel()->setSelection({id});
        return controller.copyOrMoveSelectedIds(target, copy) != nullptr;
    };
}

QMap<QString, Operation> operations()
{
    QMap<QString, Operation> result;
    result.insert(QStringLiteral("edit"),
                  [](ProjectController&, const QSharedPointer<Project>& project, const Languages& languages) {
                      return editFirstText(*project, languages.edit);
                  });
    // The former source language's file, a translation's while the source is switched.
    result.insert(QStringLiteral("edit old source"),
                  [](ProjectController&, const QSharedPointer<Project>& project, const Languages& languages) {
                      return !languages.ownSource.isEmpty() && editFirstText(*project, languages.ownSource);
                  });
    // Every text of the language the source is switched to: units with markup and references
    // among them.
    result.insert(QStringLiteral("edit new source"),
                  [](ProjectController&, const QSharedPointer<Project>& project, const Languages& languages) {
                      bool edited = false;
                      for (ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
                          if (Translation* t = id->findTranslation(languages.switched, QString()); t && t->hasText()) {
                              t->setText(t->text() + QStringLiteral(" (neu)"), QStringLiteral("edit translation"));
                              edited = true;
                          }
                      }
                      return edited;
                  });
    result.insert(QStringLiteral("rename"),
                  [](ProjectController& controller, const QSharedPointer<Project>& project, const Languages&) {
                      ConceptNode* id = firstId(*project);
                      return id && !controller.renameNode(id, id->name() + QStringLiteral("Renamed")).isSet();
                  });
    result.insert(QStringLiteral("move"), movingToOtherFolder(false));
    // A new ID with a text in each language with files: a unit new to a file takes the file's
    // own source texts into its source, never those of the language the source is switched to.
    result.insert(QStringLiteral("add"),
                  [](ProjectController& controller, const QSharedPointer<Project>& project, const Languages&) {
                      const ConceptNode* id = projectAllowsIdEditing(project.data()) ? firstId(*project) : nullptr;
                      ConceptNode* added = id ? controller.addTranslationId(id->parentFolder()->treePath()
                                                                            + QStringList{QStringLiteral("addedId")})
                                              : nullptr;
                      if (!added)
                          return false;
                      for (const QString& code : project->languageCodes(LanguageSet::WithFiles)) {
                          // As the editor offers them: a source text the files cannot hold is not typed.
                          if (project->isPrimaryLanguage(code) && sourceTextIsReadOnly(project.data(), added))
                              continue;
                          Translation* t = added->findTranslation(code, QString());
                          if (!t)
                              return false;
                          t->setText(QStringLiteral("Added ") + code, QStringLiteral("edit translation"));
                      }
                      return true;
                  });
    result.insert(QStringLiteral("copy"), movingToOtherFolder(true));
    result.insert(QStringLiteral("delete"),
                  [](ProjectController& controller, const QSharedPointer<Project>& project, const Languages&) {
                      const ConceptNode* id = firstId(*project);
                      return id && controlleredits::removeNode(id->treePath())(controller, project);
                  });
    return result;
}

} // namespace

class tst_ReloadUndo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingErrorReporter m_reporter;
    std::unique_ptr<ProjectController> m_controller;
    QSharedPointer<Project> m_project;
    QString m_projectFile;

    void open(const QString& fixture)
    {
        copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/saveproperty/") + fixture, m_dir.path());
        m_projectFile = m_dir.filePath(QStringLiteral("project.lexon"));
        m_controller = std::make_unique<ProjectController>(&m_reporter);
        m_project = m_controller->loadProject(m_projectFile);
        QVERIFY2(m_project && m_reporter.errors.isEmpty(), qPrintable(m_reporter.describe()));
    }

    /// The files' differences from the expected ones, one diff a file; empty where they are
    /// the same.
    static QString differences(const QMap<QString, QByteArray>& expected, const QMap<QString, QByteArray>& files)
    {
        QString text;
        QStringList names = expected.keys() + files.keys();
        names.removeDuplicates();
        for (const QString& name : std::as_const(names)) {
            if (expected.value(name) != files.value(name))
                text +=
                    name + u'\n' + QString::fromUtf8(testsupport::unifiedDiff(expected.value(name), files.value(name)));
        }
        return text;
    }

    void save()
    {
        m_reporter.clear();
        QVERIFY2(m_controller->saveProject(m_projectFile) && m_reporter.errors.isEmpty(),
                 qPrintable(m_reporter.describe()));
    }

    void switchSourceAwayAndBack()
    {
        const QString source = m_project->primaryLanguageProperty()->value();
        const bool embedded = m_project->hasEmbeddedSourceTexts();
        const QString other = firstOther(*m_project);
        QVERIFY(!other.isEmpty());
        m_controller->changeSourceLanguage(other, false);
        QCOMPARE(m_project->primaryLanguageProperty()->value(), other);
        m_controller->changeSourceLanguage(source, embedded);
        QCOMPARE(m_project->primaryLanguageProperty()->value(), source);
        QVERIFY2(m_reporter.errors.isEmpty(), qPrintable(m_reporter.describe()));
    }

    /// The ID of the name and its text in the language.
    Translation* textOf(const QString& name, const QString& language) const
    {
        for (ConceptNode* id : CollectNodesVisitor(m_project->folderNode()).conceptNodes()) {
            if (id->name() == name)
                return id->findTranslation(language, QString());
        }
        return nullptr;
    }

    /// The first ID with a text in the language.
    ConceptNode* idWithText(const QString& language) const
    {
        for (ConceptNode* id : CollectNodesVisitor(m_project->folderNode()).conceptNodes()) {
            if (const Translation* t = id->findTranslation(language, QString()); t && t->hasText())
                return id;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }
    void cleanup()
    {
        m_project.reset();
        m_controller.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_reporter.clear();
    }

    void undoAcrossTheReload_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("copy");
        for (const char* fixture : {"gettext-tools", "xliff-embedded", "resx-ide", "rails-yaml"}) {
            QTest::addRow("%s edit", fixture) << QString::fromLatin1(fixture) << false;
            QTest::addRow("%s copy", fixture) << QString::fromLatin1(fixture) << true;
        }
    }
    void undoAcrossTheReload()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, copy);
        open(fixture);
        const QMap<QString, QByteArray> original = readFiles(m_dir.path());
        GUndoStack* stack = m_project->undoStack();
        const int start = stack->index();
        const QString language = firstOther(*m_project);
        // A copy of an ID with a text beside it, or an edit of that text.
        const auto operate = [&](const QString& text) {
            ConceptNode* id = idWithText(language);
            if (!id)
                return false;
            if (!copy) {
                id->findTranslation(language, QString())->setText(text, QStringLiteral("edit"));
                return true;
            }
            m_controller->selectionModel()->setSelection({id});
            return m_controller->copyOrMoveSelectedIds(id->parentFolder()->treePath(), true) != nullptr;
        };
        QVERIFY2(operate(QStringLiteral("Geändert")), qPrintable(m_reporter.describe()));
        save();
        const QMap<QString, QByteArray> afterOperation = readFiles(m_dir.path());
        QVERIFY(afterOperation != original);
        // The switch ends the undo history: the operation before it stays.
        switchSourceAwayAndBack();
        save();
        QCOMPARE(readFiles(m_dir.path()), afterOperation);
        stack->setIndex(0);
        save();
        QCOMPARE(readFiles(m_dir.path()), afterOperation);

        // Undone after the reload, the operation gives every file its bytes again.
        QVERIFY(stack->count() == 0 && start == 0);
        QVERIFY2(operate(QStringLiteral("Nochmal")), qPrintable(m_reporter.describe()));
        save();
        QVERIFY(readFiles(m_dir.path()) != afterOperation);
        stack->setIndex(0);
        save();
        const QMap<QString, QByteArray> undone = readFiles(m_dir.path());
        for (auto it = afterOperation.cbegin(); it != afterOperation.cend(); ++it)
            QVERIFY2(undone.value(it.key()) == it.value(),
                     qPrintable(it.key() + u'\n'
                                + QString::fromUtf8(testsupport::unifiedDiff(it.value(), undone.value(it.key())))));
    }

    void switchedToATranslatedLanguage_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("operation");
        for (const char* fixture :
             {"xliff-embedded", "xliff-source-file", "xliff-group-notes", "gettext-tools", "resx-ide", "rails-yaml"}) {
            for (const QString& operation : operations().keys()) {
                // RESX writes an ID's comment into the source language's file, which the switch
                // changes: a new entry's comment goes with it.
                if (operation == QLatin1String("add") && qstrcmp(fixture, "resx-ide") == 0)
                    continue;
                QTest::addRow("%s %s", fixture, qPrintable(operation)) << QString::fromLatin1(fixture) << operation;
            }
        }
    }
    // The source language switched to a language with files (and back) leaves every file as it
    // is; an operation then writes what it writes without the switch, and its undo gives every
    // file its bytes back.
    void switchedToATranslatedLanguage()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, operation);
        const Operation operate = operations().value(operation);

        // What the operation writes without the switch.
        open(fixture);
        const QMap<QString, QByteArray> original = readFiles(m_dir.path());
        const Languages languages{lastOther(*m_project), firstOther(*m_project),
                                  m_project->hasEmbeddedSourceTexts() ? QString()
                                                                      : m_project->primaryLanguageProperty()->value()};
        if (!operate(*m_controller, m_project, languages))
            QSKIP("The project does not take the operation.");
        save();
        const QMap<QString, QByteArray> operated = readFiles(m_dir.path());
        cleanup();

        open(fixture);
        GUndoStack* stack = m_project->undoStack();
        const int start = stack->index();
        const QString source = m_project->primaryLanguageProperty()->value();
        const bool embedded = m_project->hasEmbeddedSourceTexts();
        const auto filesAre = [&](const QMap<QString, QByteArray>& expected) {
            const QMap<QString, QByteArray> files = readFiles(m_dir.path());
            return files == expected ? QString() : differences(expected, files);
        };
        m_controller->changeSourceLanguage(languages.switched, false);
        QCOMPARE(m_project->primaryLanguageProperty()->value(), languages.switched);
        QVERIFY2(m_reporter.errors.isEmpty(), qPrintable(m_reporter.describe()));
        save();
        QVERIFY2(filesAre(original).isEmpty(), qPrintable(filesAre(original)));

        const int before = stack->index();
        QVERIFY(operate(*m_controller, m_project, languages));
        const int after = stack->index();
        save();
        QVERIFY2(filesAre(operated).isEmpty(), qPrintable(filesAre(operated)));
        stack->setIndex(before);
        save();
        QVERIFY2(filesAre(original).isEmpty(), qPrintable(filesAre(original)));
        stack->setIndex(after);
        save();
        QVERIFY2(filesAre(operated).isEmpty(), qPrintable(filesAre(operated)));

        // Back, with the operation's work in the files; the switch ends the undo history.
        m_controller->changeSourceLanguage(source, embedded);
        QCOMPARE(m_project->primaryLanguageProperty()->value(), source);
        QVERIFY2(m_reporter.errors.isEmpty(), qPrintable(m_reporter.describe()));
        save();
        QVERIFY2(filesAre(operated).isEmpty(), qPrintable(filesAre(operated)));
        stack->setIndex(start);
        save();
        QVERIFY2(filesAre(operated).isEmpty(), qPrintable(filesAre(operated)));
        cleanup();

        // After the round, the operation as without it, and undone.
        open(fixture);
        stack = m_project->undoStack();
        m_controller->changeSourceLanguage(languages.switched, false);
        m_controller->changeSourceLanguage(source, embedded);
        QCOMPARE(m_project->primaryLanguageProperty()->value(), source);
        save();
        QVERIFY2(filesAre(original).isEmpty(), qPrintable(filesAre(original)));
        QVERIFY(operate(*m_controller, m_project, languages));
        save();
        QVERIFY2(filesAre(operated).isEmpty(), qPrintable(filesAre(operated)));
        stack->setIndex(0);
        save();
        QVERIFY2(filesAre(original).isEmpty(), qPrintable(filesAre(original)));
    }

    // A file another program wrote before the reload is what the saves after it start from.
    void fileChangedOutsideIsReadAsNew()
    {
        open(QStringLiteral("gettext-tools"));
        const QString path = m_dir.filePath(QStringLiteral("de.po"));
        QByteArray outside = readAll(path);
        outside.replace("msgstr \"Öffnen\"", "msgstr \"Aufmachen\"");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write(outside) == outside.size());
        }
        switchSourceAwayAndBack();
        const Translation* open = textOf(QStringLiteral("Open"), QStringLiteral("de-DE"));
        QVERIFY(open);
        QCOMPARE(open->text(), QStringLiteral("Aufmachen"));
        Translation* quit = textOf(QStringLiteral("Quit"), QStringLiteral("de-DE"));
        QVERIFY(quit);
        const QString before = quit->text();
        quit->setText(QStringLiteral("Verlassen"), QStringLiteral("edit"));
        save();
        quit->setText(before, QStringLiteral("edit"));
        save();
        QCOMPARE(readAll(path), outside);
    }
};

QTEST_GUILESS_MAIN(tst_ReloadUndo)
#include "tst_reloadundo.moc"
