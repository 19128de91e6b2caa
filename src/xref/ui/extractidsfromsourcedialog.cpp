/*
 * Lists the IDs that the sources use but the project lacks, and lets the user create them in a
 * package or put them on the ignore list. refill builds the list from the reference database, and
 * revalidate then stores in each item the reason why it cannot be created, if there is one. An
 * empty MessageRole means the item can be added; buttons and warnings are derived from that alone.
 * Adding and ignoring delete the handled items with the list's signals blocked and then refresh
 * the dependent widgets once. The selected package takes part in each item's tree path, so
 * changing it triggers a new validation.
 */
#include "xref/ui/extractidsfromsourcedialog.h"

#include "core/gsettings.h"
#include "core/metrics.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/isvalidpathvisitor.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "model/treemanipulator.h"
#include "model/treenodelist.h"
#include "project/projectcontroller.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "properties/propertylistt.h"
#include "properties/propertystringlist.h"
#include "shell/errorreporter.h"
#include "views/smallwidgets.h"
#include "views/xrefview.h"
#include "xref/xrefdatabase.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

/// A tool tip shows a message as it reads: its angle brackets are text, not markup.
QString plainToolTip(const QString& message)
{
    // The qt tag makes Qt treat the text as rich text in every case, so the escaped characters are
    // shown as typed; without it, a message taken for plain text would show the entities. An empty
    // message stays empty, because the bare wrapper would count as a tool tip.
    return message.isEmpty() ? QString() : QStringLiteral("<qt>%1</qt>").arg(message.toHtmlEscaped());
}

} // namespace

