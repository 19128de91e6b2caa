/*
 * Ties one translation to a label, a text edit and flag buttons and keeps both sides in step.
 * Typing runs through textChanged() into changeTranslationText(), and model changes come back
 * through observableChanged(); both compare the texts first, which keeps them from setting each
 * other off endlessly. The language decides the label and the spell checker, which is built only
 * for an editable field. The model objects are plain pointers watched as observables, so a
 * registration has to be removed before its pointer is replaced.
 */
#include "views/editsingletranslationwidget.h"

#include "editing/textedittools.h"
#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "model/translation.h"
#include "spellcheck/loader.h"
#include "spellcheck/spellcheckdecorator.h"
#include "views/highlighter.h"
#include "views/resizingtextedit.h"
#include "views/textchange.h"
#include "views/translationflagswidget.h"

#include <QGridLayout>
#include <QLabel>

EditSingleTranslationWidget::EditSingleTranslationWidget(QWidget* gridParent, const QSharedPointer<Project>& project,
                                                         TextEditTools* tools)
    : QObject(gridParent)
    , m_project(project)
    , m_tools(tools)
{
    m_label = new QLabel(gridParent);
    m_textEdit = new ResizingTextEdit(gridParent, ResizingTextEdit::TranslationKind);
    m_flags = new TranslationFlagsWidget(gridParent, project);

    auto* grid = qobject_cast<QGridLayout*>(gridParent->layout());
    Q_ASSERT(grid);
    // Read once before anything is added: the first addWidget() raises the count, and calling
    // rowCount() for each widget would spread the three over different rows.
    const int row = grid->rowCount();
    grid->addWidget(m_label, row, 0, Qt::AlignTop);
    grid->addWidget(m_textEdit, row, 1, Qt::AlignTop);
    grid->addWidget(m_flags, row, 2, Qt::AlignTop | Qt::AlignRight);

    // A QLabel centres its text vertically by default, so 8 extra pixels of height move the text
    // about 4 pixels down from the top of the row.
    m_label->setMinimumHeight(m_label->minimumSizeHint().height() + 8);

    connect(m_textEdit, &QTextEdit::textChanged, this, &EditSingleTranslationWidget::textChanged);
    connect(m_textEdit, &ResizingTextEdit::focusChanged, this, &EditSingleTranslationWidget::forwardWidgetFocusChange);
}

EditSingleTranslationWidget::~EditSingleTranslationWidget()
{
    // The tools outlive a single row and must not keep an edit that is about to be deleted.
    // m_tools is a QPointer, so it reads as null if the tools went first.
    if (m_tools && m_tools->textEdit() == m_textEdit)
        m_tools->setTextEdit(nullptr);
    // The decorator and the highlighter were built on the edit, so they go before it.
    delete m_decorator;
    delete m_highlighter;
    delete m_textEdit;
}

// Works on the current m_translation, so the call with false has to come before the pointer is
// changed. The same three properties must appear in both branches, or a registration stays behind.
void EditSingleTranslationWidget::observeTranslation(bool observe)
{
    if (!m_translation)
        return;
    if (observe) {
        m_translation->textProperty()->addObserver(this);
        m_translation->languageProperty()->addObserver(this);
        m_translation->pluralFormProperty()->addObserver(this);
    } else {
        m_translation->textProperty()->removeObserver(this);
        m_translation->languageProperty()->removeObserver(this);
        m_translation->pluralFormProperty()->removeObserver(this);
    }
}

void EditSingleTranslationWidget::setTranslation(Translation* translation, bool readOnly)
{
    if (translation == m_translation) {
        // Rebinding the same translation still applies a changed read-only state.
        if (m_translation && readOnly != m_textEdit->isReadOnly()) {
            setReadOnly(readOnly);
            updateSpellCheckForReadOnly();
        }
        return;
    }
    observeTranslation(false);
    m_translation = translation;
    m_flags->setTranslation(translation);
    // Must come before the observableChanged() calls below: they can set up the spell checker,
    // which looks at the edit's read-only state.
    setReadOnly(readOnly);
    if (m_translation) {
        observeTranslation(true);
        // The first fill reuses the notification path. The plural form needs no call of its own,
        // because the language branch rebuilds the whole label, plural included.
        observableChanged(m_translation->textProperty());
        observableChanged(m_translation->languageProperty());
        // Needed when the new translation has the same language code as the old one. Going from a
        // read-only "en" to an editable "en" leaves the code unchanged, so updateLanguageLabel()
        // doesn't touch the spell checker.
        updateSpellCheckForReadOnly();
    }
}

void EditSingleTranslationWidget::updateSpellCheckForReadOnly()
{
    // Spell checking is set up for the read-only state it was made in; a row that changed
    // between editable and read-only gets it anew (a source row never keeps it).
    if (!m_languageCode.isEmpty() && m_spellReadOnly != m_textEdit->isReadOnly())
        setSpellCheckLanguage(m_spellCode);
}

void EditSingleTranslationWidget::setVisible(bool visible)
{
    m_label->setVisible(visible);
    m_textEdit->setVisible(visible);
    // Plural forms carry no flag buttons of their own.
    m_flags->setVisible(visible && (!m_translation || m_translation->pluralForm().isEmpty()));
}

bool EditSingleTranslationWidget::isShown() const
{
    // isVisible() is also false while a parent is hidden, so this tells what is on show and not
    // what setVisible() was last given.
    return m_label->isVisible();
}

