#pragma once

// Helpers of the set-up dialog tests: projects with custom languages and pictures of widgets.

#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "support/projectbuilder.h"

#include <QDir>
#include <QImage>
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

/// Saves the widget's picture as <build>/screenshots/<name>.png.
inline bool saveScreenshot(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
    const QImage image = widget->grab().toImage();
    return !image.isNull() && image.save(QStringLiteral(LX_BINARY_DIR "/screenshots/%1.png").arg(name));
}

} // namespace setupfixture

#include "widgets/dialoganswerer.h"

#include <QDialog>
#include <QFile>

#include <functional>

namespace setupfixture {

/// Answers every kit dialog by handing it to a function, which works the dialog as a user
/// would (it is shown, not run in a loop) and gives the result code. Installed while it lives.
class CallbackAnswerer : public ScriptedDialogAnswerer
{
public:
    std::function<int(QDialog&)> callback;
    QStringList classes;

    int answerDialog(QDialog& dialog) override
    {
        classes.append(QString::fromLatin1(dialog.metaObject()->className()));
        if (!callback)
            return QDialog::Rejected;
        dialog.show();
        dialog.activateWindow();
        // Focus moves, and so editing ends, only in the active window.
        if (!QTest::qWaitForWindowActive(&dialog))
            return QDialog::Rejected;
        return callback(dialog);
    }
};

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
