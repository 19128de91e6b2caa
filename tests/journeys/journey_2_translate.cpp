// Journey 2: translating. A gettext project of real catalogues opened from the File menu;
// the IDs untranslated in one language found with the filter dialog, another ID with the
// quick filter; translations typed in three languages and one approved; everything undone
// and redone across the IDs; Save. Only the edited entries differ on disk, and the title
// shows unsaved changes until the save.

#include "journey.h"

#include "app/mainwindow.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "model/translation.h"
#include "views/conceptsidebar.h"
#include "views/concepttreeview.h"
#include "views/editconcepttranslationswidget.h"
#include "views/editsingletranslationwidget.h"
#include "views/quickfilterwidget.h"
#include "views/resizingtextedit.h"
#include "views/translationeditor.h"
#include "views/translationflagswidget.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace journey;

namespace {

/// The text of the ID's translation in the language; empty when it has none.
QString textOf(const ConceptNode* id, const QString& code)
{
    const Translation* translation = id->findTranslation(code, QString());
    return translation ? translation->text() : QString();
}

/// The one ID selected in the window.
ConceptNode* selectedId(MainWindow* window)
{
    const QList<TreeNode*> selected = window->controller()->selectionModel()->selectedNodes();
    return selected.size() == 1 ? dynamic_cast<ConceptNode*>(selected.first()) : nullptr;
}

/// Clicks the row of the ID list that shows `text` (the first, with an empty text); its text.
QString clickId(ConceptTreeView* tree, const QString& text = QString())
{
    QAbstractItemModel* model = tree->model();
    QModelIndex index;
    if (text.isEmpty()) {
        index = model->index(0, 0);
    } else {
        const QModelIndexList found =
            model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty())
            index = found.first();
    }
    if (!index.isValid())
        return {};
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
    return index.data(Qt::DisplayRole).toString();
}

/// The code of the project's one language whose code begins with the file's name ("de" →
/// "de-DE"); empty when none or several do.
QString codeOfFile(const QStringList& codes, const QString& fileName)
{
    const QString stem = QFileInfo(fileName).completeBaseName();
    QString found;
    for (const QString& code : codes) {
        if (code.startsWith(stem + QLatin1Char('-'))) {
            if (!found.isEmpty())
                return {};
            found = code;
        }
    }
    return found;
}

} // namespace

class Journey2 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;

