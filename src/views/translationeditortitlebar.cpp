/*
 * Keeps one checkable button per language and derives the list of visible languages from them. The
 * buttons hold the state even while hidden: the overflow list is filled from them when its menu
 * opens and writes its changes back to them. Both ways of choosing end in
 * updateVisibleLanguages(), which stores the list and emits the signal. updateOverflow() picks the
 * form that is shown, after a change of languages, of choice or of width.
 */
#include "views/translationeditortitlebar.h"

#include "shell/themestylesheets.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWidgetAction>

TranslationEditorTitleBar::TranslationEditorTitleBar(QWidget* parent)
    : GStyleableWidget(parent)
{
    auto* label = new QLabel(QStringLiteral("Translations"), this);
    setThemeAwareStyleSheet(label, panelTitleLabelStyleSheet);
    m_title = label;

    m_buttonContainer = new QWidget(this);
    m_buttonContainer->setMinimumWidth(10);
    setThemeAwareStyleSheet(m_buttonContainer, editorTitleButtonsStyleSheet);
    auto* buttonLayout = new QHBoxLayout(m_buttonContainer);
    buttonLayout->setSpacing(0);
    buttonLayout->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(label);
    layout->addStretch(100);
    layout->addWidget(m_buttonContainer);

    // Stands for the buttons while they do not fit: the same choices in a list that stays
    // open while languages are checked, and scrolls.
    m_overflowButton = new QToolButton(this);
    m_overflowButton->setObjectName(QStringLiteral("languageChooser"));
    m_overflowButton->setFocusPolicy(Qt::NoFocus);
    m_overflowButton->setPopupMode(QToolButton::InstantPopup);
    m_overflowButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_overflowButton->setAutoRaise(true);
    auto* menu = new QMenu(m_overflowButton);
    m_overflowList = new QListWidget(menu);
    m_overflowList->setObjectName(QStringLiteral("languageChooserList"));
    m_overflowList->setUniformItemSizes(true);
    m_overflowList->setMinimumWidth(160);
    m_overflowList->setMinimumHeight(320);
    auto* listAction = new QWidgetAction(menu);
    listAction->setDefaultWidget(m_overflowList);
    menu->addAction(listAction);
    m_overflowButton->setMenu(menu);
    // Filled on opening, so the check marks follow clicks made on the buttons since the last time.
    connect(menu, &QMenu::aboutToShow, this, &TranslationEditorTitleBar::fillOverflowList);
    connect(m_overflowList, &QListWidget::itemChanged, this, &TranslationEditorTitleBar::overflowItemChanged);
    m_overflowButton->hide();
    layout->addWidget(m_overflowButton);
    layout->addSpacing(2);

    setObjectName(QStringLiteral("title"));
    setThemeAwareStyleSheet(this, titleBarStyleSheet);
}

TranslationEditorTitleBar::~TranslationEditorTitleBar() = default;

void TranslationEditorTitleBar::setLanguages(const QStringList& codes, const QString& sourceLanguage)
{
    QStringList ordered = codes;
    if (!sourceLanguage.isEmpty()) {
        const qsizetype index = ordered.indexOf(sourceLanguage);
        if (index > 0)
            ordered.move(index, 0);
    }
    // The comparison takes the source language into account: a new source language always
    // reorders the buttons.
    if (ordered == m_languages && sourceLanguage == m_sourceLanguage && !m_buttons.isEmpty())
        return;
    // Kept for the loop below, which has to tell new languages from known ones. m_visibleLanguages
    // also still holds the old choice there.
    const QStringList previous = m_languages;
    m_languages = ordered;
    m_sourceLanguage = sourceLanguage;

    qDeleteAll(m_buttons);
    m_buttons.clear();

    // With fewer than two languages there is nothing to choose, so no buttons are made and the
    // whole list, of one or none, counts as visible.
    if (m_languages.size() < 2) {
        m_visibleLanguages = m_languages;
        updateOverflow();
        emit visibleLanguagesChanged(m_visibleLanguages);
        return;
    }
    for (const QString& code : std::as_const(m_languages)) {
        auto* button = new QPushButton(code, m_buttonContainer);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(true);
        // If de and en were listed with en alone checked, adding fr gives de unchecked, en checked
        // and fr checked.
        button->setChecked(!previous.contains(code) || m_visibleLanguages.contains(code));
        connect(button, &QPushButton::clicked, this, &TranslationEditorTitleBar::updateVisibleLanguages);
        m_buttonContainer->layout()->addWidget(button);
        m_buttons << button;
    }
    m_buttons.first()->setObjectName(QStringLiteral("first"));
    updateVisibleLanguages();
}

void TranslationEditorTitleBar::resizeEvent(QResizeEvent* event)
{
    GStyleableWidget::resizeEvent(event);
    updateOverflow();
}

void TranslationEditorTitleBar::updateOverflow()
{
    // The buttons' own width, whether they are shown yet or not (new buttons show only after
    // the next event loop pass), against the room beside the title.
    int needed = 0;
    for (const QPushButton* button : std::as_const(m_buttons))
        needed += button->sizeHint().width();
    // At a width of 500 with a title 90 wide, 386 remain: ten buttons of 40 need 400 and give way
    // to the single button, while nine need 360 and stay.
    const int room = width() - m_title->sizeHint().width() - 24;
    const bool overflow = !m_buttons.isEmpty() && needed > room;
    m_buttonContainer->setVisible(!overflow);
    m_overflowButton->setVisible(overflow);
    if (overflow)
        m_overflowButton->setText(tr("Languages: %1 of %2").arg(m_visibleLanguages.size()).arg(m_buttons.size()));
}

void TranslationEditorTitleBar::fillOverflowList()
{
    // Building the items would otherwise emit itemChanged, and overflowItemChanged() would
    // announce new languages although the user has changed nothing.
    const QSignalBlocker blocker(m_overflowList);
    m_overflowList->clear();
    for (QPushButton* button : std::as_const(m_buttons)) {
        auto* item = new QListWidgetItem(button->text(), m_overflowList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(button->isChecked() ? Qt::Checked : Qt::Unchecked);
    }
}

void TranslationEditorTitleBar::overflowItemChanged(QListWidgetItem* item)
{
    // The list is filled in the order of m_buttons, so a row is also the index of its button. An
    // item no longer in the list gives -1.
    const int row = m_overflowList->row(item);
    if (row < 0 || row >= m_buttons.size())
        return;
    m_buttons.at(row)->setChecked(item->checkState() == Qt::Checked);
    // Called by hand, because setChecked() does not emit clicked, the signal the buttons are
    // connected to.
    updateVisibleLanguages();
}

void TranslationEditorTitleBar::updateVisibleLanguages()
{
    QStringList visible;
    for (QPushButton* button : std::as_const(m_buttons)) {
        if (button->isChecked())
            visible << button->text();
    }
    // Stored before the next two calls: updateOverflow() shows its size, and receivers of the
    // signal may ask visibleLanguages(). With no button checked the list is empty, which stands
    // for no filter.
    m_visibleLanguages = visible;
    updateOverflow();
    emit visibleLanguagesChanged(m_visibleLanguages);
}
