#include "setup/conceptfilterdialog.h"

#include "widgets/dialoganswerer.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

ConceptFilterDialog::ConceptFilterDialog(QWidget* parent, const QStringList& languageCodes, bool embeddedSourceTexts,
                                         int usageAvailability, bool showSourceChanged)
    : QDialog(parent)
    , m_languageCodes(languageCodes)
    , m_embeddedSourceTexts(embeddedSourceTexts)
    , m_usageAvailability(usageAvailability)
    , m_showSourceChanged(showSourceChanged)
    , m_idEdit(new QLineEdit(this))
    , m_textEdit(new QLineEdit(this))
{
    setWindowTitle(tr("Filter translation IDs"));
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("ID contains:"), m_idEdit);
    layout->addRow(tr("Text contains:"), m_textEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
}

ConceptFilterDialog::~ConceptFilterDialog() = default;

bool ConceptFilterDialog::editFilter(QWidget* parent, FilterOptions& filter, const QStringList& languageCodes,
                                     bool embeddedSourceTexts, int usageAvailability, bool showSourceChanged)
{
    ConceptFilterDialog dialog(parent, languageCodes, embeddedSourceTexts, usageAvailability, showSourceChanged);
    dialog.setFilter(filter);
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return false;
    filter = dialog.filter();
    return true;
}

void ConceptFilterDialog::setFilter(const FilterOptions& filter)
{
    m_filter = filter;
    m_idEdit->setText(filter.idSubstring);
    m_textEdit->setText(filter.textSubstring);
}

FilterOptions ConceptFilterDialog::filter() const
{
    // The criteria the dialog does not show yet stay as they were.
    FilterOptions edited = m_filter;
    edited.idSubstring = m_idEdit->text();
    edited.textSubstring = m_textEdit->text();
    return edited;
}