ExtractIDsFromSourceDialog::ExtractIDsFromSourceDialog(QWidget* parent, ProjectController* controller)
    : QDialog(parent, Qt::Sheet)
    , m_controller(controller)
    , m_project(controller->project())
{
    setupUi();
    m_xrefView->setXrefDatabase(m_project, m_controller->xrefDatabase());

    m_addIdsButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    m_ignoreIdsButton->setShortcut(QKeySequence::Delete);
    setCustomDelegate(m_idList, MessageRole);
    m_idList->setPlaceholderText(tr("No new translation IDs found."));
    // The text still holds its %1 here. It has to be saved before the first update, which replaces
    // the placeholder in the label by the size of the ignore list.
    m_resetIgnoresTemplate = m_resetIgnoresLabel->text();
    updateResetIgnoresLabel();

    connect(m_idList, &QListWidget::itemSelectionChanged, this, [this] { onSelectionChanged(); });
    connect(m_packageComboBox, &QComboBox::currentIndexChanged, this, [this] { revalidate(); });
    connect(m_addIdsButton, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(m_addAllIdsButton, &QPushButton::clicked, this, [this] { addAll(); });
    connect(m_ignoreIdsButton, &QPushButton::clicked, this, [this] { ignoreSelected(); });
    connect(m_ignoreAllIdsButton, &QPushButton::clicked, this, [this] { ignoreAll(); });
    connect(m_resetIgnoresLabel, &QLabel::linkActivated, this, [this] { resetIgnoreList(); });
    // Ends the dialog with a result code of its own, so that the caller can tell this exit from
    // the Close button, which accepts.
    connect(m_xrefView, &XrefView::configureXrefViewClicked, this, [this] { done(ShowSourceSettings); });
    // There may be no database; the list then stays empty. Otherwise it is rebuilt after each
    // refresh of the index, since the referenced IDs may have changed.
    if (const QSharedPointer<XrefDatabase> database = m_controller->xrefDatabase())
        connect(database.data(), &XrefDatabase::refreshFinished, this, [this] { refill(); });
    m_closeButton->setFocus();

    // Packages come before the IDs, because validating an ID reads the current package. The first
    // package added already triggers revalidate through the combo box, but on a list that is still
    // empty.
    fillPackages();
    refill();
    // Selecting the first item goes through itemSelectionChanged, which fills the reference view
    // and sets the buttons for it.
    if (m_idList->count() > 0)
        m_idList->item(0)->setSelected(true);
}

ExtractIDsFromSourceDialog::~ExtractIDsFromSourceDialog()
{
    // Only a dialog that created something counts as a use, and it counts once, however many IDs
    // were added.
    if (m_createdNodes.isEmpty())
        return;
    const int count = GSettings().incrementUsageCount(QStringLiteral("extractIDsFromSource"));
    Metrics::setUserProperty(QStringLiteral("usage count: id extraction"), Metrics::bucketLabel(count, {0, 1, 5}));
}

// Copies element by element, because a list of ConceptNode pointers does not convert to a list of
// TreeNode pointers. The order is that of creation.
QList<TreeNode*> ExtractIDsFromSourceDialog::createdNodes() const
{
    QList<TreeNode*> nodes;
    for (ConceptNode* node : m_createdNodes)
        nodes << node;
    return nodes;
}

void ExtractIDsFromSourceDialog::setupUi()
{
    setObjectName(QStringLiteral("ExtractIDsFromSourceDialog"));
    setWindowTitle(tr("Extract translation IDs from source"));
    resize(859, 558);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_3"));
    // The stretch gives additional height to the lists, while the warning and the button rows keep
    // their own.
    layout->addWidget(setupLists(), 100);

    m_errorLabel = new QLabel(tr("error message"), this);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    // Messages and IDs are text: "<namespace>" must stay visible.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);

    layout->addLayout(setupButtons());
    // With auto-default off, a button that gets the focus does not become the default one. Enter
    // therefore stays with "Add selected", which setupButtons makes the default, even while Close
    // has the focus as set by the constructor.
    for (QPushButton* button :
         {m_addIdsButton, m_addAllIdsButton, m_ignoreIdsButton, m_ignoreAllIdsButton, m_closeButton})
        button->setAutoDefault(false);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

QSplitter* ExtractIDsFromSourceDialog::setupLists()
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    // Neither side can be dragged down to nothing, so the list and the references both stay
    // visible.
    splitter->setChildrenCollapsible(false);

    auto* left = new QWidget(splitter);
    left->setObjectName(QStringLiteral("layoutWidget"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* listLabel = new QLabel(tr("New translation IDs found:"), left);
    listLabel->setObjectName(QStringLiteral("label"));
    leftLayout->addWidget(listLabel);
    m_idList = new CustomListWidget(left);
    m_idList->setObjectName(QStringLiteral("conceptsListWidget"));
    m_idList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    leftLayout->addWidget(m_idList);

    auto* right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("layoutWidget_2"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setObjectName(QStringLiteral("verticalLayout"));
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* referencesLabel = new QLabel(tr("Source code references:"), right);
    referencesLabel->setObjectName(QStringLiteral("label_2"));
    rightLayout->addWidget(referencesLabel);
    m_xrefView = new XrefView(right, false);
    m_xrefView->setObjectName(QStringLiteral("xrefView"));
    m_xrefView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_xrefView->setMinimumSize(200, 200);
    rightLayout->addWidget(m_xrefView);
    splitter->addWidget(left);
    splitter->addWidget(right);
    return splitter;
}

// Row 0 holds the add buttons and row 1 the ignore buttons below them, so that the columns line
// up. The expanding spacer in column 4 pushes Close, in column 5, to the right edge. The grid is
// created without a parent; setupUi adds it to the dialog's layout, which then owns it.
QGridLayout* ExtractIDsFromSourceDialog::setupButtons()
{
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(0);
    m_addIdsButton = new QPushButton(tr("Add selected"), this);
    m_addIdsButton->setObjectName(QStringLiteral("addIdsButton"));
    m_addIdsButton->setDefault(true);
    grid->addWidget(m_addIdsButton, 0, 1);
    m_addAllIdsButton = new QPushButton(tr("Add all"), this);
    m_addAllIdsButton->setObjectName(QStringLiteral("addAllIdsButton"));
    grid->addWidget(m_addAllIdsButton, 0, 2);
    auto* packageRow = new QHBoxLayout;
    packageRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_packageLabel = new QLabel(tr("to package:"), this);
    m_packageLabel->setObjectName(QStringLiteral("packageLabel"));
    m_packageComboBox = new QComboBox(this);
    m_packageComboBox->setObjectName(QStringLiteral("packageComboBox"));
    packageRow->addWidget(m_packageLabel);
    packageRow->addWidget(m_packageComboBox);
    grid->addLayout(packageRow, 0, 3);
    grid->addItem(new QSpacerItem(138, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    m_ignoreIdsButton = new QPushButton(tr("Ignore selected"), this);
    m_ignoreIdsButton->setObjectName(QStringLiteral("ignoreIdsButton"));
    grid->addWidget(m_ignoreIdsButton, 1, 1);
    m_ignoreAllIdsButton = new QPushButton(tr("Ignore all"), this);
    m_ignoreAllIdsButton->setObjectName(QStringLiteral("ignoreAllIdsButton"));
    grid->addWidget(m_ignoreAllIdsButton, 1, 2);
    m_resetIgnoresLabel = new QLabel(this);
    m_resetIgnoresLabel->setObjectName(QStringLiteral("resetIgnoresLabel"));
    m_resetIgnoresLabel->setTextFormat(Qt::RichText);
    // The translated text brings a %1 of its own into the link. It survives this single arg call
    // and becomes the placeholder for the size that updateResetIgnoresLabel fills in.
    m_resetIgnoresLabel->setText(
        QStringLiteral("<a href=\"#\"><span style=\"font-size:small; text-decoration: underline; color:#094fd1;\">%1"
                       "</span></a>")
            .arg(tr("Reset ignore list (%1)")));
    grid->addWidget(m_resetIgnoresLabel, 1, 3, Qt::AlignVCenter);
    m_closeButton = new QPushButton(tr("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    grid->addWidget(m_closeButton, 1, 5);
    return grid;
}

// With a single package there is nothing to choose, so the combo box and its label are hidden. The
// box is filled all the same, because treePathForItem takes the package name from it.
void ExtractIDsFromSourceDialog::fillPackages()
{
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i)
        m_packageComboBox->addItem(packages->at(i)->name());
    const bool choice = packages->count() > 1;
    m_packageComboBox->setVisible(choice);
    m_packageLabel->setVisible(choice);
}

// Rebuilds the list from the referenced IDs, leaving out known and ignored ones. The old items are
// deleted, so callers must not keep item pointers across this call; resetIgnoreList carries the
// selection over as texts for that reason.
void ExtractIDsFromSourceDialog::refill()
{
    // An ID counts as known also as code may write it: without its namespace, and without the
    // plural suffix of its form (code names "items" for "items_one" and "items_other").
    const IFrameworkInfo* info = m_project->frameworkInfo();
    QSet<QString> known;
    for (const ConceptNode* node : CollectNodesVisitor(m_project->folderNode()).conceptNodes()) {
        const QString id = node->translationId(WithoutPackage);
        QStringList spellings{id};
        if (const QString bare = XrefDatabase::idWithoutNamespace(info, id); !bare.isNull())
            spellings.append(bare);
        // Each spelling is entered with and without its plural suffix. Where the namespace may be
        // omitted and ":" is the delimiter, "ns:items_one" makes four entries: "ns:items_one",
        // "ns:items", "items_one" and "items". Code that uses any of them adds nothing to the
        // list.
        for (const QString& spelling : std::as_const(spellings)) {
            known.insert(spelling);
            if (const QString stem = info ? info->stripPluralSuffix(spelling) : QString(); !stem.isEmpty())
                known.insert(stem);
        }
    }
    m_idList->clear();
    const QSharedPointer<XrefDatabase> database = m_controller->xrefDatabase();
    const QStringList referenced = database ? database->referencedIds() : QStringList();
    const EditorConfiguration* configuration = m_project->editorConfiguration();
    for (const QString& id : referenced) {
        if (known.contains(id) || configuration->isIdExtractorIgnored(id))
            continue;
        m_idList->addItem(id);
    }
    revalidate();
}

// Gives the tree path that the item would get in the currently chosen package. With the package
// "app", its only child the folder "common" and ":" as delimiter, "title" is looked up as
// "app:common:title". If the package is not found, or its single child is not a folder, the ID is
// used as it stands.
QStringList ExtractIDsFromSourceDialog::treePathForItem(const QListWidgetItem* item) const
{
    const QString package = m_packageComboBox->currentText();
    QString id = item->text();
    // Where code may leave the namespace out, an ID without one belongs to the package's only
    // namespace; among several the code does not say which, and the ID stays without.
    const IFrameworkInfo* info = m_project->frameworkInfo();
    if (XrefDatabase::codeMayOmitNamespace(info) && !id.contains(info->namespaceDelimiter())) {
        const auto* packageNode = dynamic_cast<const FolderNode*>(m_project->findNode({package}));
        const TreeNodeList* namespaces = packageNode ? packageNode->children() : nullptr;
        if (namespaces && namespaces->count() == 1 && namespaces->at(0)->isFolder())
            id = namespaces->at(0)->name() + info->namespaceDelimiter() + id;
    }
    return TreeManipulator(m_project).treePathFromId(package + u':' + id, false);
}

// Recomputes the message of each item for the current package and project. It makes the same path
// check as addItems, so that the warning shown beforehand matches what adding would refuse.
void ExtractIDsFromSourceDialog::revalidate()
{
    const TreeManipulator manipulator(m_project);
    for (QListWidgetItem* item : allItems()) {
        const QStringList path = treePathForItem(item);
        const PathCheck code = checkNamedPath(m_project.data(), path, false);
        if (code != PathCheck::Ok) {
            setItemMessage(item, isValidPathMessage(m_project.data(), code));
            continue;
        }
        // An ID whose message another has (gettext) would be left out by the save.
        const LexonError taken = manipulator.messageTakenError(path);
        setItemMessage(item, taken.isSet() ? taken.formattedMessage() : QString());
    }
    // The selection itself has not changed, so no signal comes; the warning and the buttons depend
    // on the new messages and are refreshed by hand.
    onSelectionChanged();
    updateButtons();
}

// The only place that writes a message, which keeps MessageRole, read by the dialog's logic, and
// the tool tip, seen by the user, in step. An empty message clears both.
void ExtractIDsFromSourceDialog::setItemMessage(QListWidgetItem* item, const QString& message)
{
    if (item->data(MessageRole).toString() == message)
        return;
    item->setData(MessageRole, message);
    item->setData(Qt::ToolTipRole, plainToolTip(message));
}

// Returns the messages that are not empty, so its size is the number of items that cannot be
// created. The callers compare it with the number of items.
QStringList ExtractIDsFromSourceDialog::messagesOf(const QList<QListWidgetItem*>& items) const
{
    QStringList messages;
    for (const QListWidgetItem* item : items) {
        const QString message = item->data(MessageRole).toString();
        if (!message.isEmpty())
            messages << message;
    }
    return messages;
}

// Covers the two buttons that act on the whole list; onSelectionChanged covers those for the
// selection. "Add all" needs at least one item without a message: 4 messages among 5 items enable
// it, 5 among 5 do not, and neither does an empty list, as 0 is not below 0.
void ExtractIDsFromSourceDialog::updateButtons()
{
    const QList<QListWidgetItem*> items = allItems();
    m_ignoreAllIdsButton->setEnabled(!items.isEmpty());
    m_addAllIdsButton->setEnabled(messagesOf(items).size() < items.size());
}

void ExtractIDsFromSourceDialog::onSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_idList->selectedItems();
    const QStringList messages = messagesOf(selected);
    // One creatable item in the selection is enough; addItems reports the others and leaves them
    // in the list. Ignoring has no such condition, since an ID that cannot be created can still be
    // ignored.
    m_addIdsButton->setEnabled(messages.size() < selected.size());
    m_ignoreIdsButton->setEnabled(!selected.isEmpty());
    showWarnings(messages);
    showReferences(selected);
}

// A single message is shown in full. Two or more are summed up in one general sentence, and the
// details stay in the tool tips of the items. The texts are looked up in the translation context
// of QDialog, not of this class.
void ExtractIDsFromSourceDialog::showWarnings(const QStringList& messages)
{
    m_errorLabel->setVisible(!messages.isEmpty());
    if (messages.isEmpty())
        m_errorLabel->clear();
    else if (messages.size() == 1)
        m_errorLabel->setText(QDialog::tr("Warning: %1").arg(messages.first()));
    else
        m_errorLabel->setText(QDialog::tr("Warning: some ids cannot be created"));
}

// Chooses one ID for the reference view: the item below the mouse pointer if it is selected, else
// the last of the selection. With nothing selected, the empty ID is passed on as well, so that the
// view does not keep the previous one. itemAt expects viewport coordinates, hence the mapping.
void ExtractIDsFromSourceDialog::showReferences(const QList<QListWidgetItem*>& selected)
{
    // A click into a multiple selection shows the clicked ID.
    QListWidgetItem* underMouse = m_idList->itemAt(m_idList->viewport()->mapFromGlobal(QCursor::pos()));
    QString id;
    if (underMouse && underMouse->isSelected())
        id = underMouse->text();
    else if (!selected.isEmpty())
        id = selected.last()->text();
    m_xrefView->showReferencesForId(id);
}

// Must be called before the removal, while the selection still tells which rows will go. If the
// last row stays, the choice is the row after the lowest selected one on screen: with rows 1 and 2
// of 0 to 4 selected, row 3. If the last row goes too, it is the nearest unselected row above the
// end: with 1 and 4 selected, again row 3. Null means that the list is empty or entirely selected.
QListWidgetItem* ExtractIDsFromSourceDialog::itemToSelectAfterRemoval() const
{
    const int count = m_idList->count();
    if (count == 0)
        return nullptr;
    if (!m_idList->item(count - 1)->isSelected()) {
        int highest = -1;
        for (int row = 0; row < count; ++row) {
            if (m_idList->item(row)->isSelected())
                highest = row;
        }
        // With no selection, highest is still -1 and this yields the first row. The index stays in
        // range, because the last row is known to be unselected.
        return m_idList->item(highest + 1);
    }
    int row = count - 1;
    while (row >= 0 && m_idList->item(row)->isSelected())
        --row;
    return row >= 0 ? m_idList->item(row) : nullptr;
}

void ExtractIDsFromSourceDialog::addItems(const QList<QListWidgetItem*>& items)
{
    GUndoMacroGuard macro(m_project->undoStack(), tr("add ids from source"), true);
    // Deleting a selected item would emit itemSelectionChanged each time and run
    // onSelectionChanged in the middle of the loop. The model's signals are not blocked, so the
    // view still follows the removals. The explicit calls at the end replace the suppressed ones.
    const QSignalBlocker blocker(m_idList);
    ErrorDialog errors(this);
    TreeManipulator manipulator(m_project);
    for (QListWidgetItem* item : items) {
        const QStringList path = treePathForItem(item);
        // Checked again although the list was validated before, because items created earlier in
        // this loop may have changed what is possible. For example, a path may by now be taken.
        const PathCheck code = checkNamedPath(m_project.data(), path, false);
        if (code != PathCheck::Ok) {
            errors.addError(LexonError(LexonErrorCode::InvalidName,
                                       QStringLiteral("%1: ") + isValidPathMessage(m_project.data(), code),
                                       {item->text()}));
            continue;
        }
        const TreeManipulator::ConceptResult result = manipulator.addConcept(path);
        if (result.second.isSet()) {
            errors.addError(result.second);
            continue;
        }
        m_createdNodes << result.first;
        // The destructor takes the item out of the list widget. The loop is not disturbed, since
        // it runs over a separate list of pointers. Items that failed skip this line and remain
        // for the user to see.
        delete item;
    }
    if (errors.hasEntries()) {
        errors.showErrors();
        // The remaining items get fresh messages, measured against the project including the nodes
        // just created.
        revalidate();
    }
    onSelectionChanged();
    updateButtons();
}

void ExtractIDsFromSourceDialog::addSelected()
{
    // Never a selected item: it outlives the removal.
    QListWidgetItem* next = itemToSelectAfterRemoval();
    addItems(m_idList->selectedItems());
    // Items that could not be created are still selected, and the selection then stays on them.
    // The neighbour is selected only when all chosen items are gone; the signals work again by
    // now, so this also updates the references.
    if (m_idList->selectedItems().isEmpty() && next)
        next->setSelected(true);
}

void ExtractIDsFromSourceDialog::addAll()
{
    addItems(allItems());
}

void ExtractIDsFromSourceDialog::ignoreItems(const QList<QListWidgetItem*>& items)
{
    GUndoMacroGuard macro(m_project->undoStack(), tr("add ids to ignore list"), true);
    const QSignalBlocker blocker(m_idList);
    EditorConfiguration* configuration = m_project->editorConfiguration();
    for (QListWidgetItem* item : items) {
        // The text has to be read before the item is deleted. The list needs no refill afterwards,
        // because exactly the IDs that became ignored have left it.
        configuration->addIdExtractorIgnore(item->text());
        delete item;
    }
    onSelectionChanged();
    updateButtons();
    updateResetIgnoresLabel();
}

void ExtractIDsFromSourceDialog::ignoreSelected()
{
    QListWidgetItem* next = itemToSelectAfterRemoval();
    ignoreItems(m_idList->selectedItems());
    // Unlike adding, ignoring removes all selected items, so no check for leftovers is needed.
    if (next)
        next->setSelected(true);
}

void ExtractIDsFromSourceDialog::ignoreAll()
{
    ignoreItems(allItems());
}

void ExtractIDsFromSourceDialog::resetIgnoreList()
{
    m_project->editorConfiguration()->idExtractorIgnoresProperty()->setValue({}, tr("reset ignore list"));
    updateResetIgnoresLabel();
    // The selection is remembered as texts, since refill replaces the items. IDs that were ignored
    // until now appear again, unselected.
    const QSet<QString> selected = selectedIds();
    refill();
    selectIds(selected);
}

QSet<QString> ExtractIDsFromSourceDialog::selectedIds() const
{
    QSet<QString> ids;
    for (const QListWidgetItem* item : m_idList->selectedItems())
        ids.insert(item->text());
    return ids;
}

// Adds to the current selection without clearing it. IDs no longer in the list are passed over.
void ExtractIDsFromSourceDialog::selectIds(const QSet<QString>& ids)
{
    for (QListWidgetItem* item : allItems()) {
        if (ids.contains(item->text()))
            item->setSelected(true);
    }
}

// Starts from the saved template each time, as the label's own text has no placeholder left after
// the first update. An empty ignore list reads "empty", one entry "1 ID" and three entries "3
// IDs". The size is escaped because the label shows rich text.
void ExtractIDsFromSourceDialog::updateResetIgnoresLabel()
{
    const qsizetype n = m_project->editorConfiguration()->idExtractorIgnoresProperty()->value().size();
    QString size;
    if (n == 0)
        size = tr("empty");
    else if (n == 1)
        size = tr("1 ID");
    else
        size = tr("%1 IDs").arg(n);
    m_resetIgnoresLabel->setText(m_resetIgnoresTemplate.arg(size.toHtmlEscaped()));
}

// Returns a snapshot of the item pointers in row order, which lets addItems and ignoreItems delete
// items while looping; rows counted on the live widget would shift with each deletion.
QList<QListWidgetItem*> ExtractIDsFromSourceDialog::allItems() const
{
    QList<QListWidgetItem*> items;
    for (int row = 0; row < m_idList->count(); ++row)
        items << m_idList->item(row);
    return items;
}
