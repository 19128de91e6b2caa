/*
 * Shows where a translation ID is used in the source code: a list of references above a source
 * view, which gives way to a hint page when there is nothing to show. Focus and selection changes
 * look up the ID in the database; fillReferenceList stores the result in m_references and rebuilds
 * the list, and updateState picks the page. List items carry an index into m_references, which
 * links a click to its reference even though the list sorts itself. Database state changes lead
 * back into the same refresh.
 */
#include "views/xrefview.h"

#include "core/metrics.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "properties/gfilename.h"
#include "project/itemselectionmodel.h"
#include "services/desktopinteraction.h"
#include "shell/globalsettings.h"
#include "shell/themecolors.h"
#include "shell/themestylesheets.h"
#include "views/smallwidgets.h"
#include "views/sourcecodewidget.h"
#include "widgets/elidedlabel.h"
#include "widgets/gmessagebox.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/naturalsortlistwidgetitem.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"
#include "widgets/widgethelpers.h"
#include "xref/xrefdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

// ---------------------------------------------------------------- ListViewWithUsageHint

ListViewWithUsageHint::ListViewWithUsageHint(QWidget* parent)
    : QListWidget(parent)
{
}

ListViewWithUsageHint::~ListViewWithUsageHint() = default;

void ListViewWithUsageHint::paintEvent(QPaintEvent* event)
{
    // The rows are painted first, so that the hint lies on top of them.
    QListWidget::paintEvent(event);
    if (count() == 0)
        return;
    // A scroll area's content is drawn on its viewport, so the painter must be opened there and
    // not on the widget itself.
    QPainter painter(viewport());
    painter.setPen(hintColor());
    painter.setFont(m_hintFont);
    painter.drawText(QRect(0, 0, width() - 5, height() - 5), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Double-click to open in editor"));
}

// ---------------------------------------------------------------- XrefView

XrefView::XrefView(QWidget* parent, bool showTitleBar)
    : QWidget(parent)
{
    connect(&m_delayTimer, &QTimer::timeout, this, &XrefView::updateState);

    m_sourceView = new SourceCodeWidget(this);
    m_hintPage = new UsageHint(this);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(m_sourceView);
    m_pages->addWidget(m_hintPage);

    // Creates m_list, which the splitter and the connections below use; createTitleBar likewise
    // has to run before m_titleBar joins the layout.
    createReferenceList();
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("xrefViewSplitter"));
    splitter->addWidget(m_list);
    splitter->addWidget(m_pages);
    // The source pages take nearly all extra height; the list gets about one part in a hundred.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 100);

    createTitleBar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(splitter, 100);

    // The title bar is built in either case and merely hidden here, so code that uses m_titleBar
    // needs no null test. The frames then mark off the two panes.
    if (!showTitleBar) {
        m_pages->setFrameShape(QFrame::StyledPanel);
        m_list->setFrameShape(QFrame::StyledPanel);
        m_titleBar->hide();
    }

    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) { onFileSelected(item); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &XrefView::onDoubleClick);
    connect(m_list, &QWidget::customContextMenuRequested, this, &XrefView::onCustomContextMenu);

    showHintNoIdSelected();
}

XrefView::~XrefView() = default;

void XrefView::createTitleBar()
{
    m_titleLabel = new ElidedLabel(tr("Source code references"), this, Qt::ElideLeft);
    setThemeAwareStyleSheet(m_titleLabel, panelTitleLabelStyleSheet);
    auto* button = new QPushButton(this);
    button->setIcon(createSvgIcon(QStringLiteral(":fnb_icons/small/clear.svg")));
    button->setToolTip(tr("Show settings"));
    setThemeAwareStyleSheet(button, flatButtonStyleSheet);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, &XrefView::hideViewClicked);

    m_titleBar = new QWidget(this);
    auto* layout = new QHBoxLayout(m_titleBar);
    layout->setSpacing(2);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_titleLabel, 100);
    layout->addSpacing(10);
    layout->addWidget(button);
    m_titleBar->setObjectName(QStringLiteral("title"));
    setThemeAwareStyleSheet(m_titleBar, titleBarStyleSheet);
}

