/*
 * Fills a form from one custom language and writes the fields back only when the dialog is
 * accepted. The constructor settles once whether the language is new, and that flag decides if the
 * code can be edited, is trimmed and gets checked. Edits of the name or the code run validate(),
 * which rules the OK button; the accepted signal then runs apply(). Putting a new language into
 * the project's list is left to the caller.
 */
#include "setup/customlanguageeditdialog.h"

#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "widgets/widgethelpers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The label reads rich text, so the message is escaped before it goes into the markup; a less-than
// sign in it would otherwise start a tag.
QString redNote(const QString& text)
{
    return QStringLiteral("<html><head/><body><p><span style=\" font-size:10pt; color:#ff2600;\">%1</span></p>"
                          "</body></html>")
        .arg(text.toHtmlEscaped());
}

// Compares addresses, not codes: a separate object with the same code as a listed one still counts
// as absent.
bool isInList(const CustomLanguageList* list, const CustomLanguage* language)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->at(i) == language)
            return true;
    }
    return false;
}

} // namespace

// The initialisers run in the header's order of declaration, and `project` is null once moved
// from, so m_codes and m_newLanguage must read m_project and stay declared after it. The language
// is held by plain pointer and must outlive the dialog.
CustomLanguageEditDialog::CustomLanguageEditDialog(QWidget* parent, CustomLanguage* language,
                                                   QSharedPointer<Project> project)
    : QDialog(parent, Qt::Sheet)
    , m_project(std::move(project))
    , m_language(language)
    , m_codes(LanguageCodes::forProject(m_project))
    , m_newLanguage(!isInList(m_project->editorConfiguration()->customLanguages(), language))
    , m_nameEdit(new QLineEdit(this))
    , m_codeEdit(new QLineEdit(this))
    , m_spellcheckerEdit(new QComboBox(this))
    , m_machineTranslationEdit(new QComboBox(this))
    , m_errorLabel(new QLabel(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("CustomLanguageEditDialog"));
    setWindowTitle(tr("Define custom language code"));
    resize(349, 234);
    keepTitleWhole(this);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("<b>Define custom language code</b>"), this);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setVerticalSpacing(6);
    form->setContentsMargins(0, 10, 0, 0);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setPlaceholderText(tr("Language - Country"));
    m_codeEdit->setObjectName(QStringLiteral("codeEdit"));
    m_codeEdit->setPlaceholderText(tr("xx-XX"));
    m_spellcheckerEdit->setObjectName(QStringLiteral("spellcheckerEdit"));
    m_spellcheckerEdit->setEditable(true);
    m_machineTranslationEdit->setObjectName(QStringLiteral("machineTranslationEdit"));
    m_machineTranslationEdit->setEditable(true);
    form->addRow(tr("Name:"), m_nameEdit);
    form->addRow(tr("Language code:"), m_codeEdit);
    form->addRow(tr("Spell checker:"), m_spellcheckerEdit);
    form->addRow(tr("Machine translation:"), m_machineTranslationEdit);
    layout->addLayout(form);
    layout->addStretch(1);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setTextFormat(Qt::RichText);
    layout->addWidget(m_errorLabel);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const QStringList codes = m_codes.codes();
    m_spellcheckerEdit->addItems(codes);
    m_machineTranslationEdit->addItems(codes);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &CustomLanguageEditDialog::validate);
    connect(m_codeEdit, &QLineEdit::textChanged, this, &CustomLanguageEditDialog::validate);
    // QDialog emits accepted from within accept(), so the language already holds the entered
    // fields when the modal call hands back its result.
    connect(this, &QDialog::accepted, this, &CustomLanguageEditDialog::apply);

    m_nameEdit->setText(language->name());
    m_codeEdit->setText(language->code());
    m_codeEdit->setEnabled(m_newLanguage);
    // Both boxes are editable, so setCurrentText shows a code even when it is not among the items.
    m_spellcheckerEdit->setCurrentText(language->codeForSpellchecker());
    m_machineTranslationEdit->setCurrentText(language->codeForMachineTranslation());
    // Setting an empty text on an empty field emits no textChanged, so a blank new language would
    // otherwise open with OK enabled.
    validate();
}

CustomLanguageEditDialog::~CustomLanguageEditDialog() = default;

// The code of a listed language comes back exactly as shown, so apply() does not alter it.
QString CustomLanguageEditDialog::enteredCode() const
{
    // A new code names translation files later: no blanks around it.
    return m_newLanguage ? m_codeEdit->text().trimmed() : m_codeEdit->text();
}

// A missing name or code only disables OK; the red note is kept for a new code that is taken or
// malformed.
void CustomLanguageEditDialog::validate()
{
    const QString code = enteredCode();
    const bool complete = !m_nameEdit->text().isEmpty() && !code.isEmpty();
    QString problem;
    if (m_newLanguage && !code.isEmpty()) {
        // The anchors make the whole code match: "pt-BR" passes, while "pt BR" fails on its inner
        // blank, which trimming leaves in place.
        static const QRegularExpression allowed(QStringLiteral("^[\\p{L}\\p{Nd}_-]+$"));
        // A non-empty result means the code is already known. This is asked first, so a known code
        // gets that message whatever characters it has.
        if (!m_codes.normalizeCode(code).isEmpty())
            problem = QStringLiteral("Language code already exists!");
        else if (!allowed.match(code).hasMatch())
            problem = QStringLiteral("Only letters, digits, '-' and '_' are allowed in a language code.");
    }
    m_errorLabel->setText(problem.isEmpty() ? QString() : redNote(problem));
    m_errorLabel->setVisible(!problem.isEmpty());
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(complete && problem.isEmpty());
}

// Takes the code through enteredCode(), so what is stored is the same trimmed text that validate()
// checked.
void CustomLanguageEditDialog::apply()
{
    m_language->update(m_nameEdit->text(), enteredCode(), m_spellcheckerEdit->currentText(),
                       m_machineTranslationEdit->currentText());
}
