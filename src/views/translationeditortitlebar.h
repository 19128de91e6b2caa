#pragma once

#include "widgets/gstyleablewidget.h"

#include <QStringList>

class QPushButton;

/// The translation editor's title with one toggle button per project language (the source
/// language first), which decide the languages shown.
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

signals:
    /// An empty list: no language filter, every language is shown.
    void visibleLanguagesChanged(const QStringList& languages);

private:
    QStringList m_languages;
    QString m_sourceLanguage;
    QWidget* m_buttonContainer = nullptr;
    QList<QPushButton*> m_buttons;
    QStringList m_visibleLanguages;
};
