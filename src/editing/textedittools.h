#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextEdit>

class QAction;

/// Six actions that rewrite the text of the text field that has the focus: three case
/// conversions and three white-space clean-ups. With a selection only the selection is
/// rewritten (and stays selected), else the whole text (the cursor stays where it was).
class TextEditTools : public QObject
{
    Q_OBJECT

public:
    TextEditTools();
    ~TextEditTools() override;

    QList<QAction*> caseActions() const;
    QList<QAction*> trimActions() const;

    /// The text field the actions work on (null allowed); the actions are enabled exactly
    /// while there is one that is not read-only.
    void setTextEdit(QTextEdit* edit);
    QTextEdit* textEdit() const { return m_edit; }

    /// The text with its first letter upper-cased; digits, punctuation and spaces before it stay.
    static QString upperCaseFirstLetter(const QString& text);
    /// Each line (split at line feeds, empty lines kept) trimmed.
    static QString trimLineByLine(const QString& text);

private:
    QAction* createAction(const char* text, const char* shortcut, void (TextEditTools::*slot)());
    QString currentText() const;
    void replaceText(const QString& text);

    void upperFirst();
    void upper();
    void lower();
    void trim();
    void trimLines();
    void simplify();

    QAction* m_upperFirst = nullptr;
    QAction* m_upper = nullptr;
    QAction* m_lower = nullptr;
    QAction* m_trim = nullptr;
    QAction* m_trimLines = nullptr;
    QAction* m_simplify = nullptr;
    QPointer<QTextEdit> m_edit;
};