void EditSingleTranslationWidget::setFocus()
{
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

void EditSingleTranslationWidget::focusAndSelect(int start, int length)
{
    m_textEdit->setFocus(Qt::OtherFocusReason);
    m_textEdit->selectRange(start, length, true);
}

void EditSingleTranslationWidget::setReadOnly(bool readOnly)
{
    m_textEdit->setReadOnly(readOnly);
    if (readOnly) {
        // Keeps the field out of the Tab order, yet a click can still focus it, for instance to
        // select and copy text.
        m_textEdit->setFocusPolicy(Qt::ClickFocus);
        m_textEdit->setToolTip(tr("Source language cannot be edited"));
    } else {
        m_textEdit->setFocusPolicy(Qt::StrongFocus);
        m_textEdit->setToolTip(QString());
    }
}

void EditSingleTranslationWidget::textChanged()
{
    if (!m_translation)
        return;
    // Showing a text is no edit: the line ends the edit shows as line breaks stay the text's.
    const QString text = storedTextOf(m_textEdit, m_translation->text());
    // A setPlainText() from observableChanged(), or from the refusal below, arrives here as well.
    // The equal text ends the round without recording an edit.
    if (text == m_translation->text())
        return;
    // A change the next open would undo is refused here, and the field shows the text again.
    if (!changeTranslationText(m_project.data(), m_translation, text))
        m_textEdit->setPlainText(m_translation->text());
}

void EditSingleTranslationWidget::observableChanged(Observable* observable)
{
    if (m_translation) {
        if (observable == m_translation->textProperty()) {
            // After typing, the edit already holds the new text. Setting it again would throw the
            // cursor to the start and clear the edit's undo history.
            if (storedTextOf(m_textEdit, m_translation->text()) != m_translation->text()) {
                m_textEdit->setPlainText(m_translation->text());
                // setPlainText() leaves the cursor at the start, which would be in the way of
                // someone working in this field.
                if (m_textEdit->hasFocus())
                    m_textEdit->moveCursor(QTextCursor::End);
            }
        } else if (observable == m_translation->languageProperty()
                   || observable == m_translation->pluralFormProperty()) {
            updateLanguageLabel();
        }
    }
    // Stands outside the translation test because the custom language is observed separately and
    // stays registered when the row loses its translation.
    if (m_customLanguage && observable == m_customLanguage->codeForSpellcheckerProperty())
        setSpellCheckLanguage(m_customLanguage->codeForSpellchecker());
}

void EditSingleTranslationWidget::observableDestroyed(Observable* observable)
{
    // The three properties belong to one translation, so the first of them to go clears the
    // pointer and later calls find nothing to do.
    if (m_translation
        && (observable == m_translation->textProperty() || observable == m_translation->languageProperty()
            || observable == m_translation->pluralFormProperty()))
        m_translation = nullptr;
    if (m_customLanguage && observable == m_customLanguage->codeForSpellcheckerProperty())
        m_customLanguage = nullptr;
}

void EditSingleTranslationWidget::updateLanguageLabel()
{
    if (!m_translation)
        return;
    const QString code = m_translation->sortKey();
    // Only a new code touches the custom language and the spell checker; a changed plural form
    // just gets a new label. The old custom language is unregistered before find() replaces the
    // pointer, which is null for a code that has no custom language.
    if (code != m_languageCode) {
        m_languageCode = code;
        if (m_customLanguage)
            m_customLanguage->codeForSpellcheckerProperty()->removeObserver(this);
        m_customLanguage = m_project->editorConfiguration()->customLanguages()->find(code);
        if (m_customLanguage) {
            m_customLanguage->codeForSpellcheckerProperty()->addObserver(this);
            setSpellCheckLanguage(m_customLanguage->codeForSpellchecker());
        } else {
            setSpellCheckLanguage(code);
        }
    }
    const QString plural = m_translation->pluralForm();
    if (plural.isEmpty()) {
        m_label->setText(code);
        m_flags->show();
    } else {
        // Code "pl" with plural form "few" gives "pl (few)".
        m_label->setText(QStringLiteral("%1 (%2)").arg(code, plural));
        m_flags->hide();
    }
}

void EditSingleTranslationWidget::setSpellCheckLanguage(const QString& code)
{
    // Code and read-only state are noted even if no checker is built below, so
    // updateSpellCheckForReadOnly() can later tell that the state has changed and build one for
    // the same code.
    m_spellCode = code;
    m_spellReadOnly = m_textEdit->isReadOnly();
    delete m_decorator;
    m_decorator = nullptr;
    delete m_highlighter;
    m_highlighter = nullptr;
    if (Sonnet::Loader::instance()->isEnabled() && !m_textEdit->isReadOnly()) {
        m_highlighter = new Highlighter(m_textEdit, code);
        m_decorator = new Sonnet::SpellCheckDecorator(m_textEdit, code);
    }
}

void EditSingleTranslationWidget::forwardWidgetFocusChange(QWidget* widget, int cursorPosition, int anchorPosition)
{
    // A null widget means the focus has left. The cast then yields null too, so the tools let go
    // of the edit, and the signal carries a null translation.
    if (m_tools)
        m_tools->setTextEdit(qobject_cast<QTextEdit*>(widget));
    emit widgetFocusChanged(widget ? m_translation : nullptr, cursorPosition, anchorPosition);
}
