/*
 * Builds a modal framework chooser and turns the selected row into a framework id. The rows stand
 * in a source model as three headed groups, and a filter proxy sits between that model and the
 * list, so selections and clicks carry proxy indexes that must be mapped back before an id is
 * read. The id is stored under one item role and the searchable text under another, which lets a
 * search pass over whole groups. Ok and a double click meet in one method that stores the id and
 * accepts the dialog.
 */
#include "graphics/gframeworkselector.h"

#include "graphics/gframeworkentry.h"
#include "graphics/gframeworklistrenderdelegate.h"
#include "services/gapplicationaddons.h"
#include "services/gurlprovider.h"
#include "widgets/gtextbutton.h"
#include "widgets/linkopening.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Separate from Qt::UserRole, which holds the framework id. A row without data in this role passes
// only an empty filter.
constexpr int FilterTextRole = Qt::UserRole + 1;

} // namespace

// The dialog's widgets, laid out the way a form file would.
struct GFrameworkSelector::Form
{
    QHBoxLayout* mainLayout = nullptr;
    QVBoxLayout* rightLayout = nullptr;
    QLabel* selectFrameworkLabel = nullptr;
    QListView* frameworkList = nullptr;
    QLineEdit* filterLineEdit = nullptr;
    QCheckBox* applyDefaultsCheckbox = nullptr;
    QHBoxLayout* rightHorizontalLayout = nullptr;
    GTextButton* createExporterLabel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // The dialog is the parent of the widgets created here and deletes them, so the pointers in
    // this struct own nothing.
    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("GFrameworkSelector"));
        dialog->resize(502, 635);

        mainLayout = new QHBoxLayout(dialog);
        mainLayout->setObjectName(QStringLiteral("mainLayout"));
        mainLayout->setSpacing(20);
        mainLayout->setContentsMargins(20, 20, 20, 20);

        rightLayout = new QVBoxLayout();
        rightLayout->setObjectName(QStringLiteral("rightLayout"));
        rightLayout->setSpacing(12);

        selectFrameworkLabel = new QLabel(dialog);
        selectFrameworkLabel->setObjectName(QStringLiteral("selectFrameworkLabel"));
        selectFrameworkLabel->setContextMenuPolicy(Qt::NoContextMenu);
        rightLayout->addWidget(selectFrameworkLabel);

        frameworkList = new QListView(dialog);
        frameworkList->setObjectName(QStringLiteral("frameworkList"));
        frameworkList->setViewMode(QListView::ListMode);
        rightLayout->addWidget(frameworkList);

        filterLineEdit = new QLineEdit(dialog);
        filterLineEdit->setObjectName(QStringLiteral("filterLineEdit"));
        rightLayout->addWidget(filterLineEdit);

        rightLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));

        applyDefaultsCheckbox = new QCheckBox(dialog);
        applyDefaultsCheckbox->setObjectName(QStringLiteral("applyDefaultsCheckbox"));
        applyDefaultsCheckbox->setChecked(true);
        rightLayout->addWidget(applyDefaultsCheckbox);

        rightHorizontalLayout = new QHBoxLayout();
        rightHorizontalLayout->setObjectName(QStringLiteral("rightHorizontalLayout"));
        createExporterLabel = new GTextButton(dialog);
        createExporterLabel->setObjectName(QStringLiteral("createExporterLabel"));
        rightHorizontalLayout->addWidget(createExporterLabel);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        rightHorizontalLayout->addWidget(buttonBox);
        rightLayout->addLayout(rightHorizontalLayout);

        mainLayout->addLayout(rightLayout, 2);

        QWidget::setTabOrder(frameworkList, filterLineEdit);
        QWidget::setTabOrder(filterLineEdit, applyDefaultsCheckbox);
        // Sets texts on widgets made above, so it has to run after their creation.
        retranslateUi(dialog);
    }

    // Covers only the fixed texts. The constructor sets those of the link and the Ok button, and a
    // later call here would overwrite what setTexts put in place.
    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(GFrameworkSelector::tr("Convert to framework"));
        selectFrameworkLabel->setText(GFrameworkSelector::tr("<b>Convert to framework:</b>"));
        filterLineEdit->setPlaceholderText(GFrameworkSelector::tr("Search"));
        applyDefaultsCheckbox->setText(GFrameworkSelector::tr("Update project settings to recommended values"));
    }
};

