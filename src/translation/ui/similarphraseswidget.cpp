/*
 * Lists phrases of similar IDs as buttons and writes the clicked one into the focused translation.
 * A focus change or the widget being shown leads to `setFocusedTranslation`, which starts a search
 * and schedules a message; the result arrives later in `onSimilarPhrasesFound`, which cancels that
 * message and fills the panel. One timer and one pending text serve both the "searching" and the
 * clearing message, so the latest request wins. `m_shownWidgets` holds what is currently in the
 * panel and is emptied before new content goes in.
 */
#include "translation/ui/similarphraseswidget.h"

#include "model/conceptnode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "properties/propertystring.h"
#include "shell/themecolors.h"
#include "translation/ui/suggestionbutton.h"
#include "widgets/theme.h"
#include "views/textchange.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SimilarPhrasesWidget::SimilarPhrasesWidget(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel)
    : QWidget(parent)
    , selectionModel(std::move(selectionModel))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    titleLabel = new QLabel(tr("Similar phrases"), this);
    titleLabel->setObjectName(QStringLiteral("title"));
    setThemeAwareStyleSheet(
        titleLabel,
        []() -> QString {
            return QStringLiteral("QLabel { padding:4px }")
                + QStringLiteral("QWidget#title { border-width: 0px 0px 1px 0px; border-color: %1; "
                                 "border-style: solid; background-color: %2 }")
                      .arg(hintColor().name(), themePanelColor());
        },
        true);
    layout->addWidget(titleLabel);

    auto* scrollArea = new QScrollArea(this);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setBackgroundRole(QPalette::Base);
    contentWidget = new QWidget(scrollArea);
    contentLayout = new QVBoxLayout(contentWidget);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // This stretch stays the last item and pushes the content to the top; labels and buttons are
    // inserted at count() - 1, just before it.
    contentLayout->addStretch(100);
    scrollArea->setWidget(contentWidget);
    layout->addWidget(scrollArea);

    // The widget is still hidden here, so this starts no search and just schedules the clearing
    // message. The timer cannot fire before control returns to the event loop, so connecting its
    // timeout further down is early enough.
    setFocusedTranslation(nullptr, nullptr, nullptr, nullptr);

    connect(&similarPhrases, &SimilarPhrases::similarPhrasesFound, this, &SimilarPhrasesWidget::onSimilarPhrasesFound);
    // Without `this->` the name would mean the constructor parameter, which is null after the
    // move.
    if (this->selectionModel) {
        connect(this->selectionModel.data(), &ItemSelectionModel::focusChanged, this,
                &SimilarPhrasesWidget::setFocusedTranslation);
    }
    // The timer repeats by default; showMessage stops it, so one start leads to one message. The
    // text is read when the timer fires, not when it is started.
    connect(&messageTimer, &QTimer::timeout, this, [this] { showMessage(pendingMessage); });
}

SimilarPhrasesWidget::~SimilarPhrasesWidget()
{
    messageTimer.stop();
}

// Hands the same project to the search as well. No search starts here; the next focus change or
// show event does that.
void SimilarPhrasesWidget::setProject(QSharedPointer<Project> newProject)
{
    project = std::move(newProject);
    similarPhrases.setProject(project);
}

// Records the focus even while hidden, so that `showEvent` can catch up with it. The two
// previous-focus arguments are there to match the signal and are ignored.
void SimilarPhrasesWidget::setFocusedTranslation(ConceptNode*, Translation*, ConceptNode* conceptNode,
                                                 Translation* translation)
{
    focusedConcept = conceptNode;
    focusedTranslation = translation;
    // The order matters: find() is reached, and a search started, only once the panel is visible
    // and project, concept and translation are all set.
    if (isVisible() && project && conceptNode && translation && similarPhrases.find(conceptNode))
        setPendingMessage(tr("<i>searching...</i>"), SearchingDelay);
    else
        setPendingMessage(QString(), ClearDelay);
}

