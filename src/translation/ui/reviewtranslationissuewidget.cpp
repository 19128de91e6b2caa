/*
 * Fills a grid shared with other translation IDs with the rows of one ID and carries text between
 * the fields and the project's translations. `setIssues` is the entry point: it files the issues
 * under their plural form and then builds the rows, so nothing is in the grid before that call.
 * The field at index i belongs to the translation at index i of `m_translations`, and reset and
 * apply both rely on this pairing. A proposal goes into its field first and reaches the
 * translation when `applyChanges` runs.
 */
#include "translation/ui/reviewtranslationissuewidget.h"

#include "model/conceptnode.h"
#include "model/translation.h"
#include "shell/themecolors.h"
#include "translation/ui/translationuiresources.h"
#include "views/resizingtextedit.h"
#include "views/smallwidgets.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QString hintColorSheet()
{
    return QStringLiteral("QWidget { color: %1; }").arg(hintColor().name());
}

ResizingTextEdit* textField(QWidget* parent, const QString& text, bool readOnly)
{
    auto* edit = new ResizingTextEdit(parent, ResizingTextEdit::TranslationKind);
    edit->setPlainText(text);
    edit->setReadOnly(readOnly);
    return edit;
}

} // namespace

// The grid must already be installed on a widget: QLayout::parentWidget() returns null otherwise,
// and the row widgets would then be created without a parent to own them.
ReviewTranslationIssueWidget::ReviewTranslationIssueWidget(QGridLayout* grid)
    : parentWidget(grid->parentWidget())
    , grid(grid)
{
}

ReviewTranslationIssueWidget::~ReviewTranslationIssueWidget() = default;

// Expects issues of a single language, since the last one read decides `language`. Issues are
// keyed by plural form, so of two with the same form the later one replaces the earlier. Call it
// once per object: a second call would replace `m_translations` but append to `m_edits`, which
// breaks their pairing by index.
void ReviewTranslationIssueWidget::setIssues(ConceptNode* node, const QString& referenceLanguage,
                                             const QList<ConsistencyCheckIssue>& issues)
{
    conceptNode = node;
    for (const ConsistencyCheckIssue& issue : issues) {
        language = issue.language();
        issuesByPluralForm.insert(issue.pluralForm(), issue);
    }
    m_translations = node->translationsForLanguage(language);
    createRows(node->translationsForLanguage(referenceLanguage));
}

// Appends below whatever the grid holds. With rowCount() at 5, one reference text and two
// translations of which the first has an issue, the ID goes to row 5, the reference to 6, the
// spacer to 7, the translations to 8 and 10, the explanation to 9 and the reset button to 11.
void ReviewTranslationIssueWidget::createRows(const QList<Translation*>& referenceTranslations)
{
    int row = grid->rowCount();
    auto* idLabel = new CopyableLabel(conceptNode->translationId(PackageWhenSeveral), parentWidget);
    idLabel->setWordWrap(true);
    idLabel->setContentsMargins(0, 0, 0, 8);
    idLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    grid->addWidget(idLabel, row, 1, 1, 4);
    ++row;
    row += addReferenceRows(referenceTranslations, row);
    auto* spacing = new QWidget(parentWidget);
    spacing->setMinimumHeight(8);
    grid->addWidget(spacing, row, 0);
    ++row;
    row += addTranslationRows(m_translations, row);

    auto* reset = new QPushButton(QStringLiteral("Reset to original"), parentWidget);
    reset->setObjectName(QStringLiteral("resetButton"));
    reset->setStyleSheet(QStringLiteral("QPushButton { border: 0; padding: 0; font-size: 10px }"
                                        "QPushButton:hover { text-decoration:underline }"
                                        "QPushButton:pressed { background:palette(dark) }"));
    grid->addWidget(reset, row, 1, Qt::AlignRight);
    connect(reset, &QPushButton::clicked, this, &ReviewTranslationIssueWidget::resetToOriginal);
}

