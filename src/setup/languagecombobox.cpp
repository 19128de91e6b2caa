/*
 * Lets the user pick a language from a list or by typing, and keeps the list in step with the
 * project's codes. setProject has to come first, because filling the list and resolving typed
 * codes both read m_project. Each change of text goes through onTextChanged, which selects exact
 * matches and judges the rest, and the end of editing goes through onEditingFinished, which
 * settles the text on an entry or marks an error. A changed selection ends in onIndexChanged,
 * which emits the code. m_updating mutes these handlers while the list itself is being edited.
 */
#include "setup/languagecombobox.h"

#include "loaders/gettext/languagecodes.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "shell/themestylesheets.h"
#include "views/smallwidgets.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QToolButton>

namespace {

QString ignoreText()
{
    return QStringLiteral("- ignore -");
}

} // namespace

LanguageComboBox::LanguageComboBox(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_comboBox(new QComboBox(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_comboBox->setEditable(true);
    m_comboBox->setLineEdit(new LineEditWithAutoSelect(m_comboBox));
    m_comboBox->setMinimumWidth(200);
    if (!m_comboBox->completer())
        m_comboBox->setCompleter(new QCompleter(m_comboBox->model(), m_comboBox));
    m_comboBox->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // Completion goes by the beginning of an entry, the same rule that selectByPrefix applies when
    // editing ends.
    m_comboBox->completer()->setFilterMode(Qt::MatchStartsWith);
    // Return must not add the typed text as an entry, since such an entry would carry no code.
    m_comboBox->setInsertPolicy(QComboBox::NoInsert);
    m_comboBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_comboBox->setFocusPolicy(Qt::StrongFocus);
    // A combo box has a QStandardItemModel unless given another, so the cast succeeds. The items
    // are needed to disable single rows.
    m_model = qobject_cast<QStandardItemModel*>(m_comboBox->model());
    connect(m_comboBox, &QComboBox::currentTextChanged, this, &LanguageComboBox::onTextChanged);
    connect(m_comboBox, &QComboBox::currentIndexChanged, this, &LanguageComboBox::onIndexChanged);
    connect(m_comboBox->lineEdit(), &QLineEdit::editingFinished, this, &LanguageComboBox::onEditingFinished);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_layout->addWidget(m_comboBox, 0, Qt::AlignCenter);
}

LanguageComboBox::~LanguageComboBox() = default;

// The project must not be null, as its language list is used at once. The shared pointer keeps it
// alive for the later refills.
void LanguageComboBox::setProject(QSharedPointer<Project> project, const QStringList& disabledCodes)
{
    m_project = std::move(project);
    m_disabledCodes = disabledCodes;
    m_project->editorConfiguration()->customLanguages()->addObserver(this);
    fillLanguages();
}

QString LanguageComboBox::languageCode() const
{
    if (m_comboBox->currentIndex() < 0)
        return QString();
    return m_comboBox->currentData(Qt::UserRole).toString();
}

void LanguageComboBox::setLanguageCode(const QString& code)
{
    if (code.isEmpty() && m_ignoreButton) {
        // Only the text is set here; onTextChanged finds the entry with that text and makes it
        // current.
        m_comboBox->setEditText(ignoreText());
        return;
    }
    // The comparison is exact, so "de-at" does not find "de-AT" and falls back to "en-US". If that
    // is missing too, the index stays -1 and no entry is selected.
    int index = m_comboBox->findData(code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = m_comboBox->findData(QStringLiteral("en-US"), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_comboBox->setCurrentIndex(index);
}

void LanguageComboBox::setError(bool error)
{
    m_error = error;
    updateErrorStyle();
}

bool LanguageComboBox::hasError() const
{
    return m_error || m_internalError;
}

void LanguageComboBox::enableIgnoreLanguage()
{
    if (m_ignoreButton)
        return;
    m_ignoreButton = new QToolButton(this);
    m_ignoreButton->setIcon(createSvgIcon(QStringLiteral(":fnb_icons/small/clear.svg")));
    m_ignoreButton->setIconSize(QSize(10, 10));
    m_ignoreButton->setFixedSize(20, 20);
    m_ignoreButton->setFocusPolicy(Qt::NoFocus);
    setThemeAwareStyleSheet(m_ignoreButton, &clearButtonStyleSheet);
    connect(m_ignoreButton, &QToolButton::clicked, this, &LanguageComboBox::setIgnoreLanguage);
    m_layout->addWidget(m_ignoreButton, 0, Qt::AlignCenter);
    // The old flag is put back, not cleared, so a caller that had already muted the handlers keeps
    // them muted.
    const bool updating = m_updating;
    m_updating = true;
    m_comboBox->addItem(ignoreText(), QString());
    m_updating = updating;
}

void LanguageComboBox::addProposedLanguage(const QString& code, const QString& name)
{
    // A code of the table needs no proposal; a spelling the table reads as another code (the
    // bare "bn" of bn.po beside bn_IN.po) may be one.
    if (code.isEmpty() || !m_project || isProposedLanguage(code) || LanguageCodes::forProject(m_project).hasCode(code))
        return;
    m_proposed.append({code, name});
    const bool updating = m_updating;
    m_updating = true;
    // "- ignore -" stays last: with 40 entries it has index 39, and inserting at 39 pushes it to
    // 40.
    const int at = m_ignoreButton ? m_comboBox->count() - 1 : m_comboBox->count();
    m_comboBox->insertItem(at, tr("%1 (%2, new)").arg(code, name), code);
    m_updating = updating;
}

// A code counts as proposed only until the table has it, even though its pair remains in
// m_proposed.
bool LanguageComboBox::isProposedLanguage(const QString& code) const
{
    if (!m_project || LanguageCodes::forProject(m_project).hasCode(code))
        return false;
    for (const auto& proposed : m_proposed) {
        if (proposed.first == code)
            return true;
    }
    return false;
}

void LanguageComboBox::setIgnoreLanguage()
{
    if (m_ignoreButton)
        m_comboBox->setEditText(ignoreText());
}

void LanguageComboBox::observableChanged(Observable* observable)
{
    // The refill empties the field, so text and code are read before it.
    const QString text = m_comboBox->currentText();
    const QString code = languageCode();
    fillLanguages();
    // The code is selected again only if the text still belongs to it. Otherwise the text goes
    // back and onTextChanged judges it: an unfinished "fr" typed while "de" is current survives,
    // and "- ignore -" finds its entry again.
    if (!code.isEmpty() && text.startsWith(code)
        && m_comboBox->findData(code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        setLanguageCode(code);
    else
        m_comboBox->setEditText(text);
    CustomLanguageList* list = m_project->editorConfiguration()->customLanguages();
    // New entries are watched only once the widget registers again.
    if (observable == static_cast<Observable*>(list))
        list->addObserver(this);
}

void LanguageComboBox::fillLanguages()
{
    // Clearing and adding entries moves the current index, which would otherwise be signalled as
    // languages nobody chose.
    m_updating = true;
    m_comboBox->clear();
    const LanguageCodes table = LanguageCodes::forProject(m_project);
    for (const QString& code : table.codes()) {
        m_comboBox->addItem(QStringLiteral("%1 (%2)").arg(code, table.languageName(code)), code);
        if (m_disabledCodes.contains(code))
            m_model->item(m_comboBox->count() - 1)->setEnabled(false);
    }
    for (const auto& [code, name] : std::as_const(m_proposed)) {
        // A proposal that the table has taken up is passed over, so its code is not listed twice.
        if (!table.hasCode(code))
            m_comboBox->addItem(tr("%1 (%2, new)").arg(code, name), code);
    }
    // A refill must not take "- ignore -" away from a combo box that offers it: a row left
    // on it would turn into an unknown text.
    if (m_ignoreButton)
        m_comboBox->addItem(ignoreText(), QString());
    m_comboBox->setEditText(QString());
    m_updating = false;
}

void LanguageComboBox::setInternalError(bool error)
{
    if (m_internalError == error)
        return;
    // The flag and the colour are set before the signal, so a slot that calls hasError reads the
    // new verdict. Unchanged verdicts are not signalled, which spares the owner a call on each
    // keystroke.
    m_internalError = error;
    updateErrorStyle();
    emit internalErrorStateChanged();
}

void LanguageComboBox::updateErrorStyle()
{
    // A new style sheet restyles the combo box and its list: only when the colour changes.
    if (m_styledAsError == hasError())
        return;
    m_styledAsError = hasError();
    if (m_styledAsError)
        setThemeAwareStyleSheet(m_comboBox, &errorComboBoxStyleSheet);
    else
        clearThemeAwareStyleSheet(m_comboBox);
}

// With "- ignore -" already in the field a click would change nothing, so the button is disabled.
void LanguageComboBox::updateIgnoreButton()
{
    if (m_ignoreButton)
        m_ignoreButton->setEnabled(m_comboBox->currentText() != ignoreText());
}

bool LanguageComboBox::isItemEnabled(int index) const
{
    const QStandardItem* item = m_model->item(index);
    return item && item->isEnabled();
}

void LanguageComboBox::onTextChanged(const QString& text)
{
    if (m_updating)
        return;
    // Empty text must be settled before the search, because it equals the empty code of "- ignore
    // -" and would select that entry.
    if (text.isEmpty()) {
        setInternalError(true);
        return;
    }
    const QString lower = text.toLower();
    for (int i = 0; i < m_comboBox->count(); ++i) {
        if (!isItemEnabled(i))
            continue;
        if (m_comboBox->itemData(i, Qt::UserRole).toString().toLower() == lower
            || m_comboBox->itemText(i).toLower() == lower) {
            // The entry chosen again from the list after the field was emptied is no
            // longer an error either.
            setInternalError(false);
            // Selecting an entry changes the text and enters this slot again; by then the entry is
            // current, so the nested call stops here.
            if (i != m_comboBox->currentIndex())
                m_comboBox->setCurrentIndex(i);
            return;
        }
    }
    setInternalError(!isTextInList(text));
}

// With the focus, "d" passes as the beginning of "de (...)"; without it, only the full text of an
// entry does.
bool LanguageComboBox::isTextInList(const QString& text) const
{
    // While the user types, a beginning of an entry is not yet a mistake.
    const bool typing = m_comboBox->hasFocus() || m_comboBox->lineEdit()->hasFocus();
    for (int i = 0; i < m_comboBox->count(); ++i) {
        const QString itemText = m_comboBox->itemText(i);
        if (typing ? itemText.startsWith(text, Qt::CaseInsensitive) : itemText == text)
            return true;
    }
    return false;
}

void LanguageComboBox::onIndexChanged(int index)
{
    if (m_updating)
        return;
    // The widget's own error is settled before languageCodeChanged goes out, so the owner finds
    // both in agreement.
    updateIgnoreButton();
    if (index < 0) {
        setInternalError(true);
        emit languageCodeChanged(QString());
        return;
    }
    setInternalError(false);
    emit languageCodeChanged(languageCode());
}

void LanguageComboBox::onEditingFinished()
{
    if (m_updating || isOpeningList())
        return;
    const QString text = m_comboBox->currentText().toLower();
    if (text.isEmpty()) {
        restoreCurrentText();
        return;
    }
    // Text with a space is taken as the beginning of an entry, which also covers "- ignore -". A
    // single word is tried as a code first, then as a beginning.
    if (text.contains(QLatin1Char(' '))) {
        selectByPrefix(text);
        return;
    }
    if (!selectByCode(text))
        selectByPrefix(text);
}

bool LanguageComboBox::isOpeningList() const
{
    // The field loses the focus to the combo box's own list while the list opens: the user
    // is still choosing, and the combo box must not change under its list as it opens.
    const QWidget* popup = QApplication::activePopupWidget();
    return popup && popup == m_comboBox->view()->window();
}

// Emptying the field leaves the current index as it was, so the entry chosen last can be shown
// again.
void LanguageComboBox::restoreCurrentText()
{
    const int index = m_comboBox->currentIndex();
    if (index < 0) {
        setInternalError(true);
        return;
    }
    m_comboBox->setEditText(m_comboBox->itemText(index));
    setInternalError(false);
}

// The first enabled entry in list order wins, so a short beginning shared by several codes picks
// the topmost. Without a match the current index stays and only the error is set.
bool LanguageComboBox::selectByPrefix(const QString& text)
{
    for (int i = 0; i < m_comboBox->count(); ++i) {
        if (isItemEnabled(i) && m_comboBox->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            m_comboBox->setCurrentIndex(i);
            setInternalError(false);
            return true;
        }
    }
    setInternalError(true);
    return false;
}

// A failure leaves the error state alone, because onEditingFinished still tries selectByPrefix,
// which gives the final verdict.
bool LanguageComboBox::selectByCode(const QString& text)
{
    const QString code = LanguageCodes::forProject(m_project).normalizeCode(text);
    if (code.isEmpty())
        return false;
    const int index = m_comboBox->findData(code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 || !isItemEnabled(index))
        return false;
    m_comboBox->setCurrentIndex(index);
    setInternalError(false);
    return true;
}
