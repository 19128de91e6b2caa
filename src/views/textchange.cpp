/*
 * Puts the refusal check between the user's edit and Translation::setText().
 */
#include "views/textchange.h"

#include "model/frameworkabilities.h"
#include "model/translation.h"
#include "widgets/gmessagebox.h"

#include <QCoreApplication>

bool changeTranslationText(const Project* project, Translation* translation, const QString& text)
{
    if (!translation)
        return false;
    // Equal text returns before the refusal check, so it counts as success and brings up no
    // message box.
    if (translation->textEquals(text))
        return true;
    if (const QString refusal = textChangeRefusal(project, translation, text); !refusal.isEmpty()) {
        GMessageBox::warning(QCoreApplication::translate("TextChange", "The text was not changed."), refusal);
        return false;
    }
    translation->setText(text, QString());
    return true;
}
