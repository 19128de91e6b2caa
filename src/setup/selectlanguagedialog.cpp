/*
 * A source model holds the language rows, a proxy narrows them by the search text, and the list
 * view shows the proxy. The view's selection is the only record of the choice: the result, the Ok
 * button and the double click all read it through selectedLanguage(). Each selection change
 * refreshes Ok, so code that changes the selection need not touch the button. Closing the custom
 * languages dialog rebuilds the source model, while the proxy and its search text stay in place.
 */
#include "setup/selectlanguagedialog.h"

#include "loaders/gettext/languagecodes.h"
#include "model/project.h"
#include "setup/customlanguagesdialog.h"
#include "widgets/dialoganswerer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The order here is the order on screen. fillLanguages() also uses the list to keep these codes
// out of the second block, so none is shown twice.
const QStringList& commonCodes()
{
    // Static, because callers get a reference that must outlive the call.
    static const QStringList codes{QStringLiteral("de-DE"), QStringLiteral("en-GB"), QStringLiteral("en-US"),
                                   QStringLiteral("es-ES"), QStringLiteral("fr-FR"), QStringLiteral("it-IT"),
                                   QStringLiteral("ja-JP"), QStringLiteral("nl-NL"), QStringLiteral("pt-PT"),
                                   QStringLiteral("ru-RU"), QStringLiteral("zh-CN")};
    return codes;
}

} // namespace

SelectLanguageDialog::SelectLanguageDialog(QWidget* parent, QSharedPointer<Project> project)
    : QDialog(parent, Qt::Sheet)
    , m_project(std::move(project))
    , m_model(new QStandardItemModel(0, 1, this))
    , m_proxy(new QSortFilterProxyModel(this))
    , m_filter(new QLineEdit(this))
    , m_languageList(new QListView(this))
    , m_customLanguagesLabel(new QLabel(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_okButton(new QPushButton(tr("Ok"), this))
{
    setObjectName(QStringLiteral("SelectLanguageDialog"));
    setWindowTitle(tr("New language"));
    resize(363, 382);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    QMargins margins = outer->contentsMargins();
    margins.setBottom(10);
    outer->setContentsMargins(margins);
    auto* label = new QLabel(tr("<b>Select language:</b>"), this);
    label->setObjectName(QStringLiteral("label_2"));
    outer->addWidget(label);
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(4);
    inner->setContentsMargins(0, 0, 0, 10);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(tr("Search..."));
    inner->addWidget(m_filter);
    m_languageList->setObjectName(QStringLiteral("languageList"));
    inner->addWidget(m_languageList);
    m_customLanguagesLabel->setObjectName(QStringLiteral("customLanguagesLabel"));
    m_customLanguagesLabel->setTextFormat(Qt::RichText);
    m_customLanguagesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The "#" target leads nowhere: the anchor is there so that the label emits linkActivated,
    // which opens the custom languages dialog.
    m_customLanguagesLabel->setText(
        tr("<html><head/><body><p><a href=\"#\"><span style=\" font-size:small; text-decoration: underline; "
           "color:#094fd1;\">Language code not found?</span></a></p></body></html>"));
    inner->addWidget(m_customLanguagesLabel);
    outer->addLayout(inner);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->addStretch(1);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setMinimumSize(85, 0);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setMinimumSize(85, 0);
    // Ok is the default button without being an auto-default one. Cancel keeps the auto-default
    // setting that buttons in a dialog have, so Enter presses Cancel while it has the focus.
    m_okButton->setAutoDefault(false);
    m_okButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    outer->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    fillLanguages();
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The filter looks at the shown text, so both a code and a name can match. Clearing the
    // selection disables Ok until a row of the narrowed list is picked, so a choice made before
    // the search is not accepted by accident.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_proxy->setFilterFixedString(text);
        m_languageList->clearSelection();
    });
    m_languageList->setModel(m_proxy);
    // The shortcut works only while the search field itself has the focus; inside the list, Down
    // keeps its usual meaning.
    auto* down = new QShortcut(QKeySequence(Qt::Key_Down), m_filter, nullptr, nullptr, Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, [this] { focusLanguageList(); });
    // This must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would watch the wrong object.
    connect(m_languageList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateOkButton(); });
    connect(m_languageList, &QListView::doubleClicked, this, [this] {
        if (!selectedLanguage().isEmpty())
            accept();
    });
    connect(m_customLanguagesLabel, &QLabel::linkActivated, this, [this] { editCustomLanguages(); });
    updateOkButton();
}

SelectLanguageDialog::~SelectLanguageDialog() = default;

QString SelectLanguageDialog::selectedLanguage() const
{
    // These are proxy indexes, but the proxy passes data() through to the source row, so no
    // mapping is needed.
    const QModelIndexList rows = m_languageList->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return QString();
    return rows.first().data(Qt::UserRole).toString();
}

// Can run again at any time: the old rows go first, and a selection goes with them. Nothing sorts
// the proxy, so rows appear in the order they are appended here.
void SelectLanguageDialog::fillLanguages()
{
    m_model->removeRows(0, m_model->rowCount());
    const LanguageCodes table = LanguageCodes::forProject(m_project);
    QStringList rest;
    for (const QString& code : table.codes()) {
        if (!commonCodes().contains(code))
            rest.append(code);
    }
    const QStringList projectCodes = m_project->languageCodes(LanguageSet::WithFiles);
    // Names are matched to codes by position, so both lists must be built in the same order.
    QStringList names;
    for (const QString& code : commonCodes())
        names.append(table.languageName(code));
    appendLanguages(commonCodes(), projectCodes, names);
    // Disabled, so it cannot be selected and focusLanguageList() steps over it. It is filtered
    // like other rows and vanishes when the search text is not part of it.
    auto* separator = new QStandardItem(QStringLiteral("- - -"));
    separator->setEditable(false);
    separator->setEnabled(false);
    m_model->appendRow(separator);
    names.clear();
    for (const QString& code : std::as_const(rest))
        names.append(table.languageName(code));
    appendLanguages(rest, projectCodes, names);
}

// Needs one name per code, at the same position. For "de-DE" named "German" the row reads "de-DE
// (German)", while the user role keeps the bare "de-DE" that selectedLanguage() returns.
void SelectLanguageDialog::appendLanguages(const QStringList& codes, const QStringList& projectCodes,
                                           const QStringList& names)
{
    for (qsizetype i = 0; i < codes.size(); ++i) {
        auto* item = new QStandardItem(QStringLiteral("%1 (%2)").arg(codes.at(i), names.at(i)));
        item->setData(codes.at(i), Qt::UserRole);
        item->setEditable(false);
        item->setEnabled(!projectCodes.contains(codes.at(i)));
        m_model->appendRow(item);
    }
}

// Moves from the search field to the first row that can be chosen. If the project already has
// de-DE and en-GB, an unfiltered list skips rows 0 and 1 and selects en-US in row 2. When no row
// is enabled, only the focus moves.
void SelectLanguageDialog::focusLanguageList()
{
    m_languageList->setFocus();
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        if (index.flags() & Qt::ItemIsEnabled) {
            m_languageList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
}

void SelectLanguageDialog::updateOkButton()
{
    m_okButton->setEnabled(!selectedLanguage().isEmpty());
}

void SelectLanguageDialog::editCustomLanguages()
{
    {
        // The inner block destroys this dialog before the list is rebuilt.
        CustomLanguagesDialog dialog(this, m_project);
        DialogAnswerer::runModal(dialog);
    }
    // Runs however the dialog was closed; the table of codes is read afresh inside.
    fillLanguages();
}
