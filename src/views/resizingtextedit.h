#pragma once

#include "widgets/copypasteinterface.h"
#include "widgets/gresizingtextedit.h"

#include <QFont>

class QTextEdit;

/// The document's text as stored: no-break spaces and other special characters kept, the
/// paragraph and line separators made line feeds. Every comparison with a stored text and
/// every text stored from an edit uses this form.
QString rawTextOf(const QTextEdit* edit);
/// The text to store for what the edit shows of `stored`: `stored` itself where the user
/// changed nothing, else what the edit holds with the line ends `stored` has where the user
/// left them (CR LF, CR, separators), and those of a paste where it brought line breaks.
QString storedTextOf(QTextEdit* edit, const QString& stored);

/// The text edit of the translation editor, in two kinds: a translation text (bordered, in
/// the editor font) and the ID's comment (borderless, smaller while unfocused). Reports focus
/// and cursor changes, keeps its cursor while a menu, popup or other window has the focus,
/// and copies plain text only.
class ResizingTextEdit : public GResizingTextEdit, public CopyPasteInterface
{
    Q_OBJECT

public:
    enum Kind : bool { TranslationKind = false, CommentKind = true };

    ResizingTextEdit(QWidget* parent, bool commentKind);
    ~ResizingTextEdit() override;

    bool isCommentKind() const { return m_commentKind; }
    /// Selects from `start` for `length` characters; `searchSelection` marks it as a search
    /// hit, which is cleared when the user moves the focus on.
    void selectRange(int start, int length, bool searchSelection);
    bool hasSearchSelection() const { return m_searchSelection; }
    void applyFont();

    void cut() override;
    void copy() override;
    void paste() override;

    /// The line ends of what the last paste brought, in their order, taken from the edit.
    QStringList takePastedLineEnds();

signals:
    /// The edit (null when it lost the focus) with its cursor and anchor positions.
    void focusChanged(QWidget* widget, int cursorPosition, int anchorPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void emitFocus();

    bool m_commentKind;
    QFont m_initialFont;
    bool m_mouseFocus = false;
    bool m_searchSelection = false;
    QStringList m_pastedLineEnds;
};
