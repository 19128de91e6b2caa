/*
 * Shows one ID for editing: a header, a comment field and a row for each translation to be shown.
 * EditConceptTranslationsWidget::setConcept() moves the observers from the old ID to the new one
 * and then calls observableChanged() itself, so the first filling and later model changes take the
 * same path. The header is refilled on path and description changes and the rows on changes of the
 * translation list, while the comment field observes its own property. Rows are kept and reused
 * from one ID to the next.
 */
#include "views/editconcepttranslationswidget.h"

#include "loaders/gettext/pluralcategories.h"
#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translation.h"
#include "properties/propertystringlist.h"
#include "shell/themestylesheets.h"
#include "views/conceptparametersdialog.h"
#include "views/editsingletranslationwidget.h"
#include "views/resizingtextedit.h"
#include "views/smallwidgets.h"
#include "views/treenodecontextmenu.h"
#include "widgets/dialoganswerer.h"
#include "widgets/elidedlabel.h"
#include "widgets/gmessagebox.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

namespace {

bool usesCompositeNames(const Project* project)
{
    const IFrameworkInfo* info = project->frameworkInfo();
    return info && info->usesCompositeNames();
}

bool commentsAreReadOnly(const Project* project)
{
    const IFrameworkInfo* info = project->frameworkInfo();
    return info && info->commentsAreReadOnly();
}

// Gives the focus to the next widget of the focus chain that takes it by Tab.
void moveFocusOn(QWidget* from)
{
    // The focus chain is a ring, so the walk ends when it gets back to the start. Hidden, disabled
    // and click-only widgets are passed over; if no other is left, the focus is just dropped.
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    from->clearFocus();
}

} // namespace

// ---------------------------------------------------------------- EditConceptHeader

EditConceptHeader::EditConceptHeader(QWidget* parent, const QSharedPointer<Project>& project)
    : QWidget(parent)
    , m_project(project)
    , m_embeddedSourceTexts(project->hasEmbeddedSourceTexts())
{
    // Source texts are cut off with an ellipsis and stay on one line. Other IDs get a copyable
    // label, the only kind that updateWordWrap() lets wrap.
    if (m_embeddedSourceTexts)
        m_title = new ElidedLabel(QString(), this, Qt::ElideRight);
    else
        m_title = new CopyableLabel(this);
    m_title->setContextMenuPolicy(Qt::CustomContextMenu);
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_title->setMinimumHeight(m_title->minimumSizeHint().height() + 4);
    setThemeAwareStyleSheet(m_title, boldLabelStyleSheet);
    connect(m_title, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });

    m_plural = new ElidedLabel(QString(), this, Qt::ElideRight);
    setThemeAwareStyleSheet(m_plural, pluralPillStyleSheet);
    m_plural->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_description = new ElidedLabel(QString(), this, Qt::ElideRight);
    m_description->hide();
    m_description->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(0, 0, 0, 0);
    const Qt::Alignment alignment = m_embeddedSourceTexts ? Qt::AlignVCenter : Qt::AlignTop;
    m_layout->addWidget(m_title, 0, alignment);
    m_layout->addWidget(m_plural, 0, alignment);
    m_layout->addWidget(m_description, 0, alignment);
    m_layout->addStretch(0);
    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->setSpacing(2);
    m_layout->addLayout(m_buttonLayout);

    const IFrameworkInfo* info = m_project->frameworkInfo();
    if (info && info->enableParameterEditor())
        addButton(QStringLiteral(":fnb_icons/small/parameters.svg"), tr("Edit parameters"),
                  [this] { editParameters(); });
    if (!commentsAreReadOnly(m_project.data()))
        addButton(QStringLiteral(":fnb_icons/small/comment.svg"), tr("Add comment"),
                  [this] { emit editCommentClicked(); });
}

EditConceptHeader::~EditConceptHeader() = default;

QPushButton* EditConceptHeader::addButton(const QString& iconPath, const QString& toolTip,
                                          std::function<void()> handler)
{
    auto* button = new QPushButton(this);
    button->setIcon(createSvgIcon(iconPath));
    button->setToolTip(toolTip);
    setThemeAwareStyleSheet(button, flatHoverButtonStyleSheet);
    button->setFixedSize(24, 20);
    // A click must not take the focus from the comment field: showWidget() looks at that focus to
    // decide between opening and closing, and would otherwise open the field again on the second
    // click.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
    m_buttonLayout->addWidget(button);
    return button;
}

