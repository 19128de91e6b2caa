#include "setup/languageselectionwidget.h"

#include "shell/themestylesheets.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString noneKey()
{
    return QStringLiteral("none");
}

constexpr int rowsPerColumn = 10;

// Radio buttons of one parent exclude each other, and Qt keeps the last one checked; taking
// that away for a moment lets a button be unchecked.
void setButtonChecked(QAbstractButton* button, bool checked)
{
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

} // namespace

LanguageSelectionWidget::LanguageSelectionWidget(QWidget* parent)
    : QFrame(parent)
{
    setThemeAwareStyleSheet(this, &groupFrameStyleSheet);
}

LanguageSelectionWidget::~LanguageSelectionWidget() = default;

void LanguageSelectionWidget::setLanguages(const QStringList& languages, bool multiSelection, bool noneEntry)
{
    m_languages = languages;
    m_multiSelection = multiSelection;
    auto* layout = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    QStringList entries = languages;
    const bool withNone = !multiSelection && noneEntry;
    if (withNone)
        entries.prepend(noneKey());
    for (int i = 0; i < entries.size(); ++i) {
        QAbstractButton* button = multiSelection ? static_cast<QAbstractButton*>(new QCheckBox(entries.at(i), this))
                                                 : new QRadioButton(entries.at(i), this);
        connect(button, &QAbstractButton::clicked, this, &LanguageSelectionWidget::emitSelectionChanged);
        grid->addWidget(button, i % rowsPerColumn, i / rowsPerColumn);
        m_buttons.insert(entries.at(i), button);
    }

    if (multiSelection && entries.size() > 3) {
        layout->addSpacing(20);
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto* all = new QPushButton(tr("all"), this);
        auto* none = new QPushButton(tr("none"), this);
        for (QPushButton* button : {all, none}) {
            button->setFixedWidth(64);
            button->setAutoDefault(false);
            column->addWidget(button);
        }
        column->addStretch(1);
        layout->addLayout(column);
        connect(all, &QPushButton::clicked, this, [this] { setAllChecked(true); });
        connect(none, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    }

    if (withNone) {
        QAbstractButton* none = m_buttons.value(noneKey());
        none->setFocus();
        none->setChecked(true);
    }
    layout->addStretch(0);
}

QStringList LanguageSelectionWidget::selectedLanguages() const
{
    QStringList selected;
    for (const QString& language : m_languages) {
        const QAbstractButton* button = m_buttons.value(language);
        if (button && button->isChecked())
            selected.append(language);
    }
    return selected;
}

QString LanguageSelectionWidget::selectedLanguage() const
{
    const QStringList selected = selectedLanguages();
    if (selected.isEmpty() || selected.first() == noneKey())
        return QString();
    return selected.first();
}

void LanguageSelectionWidget::setSelectedLanguages(const QStringList& languages)
{
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        setButtonChecked(it.value(), languages.contains(it.key()) && it.value()->isEnabled());
    emitSelectionChanged();
}

void LanguageSelectionWidget::setSelectedLanguage(const QString& language)
{
    const QString key = language.isEmpty() ? noneKey() : language;
    if (QAbstractButton* button = m_buttons.value(key)) {
        button->setChecked(true);
        emitSelectionChanged();
        return;
    }
    setAllChecked(false);
}

void LanguageSelectionWidget::setAllChecked(bool checked)
{
    for (QAbstractButton* button : std::as_const(m_buttons))
        setButtonChecked(button, checked && button->isEnabled());
    emitSelectionChanged();
}

void LanguageSelectionWidget::setLanguagesEnabled(const QStringList& languages)
{
    bool unchecked = false;
    for (const QString& language : std::as_const(m_languages)) {
        QAbstractButton* button = m_buttons.value(language);
        if (!button)
            continue;
        const bool enabled = languages.contains(language);
        button->setEnabled(enabled);
        if (!enabled && button->isChecked()) {
            setButtonChecked(button, false);
            unchecked = true;
        }
    }
    if (unchecked)
        emitSelectionChanged();
}

void LanguageSelectionWidget::emitSelectionChanged()
{
    if (m_multiSelection)
        emit languagesChanged(selectedLanguages());
    else
        emit languageChanged(selectedLanguage());
}
