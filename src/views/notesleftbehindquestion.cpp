/*
 * Turns the notes into one yes/no question and returns the answer, without showing anything for an
 * empty list. Any answer other than Yes counts as a refusal.
 */
#include "views/notesleftbehindquestion.h"

#include "core/error.h"
#include "widgets/gmessagebox.h"

#include <QDir>
#include <QMessageBox>
#include <QStringList>

bool NotesLeftBehindQuestion::accept(const QList<NoteLeftBehind>& notes)
{
    if (notes.isEmpty())
        return true;
    // A long list would push the buttons off the screen; the first few tell what happens.
    constexpr qsizetype shown = 12;
    QStringList lines;
    // Both values go into one arg call, so a percent sign with a digit in an ID is not taken for a
    // placeholder.
    for (qsizetype i = 0; i < notes.size() && i < shown; ++i)
        lines.append(tr("%1 in %2").arg(notes.at(i).id, QDir::toNativeSeparators(Error::shownPath(notes.at(i).file))));
    // With 15 notes, 12 are listed and the last line counts the other 3.
    if (notes.size() > shown)
        lines.append(tr("and %n more", nullptr, int(notes.size() - shown)));
    const QString text = tr("Leave comments and metadata behind?");
    const QString informative =
        tr("These translation IDs go to another file, and what their files hold beside them (comments, "
           "metadata) cannot go along. The next save removes it with their old entries:\n\n%1\n\nDo you "
           "want to go on?")
            .arg(lines.join(QLatin1Char('\n')));
    return GMessageBox::question(text, informative) == QMessageBox::Yes;
}
