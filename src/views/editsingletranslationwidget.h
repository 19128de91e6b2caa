#pragma once

#include "core/observer.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>

class CustomLanguage;
class Highlighter;
class Project;
class QLabel;
class QWidget;
class ResizingTextEdit;
class TextEditTools;
class Translation;
class TranslationFlagsWidget;

namespace Sonnet {
class SpellCheckDecorator;
}

Q_MOC_INCLUDE("model/conceptnode.h")
Q_MOC_INCLUDE("model/translation.h")
Q_MOC_INCLUDE("model/treenode.h")

/// One text of an ID in one language: the language label, the text edit and the flag
/// buttons, placed in the next row of the grid parent's grid layout. Typing changes the
/// translation undoably; changes of the translation from elsewhere show up in the edit.
class EditSingleTranslationWidget : public QObject, public Observer
{
    Q_OBJECT

public:
    /// The grid parent must have a QGridLayout.
    EditSingleTranslationWidget(QWidget* gridParent, const QSharedPointer<Project>& project, TextEditTools* tools);
    ~EditSingleTranslationWidget() override;

    /// Binds the row; a null translation leaves the widgets as they are. Rebinding the same
    /// translation only applies a changed read-only state.
    void setTranslation(Translation* translation, bool readOnly);
    Translation* translation() const { return m_translation; }

    void setVisible(bool visible);
    bool isShown() const;
    void setFocus();
    void focusAndSelect(int start, int length);
    void setReadOnly(bool readOnly);
    void setSpellCheckLanguage(const QString& code);
    void updateLanguageLabel();

    QLabel* languageLabel() const { return m_label; }
    ResizingTextEdit* textEdit() const { return m_textEdit; }
    TranslationFlagsWidget* flagsWidget() const { return m_flags; }
    Highlighter* highlighter() const { return m_highlighter; }
    QString spellCheckLanguage() const { return m_spellCode; }

    void observableChanged(Observable* observable) override;
    void observableDestroyed(Observable* observable) override;

signals:
    void widgetFocusChanged(Translation* translation, int cursorPosition, int anchorPosition);

public slots:
    void textChanged();
    void forwardWidgetFocusChange(QWidget* widget, int cursorPosition, int anchorPosition);

private:
    void observeTranslation(bool observe);
    void updateSpellCheckForReadOnly();

    QSharedPointer<Project> m_project;
    Translation* m_translation = nullptr;
    CustomLanguage* m_customLanguage = nullptr;
    QLabel* m_label = nullptr;
    ResizingTextEdit* m_textEdit = nullptr;
    TranslationFlagsWidget* m_flags = nullptr;
    QString m_languageCode;
    QString m_spellCode;
    bool m_spellReadOnly = false;
    Highlighter* m_highlighter = nullptr;
    Sonnet::SpellCheckDecorator* m_decorator = nullptr;
    QPointer<TextEditTools> m_tools;
};
