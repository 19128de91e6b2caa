/*
 * Rewrites the text of one QTextEdit through actions. Their slots follow one path: currentText()
 * fetches the selection or the whole text, a string function changes it, and replaceText() writes
 * it back. setTextEdit() chooses the field and sets whether the actions are enabled. The field is
 * held by a QPointer that turns null when the field is deleted, so both text helpers test it
 * first.
 */
#include "editing/textedittools.h"

#include "widgets/gaction.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QTextCursor>
#include <QTextEdit>

TextEditTools::TextEditTools()
{
    // QT_TRANSLATE_NOOP only marks the literal for the translation tools; createAction() does the
    // lookup and must use the same "QObject" context.
    m_upperFirst = createAction(QT_TRANSLATE_NOOP("QObject", "Uppercase first letter"), "Shift+Ctrl+U",
                                &TextEditTools::upperFirst);
    m_upper = createAction(QT_TRANSLATE_NOOP("QObject", "Uppercase"), "Shift+Ctrl+Alt+U", &TextEditTools::upper);
    m_lower = createAction(QT_TRANSLATE_NOOP("QObject", "Lowercase"), "Shift+Ctrl+L", &TextEditTools::lower);
    m_trim = createAction(QT_TRANSLATE_NOOP("QObject", "Trim"), "Shift+Ctrl+T", &TextEditTools::trim);
    m_trimLines =
        createAction(QT_TRANSLATE_NOOP("QObject", "Trim line by line"), "Shift+Ctrl+Alt+T", &TextEditTools::trimLines);
    m_simplify = createAction(QT_TRANSLATE_NOOP("QObject", "Simplify"), "Shift+Ctrl+Y", &TextEditTools::simplify);
}

TextEditTools::~TextEditTools() = default;

QList<QAction*> TextEditTools::caseActions() const
{
    return {m_upperFirst, m_upper, m_lower};
}

QList<QAction*> TextEditTools::trimActions() const
{
    return {m_trim, m_trimLines, m_simplify};
}

void TextEditTools::setTextEdit(QTextEdit* edit)
{
    m_edit = edit;
    // A read-only field (a source text the files keep) is not the tools' to rewrite.
    const bool enabled = edit != nullptr && !edit->isReadOnly();
    for (QAction* action : caseActions() + trimActions())
        action->setEnabled(enabled);
}

QAction* TextEditTools::createAction(const char* text, const char* shortcut, void (TextEditTools::*slot)())
{
    auto* action = new GAction(this);
    action->setText(QCoreApplication::translate("QObject", text));
    action->setShortcut(QKeySequence(QString::fromLatin1(shortcut), QKeySequence::NativeText));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QString TextEditTools::currentText() const
{
    if (!m_edit)
        return QString();
    const QTextCursor cursor = m_edit->textCursor();
    if (cursor.hasSelection())
        return cursor.selectedText();
    return m_edit->toPlainText();
}

void TextEditTools::replaceText(const QString& text)
{
    // Checked again here, because the field may have become read-only after setTextEdit() enabled
    // the actions.
    if (!m_edit || m_edit->isReadOnly())
        return;
    QTextCursor cursor = m_edit->textCursor();
    // Read before the change, since insertText() removes the selection and leaves the cursor
    // behind the new text.
    const int start = cursor.hasSelection() ? cursor.selectionStart() : cursor.position();
    const int length = int(text.size());
    if (cursor.hasSelection()) {
        cursor.insertText(text);
        // Setting the anchor first and then the end selects the new text: start 4 and length 3
        // select 4 to 7.
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    } else {
        // Plain text on purpose: a translation such as "<b>x</b>" or "a < b" is no HTML.
        m_edit->setPlainText(text);
        cursor = m_edit->textCursor();
        // The old position is limited to the new length: 10 in a text shortened to 6 becomes 6.
        cursor.setPosition(qMin(start, length));
    }
    m_edit->setTextCursor(cursor);
}

QString TextEditTools::upperCaseFirstLetter(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        const ushort u = c.unicode();
        // In "1. über" the digit, the dot and the space are passed over and the result is "1.
        // Über". Characters stored as surrogate pairs are passed over too, since neither half
        // counts as a letter.
        const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 128 && c.isLetter());
        if (letter) {
            // QChar maps one unit to one unit, so a leading "ß" stays as it is, whereas upper()
            // turns it into "SS".
            result[i] = c.toUpper();
            break;
        }
    }
    return result;
}

QString TextEditTools::trimLineByLine(const QString& text)
{
    // Trimming the whole text would clean only its two ends; split first, " a \n\n b " becomes
    // "a\n\nb".
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    return lines.join(QLatin1Char('\n'));
}

void TextEditTools::upperFirst()
{
    replaceText(upperCaseFirstLetter(currentText()));
}

void TextEditTools::upper()
{
    replaceText(currentText().toUpper());
}

void TextEditTools::lower()
{
    replaceText(currentText().toLower());
}

void TextEditTools::trim()
{
    replaceText(currentText().trimmed());
}

void TextEditTools::trimLines()
{
    replaceText(trimLineByLine(currentText()));
}

void TextEditTools::simplify()
{
    // Line feeds count as white space here, so a text of several lines becomes one line.
    replaceText(currentText().simplified());
}