void EditConceptHeader::setConcept(ConceptNode* node)
{
    // Null only drops the pointer; the labels keep their last text.
    m_concept = node;
    if (!node)
        return;
    QString title;
    if (usesCompositeNames(m_project.data())) {
        const CompositeNameParts parts = splitCompositeName(node->sortKey());
        // The title is joined again without the plural part, which goes into its own label with an
        // @ in front.
        title = joinCompositeName(parts.id, QString(), parts.context);
        if (!parts.pluralId.isEmpty()) {
            m_plural->setText(QStringLiteral("@") + parts.pluralId);
            m_plural->show();
        } else {
            m_plural->hide();
        }
    } else {
        title = node->translationId(WithoutPackage);
        m_plural->hide();
    }
    m_title->setText(title);
    // The wrapping was chosen for the previous title, so it is undone before the new one is
    // measured.
    updateWordWrap(true);
    const QString description = node->description();
    m_description->setText(QStringLiteral("(") + description + QStringLiteral(")"));
    m_description->setVisible(!description.isEmpty());
}

// Lets a long title wrap when the header is too narrow for its contents. At a width of 600 with
// 700 needed, a title of 400 is over half the width and wraps with a minimum width of 240; a title
// of 250 stays on one line, as wrapping it would gain little.
void EditConceptHeader::updateWordWrap(bool reset)
{
    if (reset) {
        m_title->setWordWrap(false);
        m_title->setMinimumWidth(0);
    }
    // Once on, wrapping stays on until the next reset. paintEvent() calls this on each paint, and
    // a decision taken anew from the wrapped label's size could flip back and forth.
    if (m_embeddedSourceTexts || m_title->wordWrap() || !isVisible())
        return;
    const QMargins margins = m_layout->contentsMargins();
    // The layout has five items, the stretch and the button layout included, so four gaps are
    // counted even while a label is hidden.
    int needed = margins.left() + margins.right() + (m_layout->count() - 1) * m_layout->spacing();
    for (int i = 0; i < m_layout->count(); ++i)
        needed += m_layout->itemAt(i)->sizeHint().width();
    if (width() >= needed)
        return;
    if (m_title->sizeHint().width() > width() / 2) {
        m_title->setWordWrap(true);
        m_title->setMinimumWidth(int(width() * 0.4));
    }
}

// While the header is hidden, setConcept() cannot settle the wrapping, and the width may shrink
// later, so the check is made again on painting.
void EditConceptHeader::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    updateWordWrap(false);
}

void EditConceptHeader::showContextMenu(const QPoint& position)
{
    if (!m_concept)
        return;
    // The title's menu only offers copying the ID.
    TreeNodeContextMenu menu(m_project);
    menu.addCopyIdEntries(m_concept);
    menu.exec(m_title->mapToGlobal(position));
}

void EditConceptHeader::editParameters()
{
    if (m_project->hasPrimaryLanguage() && m_concept) {
        ConceptParametersDialog dialog(this, m_concept->parametersProperty(), m_concept->sortKey());
        DialogAnswerer::runModal(dialog);
    } else {
        GMessageBox::warning(
            QStringLiteral("Please select source language first."),
            QStringLiteral("Parameter definitions will be stored in the translation file of the source language."));
    }
}

// ---------------------------------------------------------------- EditCommentWidget

EditCommentWidget::EditCommentWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new ResizingTextEdit(this, ResizingTextEdit::CommentKind);
    // Tab passes the comment by; it is entered by a click or through showWidget().
    m_edit->setFocusPolicy(Qt::ClickFocus);
    m_edit->setPlaceholderText(QStringLiteral("Add comment"));
    layout->addWidget(m_edit);
    // Read before updateVisibility() first sets the margin to 0, as the focused look needs the
    // original value back.
    m_defaultMargin = m_edit->document()->documentMargin();
    connect(m_edit, &QTextEdit::textChanged, this, &EditCommentWidget::textChanged);
    connect(m_edit, &ResizingTextEdit::focusChanged, this, &EditCommentWidget::updateVisibility);
    m_edit->installEventFilter(this);
    hide();
}