void XrefView::createReferenceList()
{
    m_list = new ListViewWithUsageHint(this);
    QFont hintFont = m_list->font();
    // The hint is drawn at 80 percent of the list's size: 10 points become 8.
    hintFont.setPointSizeF(hintFont.pointSizeF() * 0.8);
    m_list->setHintFont(hintFont);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWordWrap(false);
    // Cutting at the left keeps the file name and line number visible when a path is too long.
    m_list->setTextElideMode(Qt::ElideLeft);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for three text lines, but at least 60 pixels: a line height of 15 gives 60, one of 24
    // gives 72.
    m_list->setMinimumHeight(std::max(60, 3 * QFontMetrics(font()).height()));
    m_list->setFocusPolicy(Qt::ClickFocus);
    // Sorting makes the row differ from the position in m_references, which is why items store
    // their index.
    m_list->setSortingEnabled(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
}

void XrefView::setXrefDatabase(QSharedPointer<Project> project, QSharedPointer<XrefDatabase> database)
{
    // The old database may live on through other owners; without the disconnect its state changes
    // would still refresh this panel.
    if (m_database)
        disconnect(m_database.data(), nullptr, this, nullptr);
    // The list is not refilled here; the next focus, selection or state change does that.
    m_project = std::move(project);
    m_database = std::move(database);
    if (m_database)
        connect(m_database.data(), &XrefDatabase::stateChanged, this, &XrefView::onDatabaseStateChanged);
}

void XrefView::setItemSelectionModel(QSharedPointer<ItemSelectionModel> selectionModel)
{
    // As with the database, a former model that lives on elsewhere must no longer drive the panel.
    if (m_selectionModel)
        disconnect(m_selectionModel.data(), nullptr, this, nullptr);
    m_selectionModel = std::move(selectionModel);
    if (m_selectionModel) {
        connect(m_selectionModel.data(), &ItemSelectionModel::focusChanged, this, &XrefView::onFocusChanged);
        connect(m_selectionModel.data(), &ItemSelectionModel::selectionChanged, this, &XrefView::onSelectionChanged);
    }
}

XrefState XrefView::databaseState() const
{
    // Without an index the panel behaves as for one that is still starting.
    return m_database ? m_database->state() : Initializing;
}

QString XrefView::xrefStateName() const
{
    switch (databaseState()) {
    case NoSourceRootSet:
        return QStringLiteral("no source root");
    case NoSourcesFound:
        return QStringLiteral("no sources");
    default:
        // Scanning and initializing end up here too, so the answer then depends on the IDs known
        // so far. The null test comes first because databaseState() also yields a value without a
        // database.
        return !m_database || m_database->referencedIds().isEmpty() ? QStringLiteral("no xrefs")
                                                                    : QStringLiteral("active");
    }
}

void XrefView::setXrefVisible(bool visible)
{
    setVisible(visible);
}

void XrefView::onFocusChanged(ConceptNode*, Translation*, ConceptNode* newConcept, Translation*)
{
    // Losing the focus keeps the references on show; clearing them is left to onSelectionChanged.
    if (newConcept)
        showReferencesForNode(newConcept);
}

void XrefView::onSelectionChanged(const QList<TreeNode*>&, const QList<TreeNode*>&)
{
    if (!m_selectionModel)
        return;
    // The signal's arguments are ignored and the whole selection is read from the model. Exactly
    // one selected concept shows its references; none or several pass null, which empties the
    // current ID.
    const QList<ConceptNode*> nodes = m_selectionModel->selectedNodesInTreeOrder();
    showReferencesForNode(nodes.size() == 1 ? nodes.first() : nullptr);
}

void XrefView::showReferencesForNode(TreeNode* node)
{
    // The key looked up in the sources comes from the database and need not equal the node's own
    // ID. It is kept in m_currentId so that the lookup can be repeated after a scan.
    m_currentId = node && m_database ? m_database->sourceKeyForNode(node) : QString();
    fillReferenceList(m_database ? m_database->references(m_currentId) : QList<Xreference>());
}

void XrefView::showReferencesForId(const QString& id)
{
    m_currentId = id;
    fillReferenceList(m_database ? m_database->references(m_currentId) : QList<Xreference>());
}

void XrefView::fillReferenceList(const QList<Xreference>& references)
{
    // An unchanged result keeps the list with its current row. The page is still updated, since
    // the database state may have changed.
    if (references == m_references) {
        updateState();
        return;
    }
    // Has to be set before the list is filled: setCurrentRow below triggers onFileSelected, which
    // looks up the item's index in m_references.
    m_references = references;
    m_list->clear();
    if (!m_references.isEmpty()) {
        const QDir root(m_project ? m_project->sourceRootDir().path() : QString());
        for (int i = 0; i < m_references.size(); ++i) {
            const Xreference& reference = m_references.at(i);
            auto* item = new NaturalSortListWidgetItem(nullptr);
            item->setText(
                QStringLiteral("%1:%2").arg(root.relativeFilePath(reference.filePath())).arg(reference.line()));
            item->setToolTip(QStringLiteral("%1:%2").arg(reference.filePath()).arg(reference.line()));
            item->setData(Qt::UserRole, i);
            m_list->addItem(item);
        }
        m_pages->setCurrentWidget(m_sourceView);
        // Row 0 is the first item after sorting, not necessarily the first reference. Making it
        // current loads its file into the source view.
        m_list->setCurrentRow(0);
    }
    // May replace the source page chosen above with a hint, for instance while the database is
    // scanning.
    updateState();
}

void XrefView::showHint(const QString& text, bool settingsButton)
{
    m_pages->setCurrentWidget(m_hintPage);
    m_hintPage->setText(text);
    // The hint page is shared by the different hints, so a button left by an earlier one must be
    // hidden explicitly.
    if (settingsButton)
        m_hintPage->setButton(QStringLiteral(":fnb_icons/toolbar/settings.svg"), tr("Settings"), this,
                              [this] { emit configureXrefViewClicked(QStringLiteral("sourceRoot")); });
    else
        m_hintPage->hideButton();
}

void XrefView::showHintNoSourceRootSet()
{
    showHint(tr("No source root set."), true);
}

void XrefView::showHintNoSourcesFound()
{
    showHint(tr("No sources found."), true);
}

void XrefView::showHintNoReferences()
{
    showHint(tr("No references found."), false);
}

void XrefView::showHintNoIdSelected()
{
    showHint(tr("No translation ID selected."), false);
}

// The order of the tests sets the priority: scanning and missing sources are reported before a
// missing ID, so the user learns of them even with nothing selected. The remaining states fall
// through to the ID and the list.
void XrefView::updateState()
{
    const XrefState state = databaseState();
    if (state == Scanning)
        showHint(tr("Scanning sources..."), false);
    else if (state == NoSourceRootSet)
        showHintNoSourceRootSet();
    else if (state == NoSourcesFound)
        showHintNoSourcesFound();
    else if (m_currentId.isEmpty())
        showHintNoIdSelected();
    else if (m_list->count() > 0)
        m_pages->setCurrentWidget(m_sourceView);
    else
        showHintNoReferences();
    // Cancels a pending delayed update, since the page now matches the current state.
    m_delayTimer.stop();
}

void XrefView::onDatabaseStateChanged(XrefState state)
{
    // A finished scan may have found other references for the same ID, so the lookup is repeated;
    // it ends in updateState, which also stops the timer.
    if (state == Ready)
        showReferencesForId(m_currentId);
    else if (state == Scanning)
        m_delayTimer.start(250);
    else
        updateState();
}

// Gives -1 for a null item, for missing data and for an index outside m_references, so callers
// need just one test.
int XrefView::referenceIndexOf(const QListWidgetItem* item) const
{
    if (!item)
        return -1;
    bool ok = false;
    const int index = item->data(Qt::UserRole).toInt(&ok);
    return ok && index >= 0 && index < m_references.size() ? index : -1;
}

// A null or unknown item empties the source view, so it does not keep showing a file that is no
// longer selected.
void XrefView::onFileSelected(QListWidgetItem* item)
{
    const int index = referenceIndexOf(item);
    if (index >= 0)
        m_sourceView->showFile(m_references.at(index));
    else
        m_sourceView->clear();
}

void XrefView::onDoubleClick(QListWidgetItem* item)
{
    const int index = referenceIndexOf(item);
    if (index >= 0)
        openReference(index);
}

void XrefView::onCustomContextMenu(const QPoint& position)
{
    // A click beside the items finds no item and yields -1, so no menu opens.
    const int index = referenceIndexOf(m_list->itemAt(position));
    if (index < 0)
        return;
    QMenu menu;
    menu.addAction(tr("Open in editor"), this, [this, index] { openReference(index); });
    const QString label = DesktopInteraction::showInFileManagerLabel();
    // An empty label means there is no file manager entry to offer.
    if (!label.isEmpty()) {
        // The path is copied into the lambda because the list may be refilled while the menu is
        // open.
        const QString path = m_references.at(index).filePath();
        menu.addAction(label, this, [this, path] { DesktopInteraction::showInFileManager(this, path); });
    }
    // The position is relative to the viewport, as itemAt above expects, so it is mapped from
    // there and not from the list widget.
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

void XrefView::openReference(int index)
{
    // The index is tested again because the context menu runs its own event loop, in which a
    // database change can shorten m_references.
    if (index < 0 || index >= m_references.size())
        return;
    const Xreference reference = m_references.at(index);
    // A false result, whether from an unusable program or a failed start, leads to the offer to
    // configure an editor.
    if (openInExternalEditor(reference.filePath(), reference.line()))
        return;
    GMessageBox box(GMessageBox::Information);
    box.setTexts(tr("No valid editor set!"),
                 tr("You can set the editor for opening source files in \"Configuration\"."));
    box.addButton(tr("Configuration..."), QMessageBox::ActionRole);
    box.exec();
    if (box.clickedButtonRole() == QMessageBox::ActionRole)
        emit configureXrefViewClicked(QStringLiteral("sourceCodeEditor"));
}

bool XrefView::openInExternalEditor(const QString& filePath, int line)
{
    GlobalSettings settings;
    const QString editor = settings.sourceCodeEditor();
    // With no editor configured the desktop chooses one and reports its name, which is then used
    // for the metrics.
    if (editor.isEmpty()) {
        QString name;
        const bool opened = DesktopInteraction::openInTextEditor(filePath, line, &name);
        sendEditorMetrics(name);
        return opened;
    }
    const QFileInfo program(editor);
    // Stops before any metrics are sent; the caller shows the configuration message.
    if (!program.exists() || !program.isExecutable())
        return false;
    QString pattern = settings.sourceCodeEditorParameters();
    // By default the editor gets the file alone, without the line.
    if (pattern.isEmpty())
        pattern = QStringLiteral("%1");
    QStringList arguments;
    const QStringList parts = pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // One pass over the part: a path that holds "%2" or "%1" stays as it is.
        QString argument;
        for (qsizetype i = 0; i < part.size(); ++i) {
            // Only "%1" (path) and "%2" (line) are markers. The length test keeps a "%" at the end
            // from reading past the part; it is copied literally, as is "%3".
            if (part.at(i) == QLatin1Char('%') && i + 1 < part.size()
                && (part.at(i + 1) == QLatin1Char('1') || part.at(i + 1) == QLatin1Char('2'))) {
                argument += part.at(i + 1) == QLatin1Char('1') ? filePath : QString::number(line);
                // Steps over the digit, which would otherwise be appended after the inserted
                // value.
                ++i;
            } else {
                argument += part.at(i);
            }
        }
        arguments << argument;
    }
    sendEditorMetrics(editor);
    // The editor runs detached, so it stays open when this application ends.
    return QProcess::startDetached(editor, arguments, QString());
}

QString XrefView::editorMetricsName(const QString& program)
{
    // Drops the directory and everything from the first dot on, then lowers the case:
    // /opt/Editor.exe becomes editor. Names not listed below are passed on in this form.
    QString name = QFileInfo(program).baseName().toLower();
    if (name == QLatin1String("webstorm64"))
        name = QStringLiteral("webstorm");
    else if (name == QLatin1String("phpstorm64"))
        name = QStringLiteral("phpstorm");
    else if (name == QLatin1String("sublime_text"))
        name = QStringLiteral("sublime text");
    else if (name == QLatin1String("code"))
        name = QStringLiteral("visual studio code");
    return name;
}

void XrefView::sendEditorMetrics(const QString& program)
{
    const QString name = editorMetricsName(program);
    // No name, for example when the desktop reported no editor, means no event.
    if (!name.isEmpty())
        Metrics::track(QStringLiteral("lx open external editor"), {{QStringLiteral("name"), name}});
}