private slots:
    void translate()
    {
        MainWindow* start = waitForMainWindows(1);
        QVERIFY(start);
        const QString folder = m_work.filePath(QStringLiteral("catalogues"));
        const CatalogueProject made = makeCatalogueProject(folder);
        if (made.domain.isEmpty())
            QSKIP(qPrintable(made.why));
        QVERIFY2(!made.projectFile.isEmpty(), qPrintable(made.why));
        const QString& projectFile = made.projectFile;
        const QString& domain = made.domain;
        const QHash<QString, QByteArray> before = snapshot(folder);

        // Open from the File menu.
        JourneyAnswerer answers(QStringLiteral("2"));
        answers.queueFiles({projectFile});
        QVERIFY(chooseMenuItem(start, QStringLiteral("fileMenu"), QStringLiteral("Open project...")));
        QTRY_VERIFY(!mainWindows().isEmpty() && mainWindows().constLast()->documentPath() == projectFile);
        MainWindow* window = mainWindows().constLast();
        QVERIFY(activate(window));
        QCOMPARE(window->pages()->currentIndex(), 1);
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('|'))));
        QCOMPARE(window->windowHandle()->title(), domain + QStringLiteral(".lexon"));

        // Three languages: the one with the fewest translations, whose untranslated IDs the
        // filter finds, and two more.
        const QStringList codes = window->currentProject()->languageCodes(LanguageSet::WithFiles);
        QList<QPair<int, QString>> bySize;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key().endsWith(QLatin1String(".po")) && !codeOfFile(codes, it.key()).isEmpty())
                bySize.append({int(poEntries(it.value()).size()), it.key()});
        }
        std::sort(bySize.begin(), bySize.end());
        QVERIFY(bySize.size() >= 3);
        const QString fileA = bySize.at(0).second;
        const QString fileB = bySize.at(bySize.size() / 2).second;
        const QString fileC = bySize.constLast().second;
        const QString codeA = codeOfFile(codes, fileA);
        const QString codeB = codeOfFile(codes, fileB);
        const QString codeC = codeOfFile(codes, fileC);

        // The filter dialog: translation text empty for the first language.
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                QCOMPARE(dialog.objectName(), QStringLiteral("ConceptFilterDialog"));
                auto* state = find<QComboBox>(&dialog, QStringLiteral("translationState"));
                auto* language = find<QComboBox>(&dialog, QStringLiteral("translationStateLanguage"));
                QVERIFY(state && language);
                QVERIFY(chooseInCombo(state, QStringLiteral("is empty")));
                QVERIFY(chooseInCombo(language, codeA));
                QVERIFY(shoot(&dialog, QStringLiteral("2-filter-dialog")));
            }();
            click(find<QPushButton>(&dialog, QStringLiteral("filterButton")));
            return dialog.result();
        });
        // The IDs as the sidebar shows them in front: gettext's flat list.
        ConceptSidebar* sidebar = window->conceptSidebar();
        ConceptTreeView* tree = sidebar->isListInFront() ? sidebar->listView() : sidebar->treeView();
        QVERIFY(tree->isVisible());
        const int all = tree->model()->rowCount();
        QVERIFY(chooseMenuItem(window, QStringLiteral("findMenu"), QStringLiteral("setFilterAction")));
        QCOMPARE(answers.pendingActs(), 0);
        QTRY_VERIFY2(tree->model()->rowCount() > 0 && tree->model()->rowCount() < all,
                     qPrintable(QStringLiteral("%1 of %2").arg(tree->model()->rowCount()).arg(all)));

        // The first of them: typed in three languages, the first approved.
        const QString firstId = clickId(tree);
        QVERIFY(!firstId.isEmpty());
        QTRY_VERIFY(rowOf(window, codeA));
        ConceptNode* firstNode = selectedId(window);
        QVERIFY(firstNode);
        const QStringList originals{textOf(firstNode, codeA), textOf(firstNode, codeB), textOf(firstNode, codeC)};
        QVERIFY(rowOf(window, codeA)->translation()->text().isEmpty());
        const QString textA = QStringLiteral("Erste Übersetzung «%1»").arg(codeA);
        const QString textB = QStringLiteral("Deuxième traduction");
        const QString textC = QStringLiteral("第三の翻訳");
        QVERIFY(typeInto(window, codeA, textA, true));
        QVERIFY(window->isWindowModified());
        QCOMPARE(window->windowHandle()->title(), domain + QStringLiteral(".lexon*"));
        QVERIFY(typeInto(window, codeB, textB, true));
        QVERIFY(typeInto(window, codeC, textC, true));
        QPushButton* approve = rowOf(window, codeA)->flagsWidget()->approveButton();
        const bool approvedBefore = rowOf(window, codeA)->translation()->isApproved();
        click(approve);
        QCOMPARE(rowOf(window, codeA)->translation()->isApproved(), !approvedBefore);
        QVERIFY(shoot(window, QStringLiteral("2-typed")));

        // The quick filter: an ID of the second language found by a part of its text.
        QStringList orderB;
        const QHash<QString, QByteArray> entriesB = poEntries(before.value(fileB), &orderB);
        QString secondId;
        for (const QString& key : std::as_const(orderB)) {
            // A message of one line without escapes and context reads in the list as it stands.
            const QString message = key.mid(1);
            if (key.startsWith(QChar(4)) && message.size() > 12 && message.size() < 40
                && !message.contains(QLatin1Char('\\')) && message.count(QLatin1Char('"')) == 2
                && message.mid(1, message.size() - 2) != firstId) {
                secondId = message.mid(1, message.size() - 2);
                break;
            }
        }
        QVERIFY(!secondId.isEmpty());
        QVERIFY(activate(window));
        QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
        QuickFilterWidget* quick = window->conceptSidebar()->quickFilter();
        QTRY_VERIFY(quick && quick->isVisible() && quick->lineEdit()->hasFocus());
        typeText(quick->lineEdit(), secondId.left(secondId.size() - 2));
        QTRY_VERIFY(tree->model()->rowCount() >= 1);
        QVERIFY(shoot(window, QStringLiteral("2-quick-filter")));
        QCOMPARE(clickId(tree, secondId), secondId);
        QTRY_VERIFY(rowOf(window, codeB) && !rowOf(window, codeB)->translation()->text().isEmpty());
        Translation* secondB = rowOf(window, codeB)->translation();
        const QString oldB = secondB->text();
        const QString newB = QStringLiteral("Neu: ") + oldB;
        QVERIFY(typeInto(window, codeB, newB, true));
        QCOMPARE(rowOf(window, codeB)->translation()->text(), newB);

        // Everything undone, from the ID list, across both IDs; then redone.
        QVERIFY(activate(window));
        tree->setFocus();
        int undone = 0;
        while (window->undoAction()->isEnabled() && undone < 500) {
            QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
            ++undone;
        }
        QVERIFY(undone > 0 && undone < 500);
        QVERIFY(!window->isWindowModified());
        QCOMPARE(window->windowHandle()->title(), domain + QStringLiteral(".lexon"));
        QCOMPARE(secondB->text(), oldB);
        QCOMPARE((QStringList{textOf(firstNode, codeA), textOf(firstNode, codeB), textOf(firstNode, codeC)}),
                 originals);
        int redone = 0;
        while (window->redoAction()->isEnabled() && redone < 500) {
            QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            ++redone;
        }
        QCOMPARE(redone, undone);
        QCOMPARE(secondB->text(), newB);
        QCOMPARE((QStringList{textOf(firstNode, codeA), textOf(firstNode, codeB), textOf(firstNode, codeC)}),
                 (QStringList{textA, textB, textC}));
        QVERIFY(window->isWindowModified());
        QCOMPARE(window->windowHandle()->title(), domain + QStringLiteral(".lexon*"));

        // Save with the keyboard: the mark goes, and only the edited entries differ.
        QTest::keyClick(tree, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('|'))));
        QCOMPARE(window->windowHandle()->title(), domain + QStringLiteral(".lexon"));
        QVERIFY(shoot(window, QStringLiteral("2-saved")));
        // The project file keeps the approval flags; the PO files keep the texts.
        QStringList expectedFiles{fileA, fileB, fileC, QFileInfo(projectFile).fileName()};
        expectedFiles.sort();
        const QStringList changedNow = changedFiles(folder, before);
        QVERIFY2(changedNow == expectedFiles, qPrintable(changedNow.join(QLatin1Char(' '))));
        const QHash<QString, int> expectedEntries{{fileA, 1}, {fileB, 2}, {fileC, 1}};
        for (const QString& file : std::as_const(expectedFiles)) {
            bool reordered = false;
            const QByteArray now = readFile(QDir(folder).filePath(file));
            const QStringList changed = changedEntries(before.value(file), now, &reordered);
            QVERIFY2(changed.size() == expectedEntries.value(file),
                     qPrintable(file + QStringLiteral(": ") + changed.join(QStringLiteral(" | "))));
            QVERIFY2(!reordered, qPrintable(file));
        }
        const QList<QByteArray> projectBefore = before.value(QFileInfo(projectFile).fileName()).split('\n');
        const QList<QByteArray> projectAfter = readFile(projectFile).split('\n');
        QCOMPARE(projectAfter.size(), projectBefore.size());
        QStringList projectChanges;
        for (int i = 0; i < projectAfter.size(); ++i) {
            if (projectAfter.at(i) != projectBefore.at(i))
                projectChanges.append(QString::fromUtf8(projectAfter.at(i).trimmed()));
        }
        QCOMPARE(projectChanges,
                 QStringList{approvedBefore ? QStringLiteral("<approved>false</approved>")
                                            : QStringLiteral("<approved>true</approved>")});
        // Each file keeps its character set.
        const auto holds = [&](const QString& file, const QString& text) {
            const QByteArray bytes = readFile(QDir(folder).filePath(file));
            return bytes.contains(bytes.contains("charset=iso-8859-1") ? text.toLatin1() : text.toUtf8());
        };
        QVERIFY(holds(fileA, textA));
        QVERIFY(holds(fileB, newB));
        QVERIFY(holds(fileC, textC));
    }
};

LX_JOURNEY_MAIN(Journey2)

#include "journey_2_translate.moc"