void SimilarPhrasesWidget::showEvent(QShowEvent* event)
{
    layout()->invalidate();
    QWidget::showEvent(event);
    // Qt already reports the widget as visible during its show event, so the visibility test
    // passes and the search skipped while hidden is made up for.
    setFocusedTranslation(nullptr, nullptr, focusedConcept, focusedTranslation);
}

// Starting a running timer restarts it, so an earlier message that is still waiting is dropped. A
// result that comes after 120 ms stops the 500 ms timer, and "searching" does not appear.
void SimilarPhrasesWidget::setPendingMessage(const QString& text, int delay)
{
    pendingMessage = text;
    messageTimer.start(delay);
}

void SimilarPhrasesWidget::clearShownWidgets()
{
    // Deleting a widget also takes it out of its layout, which leaves just the stretch.
    qDeleteAll(m_shownWidgets);
    m_shownWidgets.clear();
}

// An empty text clears the panel and adds no label.
void SimilarPhrasesWidget::showMessage(const QString& text)
{
    messageTimer.stop();
    clearShownWidgets();
    if (text.isEmpty())
        return;
    auto* label = new QLabel(text, contentWidget);
    label->setWordWrap(true);
    label->setContextMenuPolicy(Qt::NoContextMenu);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(8, 2, 8, 2);
    contentLayout->insertWidget(contentLayout->count() - 1, label);
    m_shownWidgets.append(label);
}

void SimilarPhrasesWidget::onSimilarPhrasesFound(const QList<ConceptNode*>& concepts)
{
    // Must come first, or a waiting "searching" message could later overwrite the phrases.
    messageTimer.stop();
    const QString noneFound = tr("<i>no similar phrases found</i>");
    if (concepts.isEmpty()) {
        showMessage(noneFound);
        emit newResultAvailable(QString());
        return;
    }
    clearShownWidgets();
    QStringList lines;
    if (focusedTranslation && project && project->hasPrimaryLanguage()) {
        const QString source = project->primaryLanguageProperty()->value();
        const QString target = focusedTranslation->language();
        const QString pluralForm = focusedTranslation->pluralForm();
        // Fixes the translation these phrases belong to; the buttons capture it so that
        // `applyPhrase` can compare it with the focus at the time of the click.
        Translation* translation = focusedTranslation;
        QStringList seen;
        int index = 1;
        for (ConceptNode* conceptNode : concepts) {
            const QString sourceText = conceptNode->translationText(pluralForm, source);
            const QString targetText = conceptNode->translationText(pluralForm, target);
            // IDs with the same source and target text share one button. Those without a target
            // text are skipped, as there would be nothing to insert.
            const QString key = sourceText + targetText;
            if (seen.contains(key) || targetText.isEmpty())
                continue;
            seen << key;
            lines << QStringLiteral("%1 (%2)").arg(targetText, sourceText);
            auto* button = SuggestionButton::phrase(contentWidget, index, targetText, sourceText);
            connect(button, &QPushButton::clicked, this,
                    [this, targetText, translation] { applyPhrase(targetText, translation); });
            contentLayout->insertWidget(contentLayout->count() - 1, button);
            m_shownWidgets.append(button);
            // The index starts at 1 and advances only for phrases shown, so the loop ends after
            // the eighth button, when it reaches 9.
            if (++index >= 9)
                break;
        }
        // Results did arrive, but they were all left out for lack of a text in the target
        // language.
        if (m_shownWidgets.isEmpty())
            showMessage(noneFound);
    }
    emit newResultAvailable(lines.join(QLatin1Char('|')));
}

void SimilarPhrasesWidget::applyPhrase(const QString& text, Translation* translation)
{
    // The phrase was found for this translation; after the focus moved on it could be an
    // ID's text in another language.
    if (focusedTranslation && focusedTranslation == translation)
        changeTranslationText(project.data(), translation, text);
}
