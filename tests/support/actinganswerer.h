#pragma once

#include "widgets/dialoganswerer.h"

#include <QDialog>
#include <QDir>
#include <QList>
#include <QTest>

#include <functional>

// Answers each kit dialog by acting on it as a user would, while it is shown: the next
// queued act gets the dialog (shown, its events processed) and returns the result code it
// ends with, usually the dialog's own `result()` after a click or a key. Dialogs without a
// queued act, message boxes and file choosers get the scripted answers.
class ActingAnswerer : public ScriptedDialogAnswerer
{
public:
    using Act = std::function<int(QDialog&)>;

    void queueAct(const Act& act) { m_acts.append(act); }
    int pendingActs() const { return int(m_acts.size()); }
    /// The object names of the dialogs that were run, in order.
    const QStringList& dialogsRun() const { return m_run; }

    int answerDialog(QDialog& dialog) override
    {
        m_run << dialog.objectName();
        if (m_acts.isEmpty())
            return ScriptedDialogAnswerer::answerDialog(dialog);
        const Act act = m_acts.takeFirst();
        dialog.setResult(-1);
        dialog.show();
        QTest::qWait(0);
        const int result = act(dialog);
        dialog.hide();
        return result;
    }

private:
    QList<Act> m_acts;
    QStringList m_run;
};

/// Saves a picture of the widget as <build>/screenshots/<name>.png; true when written.
inline bool saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(LX_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    return widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
