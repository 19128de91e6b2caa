#pragma once

#include <QString>

class Project;
class Translation;

/// Gives the translation the text the user chose (one undo step, "change translation"),
/// unless the change is refused (textChangeRefusal): then a message box says why and the text
/// stays as it is. True when the translation holds the text.
bool changeTranslationText(const Project* project, Translation* translation, const QString& text);
