#pragma once

#include <QFrame>
#include <QHash>
#include <QStringList>

class QAbstractButton;
class QGridLayout;
class QScrollArea;

/// A rounded panel of language codes to choose from, in columns of ten: check boxes for
/// any number of languages, or radio buttons for one (optionally with a "none" entry
/// first). More codes than four such columns hold are laid out in rows, as many columns as
/// the panel's width holds whole, ten rows in view and the rest scrolled to, so that every
/// code can be read however many a project has. The buttons hold the choice; every change
/// the user makes, and every preset, is signalled once.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void emitSelectionChanged();
    /// In the scrolled form: as many columns of buttons as the view's width holds whole.
    void placeInRows(int width);

    QStringList m_languages;
    /// The scrolled form's view, its grid, the buttons in order and the columns they fill.
    QScrollArea* m_scrollArea = nullptr;
    QGridLayout* m_rows = nullptr;
    QList<QAbstractButton*> m_ordered;
    int m_columns = 0;
    int m_cellWidth = 0;
    QHash<QString, QAbstractButton*> m_buttons;
    bool m_multiSelection = true;
};