// A translation in "de" with plural form "one" is labelled "de (one)"; an empty plural form leaves
// just "de".
QWidget* ReviewTranslationIssueWidget::languageLabel(const Translation* translation)
{
    QString text = translation->language();
    if (!translation->pluralForm().isEmpty())
        text += QStringLiteral(" (%1)").arg(translation->pluralForm());
    auto* label = new QLabel(text, parentWidget);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(0, 4, 0, 0);
    return label;
}

// Returns the number of rows used, so that the caller can advance its own row counter.
int ReviewTranslationIssueWidget::addReferenceRows(const QList<Translation*>& list, int row)
{
    for (int i = 0; i < list.size(); ++i) {
        grid->addWidget(languageLabel(list.at(i)), row + i, 0, Qt::AlignTop);
        grid->addWidget(textField(parentWidget, list.at(i)->text(), true), row + i, 1, Qt::AlignTop);
    }
    return int(list.size());
}

// A translation without an issue takes one row, one with an issue takes two because the
// explanation sits below the proposal. The return value is the sum, which the caller needs to
// place the reset button.
int ReviewTranslationIssueWidget::addTranslationRows(const QList<Translation*>& list, int row)
{
    initTranslationUiResources();
    const int first = row;
    for (Translation* translation : list) {
        grid->addWidget(languageLabel(translation), row, 0, Qt::AlignTop);
        ResizingTextEdit* edit = textField(parentWidget, translation->text(), false);
        grid->addWidget(edit, row, 1, Qt::AlignTop);
        // Appended before the issue lookup, so that translations without an issue get an entry too
        // and the indices stay in step with `m_translations`.
        m_edits.append(edit);
        const auto issue = issuesByPluralForm.constFind(translation->pluralForm());
        if (issue == issuesByPluralForm.constEnd()) {
            ++row;
            continue;
        }
        auto* copy = new QPushButton(parentWidget);
        copy->setObjectName(QStringLiteral("takeProposalButton"));
        copy->setIcon(createSvgIcon(IconPaths::SmallArrowLeft));
        copy->setFixedWidth(40);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // take over a proposal by accident.
        copy->setAutoDefault(false);
        grid->addWidget(copy, row, 2, Qt::AlignTop);
        connect(copy, &QPushButton::clicked, this, [this, translation, edit] { takeProposal(translation, edit); });
        grid->addWidget(textField(parentWidget, issue->text(), true), row, 3, Qt::AlignTop);
        ++row;
        auto* explanation = new QLabel(issue->explanation(), parentWidget);
        explanation->setObjectName(QStringLiteral("explanation"));
        explanation->setTextFormat(Qt::PlainText);
        explanation->setWordWrap(true);
        explanation->setContentsMargins(0, 0, 0, 10);
        setThemeAwareStyleSheet(explanation, hintColorSheet, true);
        grid->addWidget(explanation, row, 3, Qt::AlignBottom);
        ++row;
    }
    return row - first;
}

// Looks the issue up at the time of the click; without one for this plural form the field keeps
// its text. setPlainText also clears the field's own undo history.
void ReviewTranslationIssueWidget::takeProposal(Translation* translation, QTextEdit* edit)
{
    const auto issue = issuesByPluralForm.constFind(translation->pluralForm());
    if (issue != issuesByPluralForm.constEnd())
        edit->setPlainText(issue->text());
}

// Reads the translations afresh instead of a saved copy, so it restores what the project holds at
// that moment.
void ReviewTranslationIssueWidget::resetToOriginal()
{
    for (int i = 0; i < m_edits.size(); ++i)
        m_edits.at(i)->setPlainText(m_translations.at(i)->text());
}

void ReviewTranslationIssueWidget::applyChanges()
{
    for (int i = 0; i < m_edits.size(); ++i) {
        // Compares the text as it would be stored, not the raw field content, so that an untouched
        // field does not produce an undo command.
        const QString text = storedTextOf(m_edits.at(i), m_translations.at(i)->text());
        if (text != m_translations.at(i)->text())
            m_translations.at(i)->setText(text, QString());
    }
}
