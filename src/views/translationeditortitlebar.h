#pragma once

#include "widgets/gstyleablewidget.h"

#include <QStringList>

class QResizeEvent;

class QListWidget;
class QListWidgetItem;
class QLabel;
class QPushButton;
class QToolButton;

/// The translation editor's title with one toggle button per project language (the source
/// language first), which decide the languages shown. When the buttons do not fit beside the
/// title (dozens of languages), one button takes their place: it shows how many languages are
/// shown and opens the same choices as a list with check marks.
class TranslationEditorTitleBar : public GStyleableWidget
{
    Q_OBJECT

public:
    explicit TranslationEditorTitleBar(QWidget* parent);
    ~TranslationEditorTitleBar() override;

    /// New buttons start checked; a language listed before keeps its checked state.
    void setLanguages(const QStringList& codes, const QString& sourceLanguage);
    void updateVisibleLanguages();
    QStringList visibleLanguages() const { return m_visibleLanguages; }
    const QList<QPushButton*>& buttons() const { return m_buttons; }
    /// The button that stands for the language buttons while they do not fit.
    QToolButton* overflowButton() const { return m_overflowButton; }
    /// The list its menu shows: one checkable item per language, in the buttons' order.
    QListWidget* overflowList() const { return m_overflowList; }

signals:
    /// An empty list: no language filter, every language is shown.
    void visibleLanguagesChanged(const QStringList& languages);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateOverflow();
    void fillOverflowList();
    void overflowItemChanged(QListWidgetItem* item);

    QLabel* m_title = nullptr;
    QToolButton* m_overflowButton = nullptr;
    QListWidget* m_overflowList = nullptr;
    QStringList m_languages;
    QString m_sourceLanguage;
    QWidget* m_buttonContainer = nullptr;
    QList<QPushButton*> m_buttons;
    QStringList m_visibleLanguages;
};