EditCommentWidget::~EditCommentWidget() = default;

void EditCommentWidget::setCommentProperty(PropertyString* property)
{
    if (property == m_property)
        return;
    if (m_property)
        m_property->removeObserver(this);
    m_property = property;
    if (m_property) {
        m_property->addObserver(this);
        observableChanged(m_property);
    } else {
        updateVisibility();
    }
}

// A read-only comment also refuses the focus, so clicking it does not bring up the editing look.
void EditCommentWidget::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    m_edit->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::ClickFocus);
}

void EditCommentWidget::showWidget()
{
    // Works as a toggle: a second call takes the focus away, which hides the field again if the
    // comment is empty and leaves it in view otherwise.
    if (m_edit->hasFocus()) {
        m_edit->clearFocus();
    } else {
        // Visible first: a hidden edit cannot take the focus.
        show();
        m_edit->setFocus(Qt::OtherFocusReason);
    }
    updateVisibility();
}

void EditCommentWidget::textChanged()
{
    // The edit can change with no property set, as when observableDestroyed() clears it; there is
    // nothing to write to then.
    if (!m_property)
        return;
    const QString text = storedTextOf(m_edit, m_property->value());
    // Filling the edit from the property ends up here too. The comparison keeps that from being
    // stored as a change by the user.
    if (text != m_property->value())
        m_property->setValue(text, tr("change comment"));
}

void EditCommentWidget::observableChanged(Observable* observable)
{
    if (!m_property || observable != m_property)
        return;
    // Typing comes back here as a notification from the property. The edit already holds that text
    // and is left alone, since setPlainText() would move the cursor and drop the undo history.
    if (storedTextOf(m_edit, m_property->value()) == m_property->value())
        return;
    m_edit->setPlainText(m_property->value());
    // setPlainText() puts the cursor at the start, which would disturb someone who is in the
    // middle of the text.
    if (m_edit->hasFocus())
        m_edit->moveCursor(QTextCursor::End);
    updateVisibility();
}

void EditCommentWidget::observableDestroyed(Observable* observable)
{
    if (observable != m_property)
        return;
    // Has to come before clear(), which triggers textChanged(): with the pointer still set, that
    // would use the dying property.
    m_property = nullptr;
    m_edit->clear();
    hide();
}

void EditCommentWidget::updateVisibility()
{
    if (!m_property) {
        hide();
        return;
    }
    const bool focused = m_edit->hasFocus();
    // An empty comment shows only while it has the focus; a filled one stays in view.
    const bool visible = !m_property->value().isEmpty() || focused;
    setVisible(visible);
    // Without the focus the text loses its inner margin and reads like a plain label; the focus
    // brings the margin back.
    if (visible)
        m_edit->document()->setDocumentMargin(focused ? m_defaultMargin : 0);
}

