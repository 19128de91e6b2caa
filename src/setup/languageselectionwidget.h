#pragma once

#include <QFrame>
#include <QHash>
#include <QStringList>

class QAbstractButton;

/// A rounded panel of language codes to choose from, in columns of ten: check boxes for
/// any number of languages, or radio buttons for one (optionally with a "none" entry
/// first). The buttons hold the choice; every change the user makes, and every preset,
/// is signalled once.
class LanguageSelectionWidget : public QFrame
{
    Q_OBJECT

public:
    explicit LanguageSelectionWidget(QWidget* parent = nullptr);
    ~LanguageSelectionWidget() override;

    /// Builds the buttons; called once. `noneEntry` counts only without multi-selection.
    void setLanguages(const QStringList& languages, bool multiSelection, bool noneEntry);

    /// The checked codes in the order of the languages; never "none".
    QStringList selectedLanguages() const;
    /// The first checked code; empty when nothing or "none" is checked.
    QString selectedLanguage() const;
    /// Checks exactly the enabled buttons of these codes, then signals.
    void setSelectedLanguages(const QStringList& languages);
    /// Checks the code (an empty code: "none"), then signals; an unknown one unchecks all.
    void setSelectedLanguage(const QString& language);
    /// Checks every enabled button (true) or none (false), then signals.
    void setAllChecked(bool checked);

    QStringList languages() const { return m_languages; }
    /// The button of a code, or of "none"; null when there is none.
    QAbstractButton* button(const QString& key) const { return m_buttons.value(key); }

public slots:
    /// Only these codes may be chosen; a disabled button is also unchecked.
    void setLanguagesEnabled(const QStringList& languages);

signals:
    void languagesChanged(const QStringList& languages);
    void languageChanged(const QString& language);

private:
    void emitSelectionChanged();

    QStringList m_languages;
    QHash<QString, QAbstractButton*> m_buttons;
    bool m_multiSelection = true;
};
