#pragma once

#include "widgets/dialoganswerer.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>

// A scripted answerer that also records how each message box was made: its title, whether
// it belongs to a window, its buttons, and what the clipboard held when it was asked.
class RecordingAnswerer : public ScriptedDialogAnswerer
{
public:
    struct Box
    {
        QString title;
        QWidget* parent = nullptr;
        QStringList buttons;
        QString clipboard;
    };
    QList<Box> boxes;

    void answerMessageBox(QMessageBox& box) override
    {
        Box record{box.windowTitle(), box.parentWidget(), {}, QGuiApplication::clipboard()->text()};
        const QList<QAbstractButton*> buttons = box.buttons();
        for (const QAbstractButton* button : buttons)
            record.buttons.append(button->text());
        boxes.append(record);
        ScriptedDialogAnswerer::answerMessageBox(box);
    }
};