// The order of the steps matters: the form comes first because the rest uses its widgets, then the
// models and the selection model, and the rows last, because adding a framework may select it at
// once.
GFrameworkSelector::GFrameworkSelector(QWidget* parent, const QList<GFrameworkEntry*>& popular,
                                       const QList<GFrameworkEntry*>& generic, const QList<GFrameworkEntry*>& all,
                                       const QString& currentFramework)
    : QDialog(parent, Qt::Sheet)
    , m_form(std::make_unique<Form>())
    , m_currentFramework(currentFramework)
{
    setWindowModality(Qt::WindowModal);
    m_form->setupUi(this);
    m_okButton = m_form->buttonBox->button(QDialogButtonBox::Ok);

    const bool converting = !m_currentFramework.isEmpty();
    m_form->applyDefaultsCheckbox->setVisible(converting);
    if (converting)
        m_okButton->setText(tr("Convert"));

    m_form->filterLineEdit->setFocus(Qt::OtherFocusReason);

    m_form->createExporterLabel->setTextAndUpdate(tr("Create your own data format..."));
    m_form->createExporterLabel->setLinkStyle();

    connect(m_form->createExporterLabel, &GTextButton::clicked, this, &GFrameworkSelector::createExporterClicked);
    // Ok goes through the selection instead of the button box's accepted signal, so the dialog is
    // accepted only when a framework id was found.
    connect(m_okButton, &QPushButton::clicked, this, &GFrameworkSelector::createButtonClicked);
    connect(m_form->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_model = new QStandardItemModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setFilterRole(FilterTextRole);
    // A view takes only a selection model that works on the view's own model, hence the proxy
    // here. It is installed after setModel, because setModel gives the view a new selection model
    // of its own.
    m_selectionModel = new QItemSelectionModel(m_proxy, this);
    m_form->frameworkList->setModel(m_proxy);
    m_form->frameworkList->setSelectionModel(m_selectionModel);

    connect(m_selectionModel, &QItemSelectionModel::selectionChanged, this,
            &GFrameworkSelector::frameworkSelectionChanged);
    connect(m_form->frameworkList, &QListView::doubleClicked, this, &GFrameworkSelector::frameworkDoubleClicked);
    // textEdited reports only the user's typing, not text set by code.
    connect(m_form->filterLineEdit, &QLineEdit::textEdited, this, &GFrameworkSelector::setFilter);
    connect(m_form->filterLineEdit, &QLineEdit::editingFinished, this, &GFrameworkSelector::filterFinished);
    auto* down = new QShortcut(QKeySequence::MoveToNextLine, m_form->filterLineEdit);
    // Limits the Down key to the search field; in the list the same key keeps moving from row to
    // row.
    down->setContext(Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, &GFrameworkSelector::filterFinished);

    addSeparator(tr("popular"));
    addFrameworks(popular, true);
    addSeparator(tr("generic"));
    addFrameworks(generic, true);
    addSeparator(tr("all"));
    addFrameworks(all, false);

    // A view does not take ownership of its delegate, so the dialog is made its parent.
    m_form->frameworkList->setItemDelegate(new GFrameworkListRenderDelegate(this));
    // If no row was preselected, no selection signal has arrived yet, and this call is what
    // disables Ok.
    frameworkSelectionChanged();
}

GFrameworkSelector::~GFrameworkSelector() = default;

// The box starts checked and is merely hidden when there is no current framework, so in that case
// this stays true.
bool GFrameworkSelector::applyDefaults() const
{
    return m_form->applyDefaultsCheckbox->isChecked();
}

void GFrameworkSelector::setTexts(const QString& title, const QString& label)
{
    setWindowTitle(title);
    m_form->selectFrameworkLabel->setText(label);
}

// The dashes are the mark by which the list delegate knows a heading. Having no flags, the row
// cannot be selected, and having no filter text, it disappears as soon as a search is typed.
void GFrameworkSelector::addSeparator(const QString& title)
{
    auto* heading = new QStandardItem(QStringLiteral("---") + title);
    heading->setFlags(Qt::NoItemFlags);
    m_model->appendRow(heading);
}

// Appends one group in the order given. The entries must not be null. A framework listed in two
// groups gets a row in each.
void GFrameworkSelector::addFrameworks(const QList<GFrameworkEntry*>& entries, bool withoutFilterText)
{
    for (const GFrameworkEntry* entry : entries) {
        const QString displayName = entry->displayName();
        auto* item = new QStandardItem(entry->icon(), displayName);
        item->setEditable(false);
        // Room for the 32-pixel icon and a quarter of its height around it.
        item->setSizeHint(QSize(item->sizeHint().width(), 40));
        // chooseRow reads the id back from this role.
        item->setData(entry->id(), Qt::UserRole);
        // Only the "all" group is searched, so a search shows each framework once; retired
        // formats stay listed but are not offered by a search.
        if (!withoutFilterText && !displayName.contains(QLatin1String("deprecated"), Qt::CaseInsensitive))
            item->setData(displayName, FilterTextRole);
        // The item has a valid index only once it is in the model, so the row is appended before
        // it may be selected. The check for an existing selection makes the first match win: a
        // current framework found under both "popular" and "all" is selected under "popular".
        m_model->appendRow(item);
        if (entry->id() == m_currentFramework && !m_selectionModel->hasSelection())
            m_selectionModel->select(m_proxy->mapFromSource(item->index()), QItemSelectionModel::ClearAndSelect);
    }
    if (!entries.isEmpty())
        m_form->frameworkList->setIconSize(QSize(32, 32));
}

// The text is matched literally and regardless of case, anywhere in the name: "son" finds "JSON",
// and a "*" stands for itself. Emptying the field brings back all groups with their headings.
void GFrameworkSelector::setFilter(const QString& text)
{
    m_proxy->setFilterFixedString(text);
    // A row picked before the text changed does not carry over, and Ok stays disabled until
    // another is selected.
    m_selectionModel->clearSelection();
}

// Moves from the search field to the list. During a search, row 0 is the first match, because
// headings have no searchable text; selecting it also enables Ok.
void GFrameworkSelector::filterFinished()
{
    m_form->frameworkList->setFocus(Qt::OtherFocusReason);
    m_selectionModel->setCurrentIndex(m_proxy->index(0, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current);
}

// Keeps Ok enabled, and the dialog's default button, exactly while one row is selected.
void GFrameworkSelector::frameworkSelectionChanged()
{
    const bool one = m_selectionModel->selectedIndexes().size() == 1;
    m_okButton->setEnabled(one);
    m_okButton->setDefault(one);
}

// Expects an index of the proxy, not of the source model. The stored id is replaced before it is
// tested, so a row without an id, such as a heading, leaves the dialog open and selectedFramework
// empty.
void GFrameworkSelector::chooseRow(const QModelIndex& proxyIndex)
{
    m_selectedFramework = m_proxy->mapToSource(proxyIndex).data(Qt::UserRole).toString();
    if (!m_selectedFramework.isEmpty())
        accept();
}

void GFrameworkSelector::frameworkDoubleClicked(const QModelIndex& index)
{
    chooseRow(index);
}

void GFrameworkSelector::createButtonClicked()
{
    const QModelIndexList selected = m_selectionModel->selectedIndexes();
    // The selection may be empty, and first() must not be called on an empty list.
    if (!selected.isEmpty())
        chooseRow(selected.first());
}

// Neither accepts nor rejects the dialog, so the user can still choose a framework after the link
// is opened.
void GFrameworkSelector::createExporterClicked()
{
    const GApplicationAddons* addons = GApplicationAddons::instance();
    QSharedPointer<GUrlProvider> provider = addons ? addons->urlProvider() : nullptr;
    // An application object without the add-ons (a plain QApplication) has no provider: one
    // made for this call forms the same address.
    if (!provider)
        provider = QSharedPointer<GUrlProvider>::create(QCoreApplication::applicationName());
    openClickedLink(provider->redirectUrl(QStringLiteral("custom-exporter"), {}));
}
