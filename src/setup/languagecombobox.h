#pragma once

#include "core/observer.h"

#include <QSharedPointer>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

class Project;
class QComboBox;
class QHBoxLayout;
class QStandardItemModel;
class QToolButton;

/// An editable combo box of every language code the project knows (the built-in codes and
/// the project's custom languages), each shown as "code (name)" with the code as data.
/// Typed text is resolved when editing ends: a code in any spelling, else the first entry
/// that starts with the text. Text that stands for no selectable entry turns red and is
/// never taken as a code; the owner reads `hasError` before `languageCode`. Follows the
/// project's custom languages while it lives.
class LanguageComboBox : public QWidget, public Observer
{
    Q_OBJECT

public:
    explicit LanguageComboBox(QWidget* parent = nullptr);
    ~LanguageComboBox() override;

    /// Lists the project's codes; the disabled ones are shown but can never be chosen.
    void setProject(QSharedPointer<Project> project, const QStringList& disabledCodes);
    /// The current entry's code; empty for none and for "- ignore -". It does not follow
    /// unresolved typed text.
    QString languageCode() const;
    /// Selects the entry of exactly this code, else "en-US"; an empty code with the ignore
    /// entry enabled selects "- ignore -".
    void setLanguageCode(const QString& code);
    /// The owner's own verdict (such as a language chosen twice); shown in red, not signalled.
    void setError(bool error);
    /// The owner's verdict or the widget's own.
    bool hasError() const;
    /// Adds the "- ignore -" entry and its clear button; once, after setProject.
    void enableIgnoreLanguage();
    /// Offers a code the project's table lacks as a new custom language (after setProject):
    /// an entry "code (name, new)" whose code `languageCode` gives; the owner defines the
    /// language when the user keeps it. Gone once the project defines the code itself.
    void addProposedLanguage(const QString& code, const QString& name);
    /// Whether the code is one of the proposed, not yet defined ones.
    bool isProposedLanguage(const QString& code) const;

    QComboBox* comboBox() const { return m_comboBox; }
    QToolButton* ignoreButton() const { return m_ignoreButton; }

    void observableChanged(Observable* observable) override;

signals:
    void languageCodeChanged(const QString& languageCode);
    /// The widget's own verdict on the typed text changed.
    void internalErrorStateChanged();

public slots:
    void setIgnoreLanguage();

private slots:
    void onTextChanged(const QString& text);
    void onIndexChanged(int index);
    void onEditingFinished();

private:
    void fillLanguages();
    void setInternalError(bool error);
    void updateErrorStyle();
    void updateIgnoreButton();
    bool isTextInList(const QString& text) const;
    bool isOpeningList() const;
    void restoreCurrentText();
    bool selectByPrefix(const QString& text);
    bool selectByCode(const QString& text);
    bool isItemEnabled(int index) const;

    QSharedPointer<Project> m_project;
    QStringList m_disabledCodes;
    /// Proposed custom languages: code and name, in the order given.
    QList<QPair<QString, QString>> m_proposed;
    bool m_updating = false;
    bool m_error = false;
    bool m_internalError = false;
    bool m_styledAsError = false;
    QHBoxLayout* m_layout;
    QComboBox* m_comboBox;
    QStandardItemModel* m_model;
    QToolButton* m_ignoreButton = nullptr;
};
