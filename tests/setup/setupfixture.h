#pragma once

// Helpers of the set-up dialog tests: custom languages, PO files and the active window.

#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "setup/customlanguageeditdialog.h"
#include "setup/customlanguagesdialog.h"
#include "support/projectbuilder.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace setupfixture {

/// Appends a custom language as one undo step, as the custom languages dialog does.
inline CustomLanguage* addCustomLanguage(Project* project, const QString& code, const QString& name)
{
    QSharedPointer<CustomLanguage> language(new CustomLanguage(project));
    language->nameProperty()->setValueWithoutUndo(name);
    language->codeProperty()->setValueWithoutUndo(code);
    project->editorConfiguration()->customLanguages()->append(language, QStringLiteral("add new language"));
    return language.data();
}

} // namespace setupfixture

#include "support/actinganswerer.h"

#include <QDialog>
#include <QFile>

namespace setupfixture {

/// Makes the shown window the active one: focus moves, and so editing ends, only there.
inline bool activate(QWidget& window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

/// The acts of a user who, in the custom languages dialog, defines one language with New.
inline void queueNewCustomLanguage(ActingAnswerer& answers, const QString& name, const QString& code)
{
    answers.queueAct([](QDialog& d) {
        dynamic_cast<CustomLanguagesDialog&>(d).newClicked();
        return int(QDialog::Rejected);
    });
    answers.queueAct([name, code](QDialog& d) {
        auto& edit = dynamic_cast<CustomLanguageEditDialog&>(d);
        QTest::keyClicks(edit.nameEdit(), name);
        QTest::keyClicks(edit.codeEdit(), code);
        edit.accept();
        return edit.result();
    });
}

/// A PO file with a header that declares the language (none when empty).
inline void writePo(const QString& path, const QString& language)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray text = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    if (!language.isEmpty())
        text += "\"Language: " + language.toUtf8() + "\\n\"\n";
    text += "\nmsgid \"Open\"\nmsgstr \"\"\n";
    file.write(text);
}

} // namespace setupfixture
