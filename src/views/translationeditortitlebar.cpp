#include "views/translationeditortitlebar.h"

#include "shell/themestylesheets.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TranslationEditorTitleBar::TranslationEditorTitleBar(QWidget* parent)
    : GStyleableWidget(parent)
{
    auto* label = new QLabel(QStringLiteral("Translations"), this);
    setThemeAwareStyleSheet(label, panelTitleLabelStyleSheet);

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
    const QStringList previous = m_languages;
    m_languages = ordered;
    m_sourceLanguage = sourceLanguage;

    qDeleteAll(m_buttons);
    m_buttons.clear();

    if (m_languages.size() < 2) {
        m_visibleLanguages = m_languages;
        emit visibleLanguagesChanged(m_visibleLanguages);
        return;
    }
    for (const QString& code : std::as_const(m_languages)) {
        auto* button = new QPushButton(code, m_buttonContainer);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(true);
        button->setChecked(!previous.contains(code) || m_visibleLanguages.contains(code));
        connect(button, &QPushButton::clicked, this, &TranslationEditorTitleBar::updateVisibleLanguages);
        m_buttonContainer->layout()->addWidget(button);
        m_buttons << button;
    }
    m_buttons.first()->setObjectName(QStringLiteral("first"));
    updateVisibleLanguages();
}

void TranslationEditorTitleBar::updateVisibleLanguages()
{
    QStringList visible;
    for (QPushButton* button : std::as_const(m_buttons)) {
        if (button->isChecked())
            visible << button->text();
    }
    m_visibleLanguages = visible;
    emit visibleLanguagesChanged(m_visibleLanguages);
}