bool EditCommentWidget::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride comes before the key press. Accepting it claims Escape for the edit, so a
    // window shortcut on the same key does not fire.
    if (watched == m_edit && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            moveFocusOn(m_edit);
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- EditConceptTranslationsWidget

EditConceptTranslationsWidget::EditConceptTranslationsWidget(QWidget* parent, const QSharedPointer<Project>& project,
                                                             TextEditTools* tools)
    : QWidget(parent)
    , m_project(project)
    , m_tools(tools)
{
    m_grid = new QGridLayout(this);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 100);
    m_grid->setColumnStretch(2, 0);
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(8);
    m_grid->setContentsMargins(0, 0, 0, 0);

    m_separator = new QFrame(this);
    m_separator->setFrameShape(QFrame::HLine);
    setThemeAwareStyleSheet(m_separator, separatorLineStyleSheet);
    m_grid->addWidget(m_separator, 0, 0, 1, 3, Qt::AlignTop);
    m_grid->setRowMinimumHeight(0, m_separator->minimumHeight() + 6);

    m_header = new EditConceptHeader(this, project);
    m_grid->addWidget(m_header, 1, 0, 1, 3);

    m_comment = new EditCommentWidget(this);
    m_grid->addWidget(m_comment, 2, 0, 1, 3);
    m_comment->setReadOnly(commentsAreReadOnly(project.data()));

    connect(m_header, &EditConceptHeader::editCommentClicked, m_comment, &EditCommentWidget::showWidget);

    // One row per project language is made up front; updateTranslations() adds rows only if an ID
    // has more translations to show than that.
    ensureTranslationWidgets(project->languages()->count());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

EditConceptTranslationsWidget::~EditConceptTranslationsWidget()
{
    // A deleted QObject leaves its parent's child list, so rows removed here are not deleted a
    // second time by the base class.
    qDeleteAll(m_rows);
}

// Adds or removes this widget on the current ID, so m_concept must still be the old ID when
// observers are removed and already the new one when they are added. A property added here needs
// its counterpart in the other branch and a case in observableChanged() and observableDestroyed().
void EditConceptTranslationsWidget::observeConcept(bool observe)
{
    if (!m_concept)
        return;
    if (observe) {
        m_concept->treePathProperty()->addObserver(this);
        m_concept->descriptionProperty()->addObserver(this);
        m_concept->translations()->addObserver(this);
    } else {
        m_concept->treePathProperty()->removeObserver(this);
        m_concept->descriptionProperty()->removeObserver(this);
        m_concept->translations()->removeObserver(this);
    }
}

void EditConceptTranslationsWidget::setConcept(ConceptNode* node, const QString& sourceLanguage, bool sourceReadOnly,
                                               const QStringList& visibleLanguages)
{
    // With the same ID, only the languages and the read-only state can differ: observers, header
    // and comment stay, and the rows alone are refreshed. If nothing differs, the rows are not
    // touched either.
    if (node == m_concept) {
        if (sourceLanguage == m_sourceLanguage && visibleLanguages == m_visibleLanguages
            && sourceReadOnly == m_sourceReadOnly)
            return;
        m_sourceLanguage = sourceLanguage;
        m_sourceReadOnly = sourceReadOnly;
        m_visibleLanguages = visibleLanguages;
        updateTranslations();
        return;
    }
    observeConcept(false);
    m_concept = node;
    m_sourceLanguage = sourceLanguage;
    m_sourceReadOnly = sourceReadOnly;
    m_visibleLanguages = visibleLanguages;
    if (!m_concept) {
        m_header->setConcept(nullptr);
        m_comment->setCommentProperty(nullptr);
        // Without an ID there are no translations to order, so this hides and empties the rows.
        updateTranslations();
        return;
    }
    observeConcept(true);
    // Nothing has changed yet, so no notification would come by itself; these calls do the first
    // filling. The first two both refresh the header.
    observableChanged(m_concept->treePathProperty());
    observableChanged(m_concept->descriptionProperty());
    observableChanged(m_concept->translations());
    m_comment->setCommentProperty(m_concept->commentProperty());
}

void EditConceptTranslationsWidget::observableChanged(Observable* observable)
{
    if (!m_concept)
        return;
    if (observable == m_concept->treePathProperty() || observable == m_concept->descriptionProperty())
        m_header->setConcept(m_concept);
    else if (observable == m_concept->translations())
        updateTranslations();
}

void EditConceptTranslationsWidget::observableDestroyed(Observable* observable)
{
    // The first of the three observed properties to go clears m_concept, so the notifications of
    // the other two end here.
    if (!m_concept)
        return;
    if (observable == m_concept->treePathProperty() || observable == m_concept->descriptionProperty()
        || observable == m_concept->translations()) {
        // The ID is being destroyed: no pointer to it may stay behind.
        m_concept = nullptr;
        // The comment field is left out on purpose of this cleanup: it observes its own property
        // and clears itself when that goes.
        m_header->forgetConcept();
        for (EditSingleTranslationWidget* row : std::as_const(m_rows)) {
            row->setTranslation(nullptr, false);
            row->setVisible(false);
        }
    }
}

void EditConceptTranslationsWidget::setVisibleLanguages(const QStringList& languages)
{
    m_visibleLanguages = languages;
    updateTranslations();
}

void EditConceptTranslationsWidget::setSeparatorVisible(bool visible)
{
    m_separator->setVisible(visible);
}

// Picks the translations to show and puts the source language first. With en as the source and a
// list of fr, en, de, the result starts with en, and the other two follow in the order of
// languageLessThan. An empty list of visible languages means no restriction.
QList<Translation*> EditConceptTranslationsWidget::orderedTranslations() const
{
    QList<Translation*> source;
    QList<Translation*> others;
    if (!m_concept)
        return source;
    // A plural form that a language does not use (item_many in English) has no row of that
    // language, unless the language's file gave it a text.
    QString category;
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    // The category stays empty if the framework has no plural suffixes, which turns off the plural
    // filter in the loop.
    if (info && !info->pluralSuffixes().isEmpty())
        category = pluralCategoryOfId(*info, m_concept->treePath().join(info->delimiter()));
    const auto* list = m_concept->translations();
    for (int i = 0; i < list->count(); ++i) {
        Translation* t = list->at(i);
        const QString code = t->sortKey();
        if (!m_visibleLanguages.isEmpty() && !m_visibleLanguages.contains(code))
            continue;
        // For an ID of the category many, an English translation without text is left out, while
        // one with text stays, so existing text is not hidden from the user.
        if (!category.isEmpty() && !t->hasText() && !languageHasPluralCategory(code, category))
            continue;
        if (!m_sourceLanguage.isEmpty() && code == m_sourceLanguage)
            source << t;
        else
            others << t;
    }
    // A stable sort keeps translations that compare as equal in their list order, so rows do not
    // swap places between updates.
    std::stable_sort(others.begin(), others.end(), &Translation::languageLessThan);
    return source + others;
}

void EditConceptTranslationsWidget::updateTranslations()
{
    const QList<Translation*> translations = orderedTranslations();
    // Must run first: it makes the missing rows and hides and empties the surplus ones, so the
    // loop only has to fill the rest.
    ensureTranslationWidgets(int(translations.size()));
    for (int i = 0; i < translations.size() && i < m_rows.size(); ++i) {
        Translation* t = translations.at(i);
        // Only the source language can be locked; the other rows remain editable.
        const bool readOnly = m_sourceReadOnly && t->sortKey() == m_sourceLanguage;
        m_rows.at(i)->setTranslation(t, readOnly);
    }
}

// Rows are added but not removed. With five rows and a count of three, the last two are hidden and
// wait for an ID that needs them.
void EditConceptTranslationsWidget::ensureTranslationWidgets(int count)
{
    while (m_rows.size() < count) {
        auto* row = new EditSingleTranslationWidget(this, m_project, m_tools);
        connect(row, &EditSingleTranslationWidget::widgetFocusChanged, this,
                &EditConceptTranslationsWidget::forwardWidgetFocusChange);
        m_rows << row;
    }
    for (int j = 0; j < m_rows.size(); ++j) {
        EditSingleTranslationWidget* row = m_rows.at(j);
        row->setVisible(j < count);
        // A hidden row must not hold on to a translation of an ID shown earlier, which may be
        // destroyed in the meantime.
        if (j >= count)
            row->setTranslation(nullptr, false);
    }
}

// Gives null for a translation that has no row in view, for example because its language is
// filtered out; focusTranslation() and showSearchMatch() then do nothing.
EditSingleTranslationWidget* EditConceptTranslationsWidget::shownRowFor(Translation* translation) const
{
    for (EditSingleTranslationWidget* row : m_rows) {
        if (row->isShown() && row->translation() == translation)
            return row;
    }
    return nullptr;
}

void EditConceptTranslationsWidget::focusTranslation(Translation* translation)
{
    if (EditSingleTranslationWidget* row = shownRowFor(translation))
        row->setFocus();
}

void EditConceptTranslationsWidget::showSearchMatch(Translation* translation, int position, int length)
{
    if (EditSingleTranslationWidget* row = shownRowFor(translation))
        row->focusAndSelect(position, length);
}

void EditConceptTranslationsWidget::forwardWidgetFocusChange(Translation* translation, int cursorPosition,
                                                             int anchorPosition)
{
    // A null translation is passed on with a null ID, so receivers get either both or neither
    // while an ID is set.
    emit widgetFocusChanged(translation ? m_concept : nullptr, translation, cursorPosition, anchorPosition);
}
