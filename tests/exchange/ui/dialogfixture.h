#pragma once

// What the tests of the exchange commands share: an answerer that lets a test act in a
// dialog before it answers, the usage events sent, the widgets shown, and pictures of the
// dialogs.

#include "core/metrics.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gerrordialog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QTest>
#include <QWidget>

#include <functional>

/// Answers the kit's modal dialogs in order: a queued action may look at the dialog, click
/// in it and give the result; without one the scripted answers apply.
class DialogScript : public ScriptedDialogAnswerer
{
public:
    using Action = std::function<int(QDialog&)>;

    QStringList classes;
    QList<Action> actions;

    void queueAction(const Action& action) { actions.append(action); }

    int answerDialog(QDialog& dialog) override
    {
        // The error dialogs carry no meta-object of their own.
        classes << (dynamic_cast<GErrorDialog*>(&dialog) ? QStringLiteral("GErrorDialog")
                                                         : QString::fromLatin1(dialog.metaObject()->className()));
        if (!actions.isEmpty())
            return actions.takeFirst()(dialog);
        return ScriptedDialogAnswerer::answerDialog(dialog);
    }
};

/// The usage events sent while it lives.
class UsageEvents : public QObject
{
public:
    QList<QPair<QString, QJsonObject>> events;

    UsageEvents()
    {
        connect(Metrics::instance(), &Metrics::threadSafeSubmit, this,
                [this](const QString& event, const QJsonObject& properties) {
                    if (!event.isEmpty())
                        events.append({event, properties});
                });
    }

    QStringList names() const
    {
        QStringList list;
        for (const auto& event : events)
            list << event.first;
        return list;
    }
};

/// The object names of the widgets shown while it lives, in order.
class ShownWidgets : public QObject
{
public:
    QStringList names;
    ShownWidgets() { qApp->installEventFilter(this); }
    ~ShownWidgets() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow())
            names << watched->objectName();
        return false;
    }
};

/// Shows the dialog, saves its picture as screenshots/<name>.png of the build folder and
/// hides it again; false when the picture could not be made.
inline bool saveScreenshot(QWidget& widget, const QString& name)
{
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return false;
    QTest::qWait(50);
    const QImage image = widget.grab().toImage();
    widget.hide();
    QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
    return !image.isNull() && image.save(QStringLiteral(LX_BINARY_DIR "/screenshots/") + name + QStringLiteral(".png"));
}

template<class T>
T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}
