// Every dialog of the main window opens within a screen of 1280 x 800 with its buttons on the
// screen, its long messages wrapped and a width that lets a title bar show its title whole.
// The offscreen screen is given that size; each dialog's picture goes to <build>/screenshots/.

#include "app/lexoneditapplication.h"
#include "app/mainwindow.h"
#include "core/datadirectory.h"
#include "core/metrics.h"
#include "exchange/ui/changeapprovedflagsdialog.h"
#include "exchange/ui/exportdialog.h"
#include "exchange/ui/fillemptytranslationsdialog.h"
#include "exchange/ui/importdialog.h"
#include "exchange/ui/infoonsavedialog.h"
#include "exchange/ui/preferencesdialog.h"
#include "exchange/ui/pretranslatedialog.h"
#include "exchange/ui/statisticsdialog.h"
#include "model/customlanguage.h"
#include "model/defaultprototypes.h"
#include "model/project.h"
#include "services/about.h"
#include "services/feedbackdialog.h"
#include "services/startupenvironment.h"
#include "setup/configurelanguagesdialog.h"
#include "setup/customlanguageeditdialog.h"
#include "setup/customlanguagesdialog.h"
#include "setup/projectconfigurationdialog.h"
#include "setup/sourcelanguagedialog.h"
#include "support/foldercopy.h"
#include "translation/ui/consistencycheckinfodialog.h"
#include "translation/ui/startconsistencycheckdialog.h"
#include "widgets/dialoganswerer.h"
#include "widgets/widgethelpers.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

/// What a row needs to build its dialog: the main window on the example project and a folder.
struct Context
{
    MainWindow& window;
    QTemporaryDir& folder;
};

/// Builds the dialog over the main window; null when it cannot be built.
using Make = std::function<QDialog*(Context&)>;
/// Waits until what the dialog shows after it opened (a server's answer) has arrived.
using Settle = std::function<bool(QDialog&)>;

bool inScrollArea(const QWidget* widget, const QWidget* dialog)
{
    for (const QWidget* w = widget->parentWidget(); w && w != dialog; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(w))
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(Settle)

class tst_DialogGeometry : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedDialogAnswerer> m_answers;
    std::unique_ptr<MainWindow> m_window;

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
        Metrics::create(QStringLiteral("1"));
        QVERIFY(m_dir.isValid());
        // The online services stay unconfigured: their requests fail at once, with a message.
        qunsetenv("LX_SERVICE_URL");
        qunsetenv("LX_WEBSITE_URL");
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
        m_answers = std::make_unique<ScriptedDialogAnswerer>();
        const QString folder =
            copyFolder(QStringLiteral(LX_SOURCE_DIR "/examples/demo"), m_dir.filePath(QStringLiteral("demo")));
        m_window = std::make_unique<MainWindow>();
        QVERIFY(m_window->loadDocument(QDir(folder).filePath(QStringLiteral("demo.lexon"))));
        // The window as a user keeps it on such a screen: all of it.
        m_window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_answers.reset();
    }

    void firstGeometry_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<Settle>("settle");
        const Settle none = [](QDialog&) { return true; };
        const auto project = [](Context& c) { return c.window.currentProject(); };

        QTest::newRow("consistency check start")
            << Make([project](Context& c) -> QDialog* {
                   return new StartConsistencyCheckDialog(&c.window, project(c), {});
               })
            // The account's answer is the long message that the unset service address gives.
            << Settle([](QDialog& d) {
                   auto& dialog = static_cast<StartConsistencyCheckDialog&>(d);
                   return QTest::qWaitFor([&dialog] {
                       return !dialog.statusLabel()->text().startsWith(QStringLiteral("Trying to connect"));
                   });
               });
        QTest::newRow("consistency check notice")
            << Make([](Context& c) -> QDialog* { return new ConsistencyCheckInfoDialog(&c.window); }) << none;
        QTest::newRow("custom language codes")
            << Make([project](Context& c) -> QDialog* { return new CustomLanguagesDialog(&c.window, project(c)); })
            << none;
        QTest::newRow("custom language code") << Make([project](Context& c) -> QDialog* {
            auto* language = new CustomLanguage(project(c).data());
            auto* dialog = new CustomLanguageEditDialog(&c.window, language, project(c));
            QObject::connect(dialog, &QObject::destroyed, [language] { delete language; });
            return dialog;
        }) << none;
        QTest::newRow("languages and packages") << Make([](Context& c) -> QDialog* {
            return new ConfigureLanguagesDialog(&c.window, c.window.controller(), false);
        }) << none;
        QTest::newRow("source language") << Make([project](Context& c) -> QDialog* {
            return new SourceLanguageDialog(&c.window, project(c));
        }) << none;
        QTest::newRow("project configuration")
            << Make([project](Context& c) -> QDialog* { return new ProjectConfigurationDialog(&c.window, project(c)); })
            << none;
        // The import dialog over a file of the given name and bytes, read before it shows.
        const auto import = [project](const char* name, const QByteArray& bytes) {
            return Make([project, name, bytes](Context& c) -> QDialog* {
                const QString file = c.folder.filePath(QString::fromLatin1(name));
                QFile csv(file);
                if (!csv.open(QIODevice::WriteOnly))
                    return nullptr;
                csv.write(bytes);
                csv.close();
                auto* dialog = new ImportDialog(&c.window, project(c));
                if (!dialog->readFile(file)) {
                    delete dialog;
                    return nullptr;
                }
                return dialog;
            });
        };
        QTest::newRow("import") << import("import.csv", "Package,Translation ID,en-US\nmain,greeting,Hello\n") << none;
        // Columns the import leaves out are listed, one wrapped line or more each.
        QTest::newRow("import with columns left out")
            << import("import-left-out.csv",
                      "Package,Translation ID,Description,en-US,it-IT,it-IT approved,Notes,Remarks by the reviewers "
                      "of the last release\nmain,greeting,A greeting,Hello,Ciao,TRUE,n,r\n")
            << none;
        QTest::newRow("export") << Make([project](Context& c) -> QDialog* {
            return new ExportDialog(&c.window, project(c));
        }) << none;
        QTest::newRow("pre-translate") << Make([project](Context& c) -> QDialog* {
            return new PreTranslateDialog(&c.window, project(c), {});
        }) << none;
        QTest::newRow("statistics") << Make([project](Context& c) -> QDialog* {
            return new StatisticsDialog(&c.window, project(c));
        }) << none;
        QTest::newRow("fill empty translations") << Make([project](Context& c) -> QDialog* {
            return new FillEmptyTranslationsDialog(&c.window, project(c));
        }) << none;
        QTest::newRow("approved flags") << Make([project](Context& c) -> QDialog* {
            return new ChangeApprovedFlagsDialog(&c.window, project(c));
        }) << none;
        QTest::newRow("info on save") << Make([](Context& c) -> QDialog* {
            return new InfoOnSaveDialog(&c.window, QStringLiteral(".po"));
        }) << none;
        QTest::newRow("preferences") << Make([](Context& c) -> QDialog* { return new PreferencesDialog(&c.window); })
                                     << none;
        QTest::newRow("feedback") << Make([](Context& c) -> QDialog* { return new FeedbackDialog(&c.window); }) << none;
        QTest::newRow("about") << Make([](Context& c) -> QDialog* { return new About(&c.window); }) << none;
    }

    void firstGeometry()
    {
        QFETCH(Make, make);
        QFETCH(Settle, settle);
        Context context{*m_window, m_dir};
        std::unique_ptr<QDialog> dialog(make(context));
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY(settle(*dialog));
        QTest::qWait(50);

        const QRect screen = dialog->screen()->availableGeometry();
        const QRect frame = dialog->frameGeometry();
        QVERIFY2(
            screen.contains(frame),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (!button->isVisibleTo(dialog.get()) || inScrollArea(button, dialog.get()))
                continue;
            const QRect place(button->mapTo(dialog.get(), QPoint(0, 0)), button->size());
            QVERIFY2(dialog->rect().contains(place), qPrintable(button->text()));
        }
        // Every row gets the height it needs at its width: a message of several lines makes the
        // dialog taller instead of squeezing the rows (and their texts) above it.
        for (QWidget* row : dialog->findChildren<QWidget*>()) {
            // A list or text box scrolls what it cannot show; a widget kept lower on purpose is;
            // combo and spin boxes place their editors themselves.
            const QWidget* parent = row->parentWidget();
            if (!row->isVisibleTo(dialog.get()) || row->isWindow() || inScrollArea(row, dialog.get())
                || qobject_cast<QAbstractScrollArea*>(row) || qobject_cast<const QComboBox*>(parent)
                || qobject_cast<const QAbstractSpinBox*>(parent)
                || row->sizePolicy().verticalPolicy() == QSizePolicy::Ignored)
                continue;
            const int needed =
                qMin(row->maximumHeight(),
                     row->hasHeightForWidth() ? row->heightForWidth(row->width())
                                              : qMax(row->minimumSizeHint().height(), row->minimumHeight()));
            QVERIFY2(row->height() >= needed,
                     qPrintable(QStringLiteral("%1 %2: %3 pixels high, %4 needed")
                                    .arg(QString::fromLatin1(row->metaObject()->className()), row->objectName())
                                    .arg(row->height())
                                    .arg(needed)));
        }
        QVERIFY2(dialog->width() >= titleBarWidth(dialog.get()),
                 qPrintable(QStringLiteral("\"%1\" in %2 pixels").arg(dialog->windowTitle()).arg(dialog->width())));
        QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        QVERIFY(dialog->grab().save(QStringLiteral(LX_BINARY_DIR "/screenshots/onscreen-") + name
                                    + QStringLiteral(".png")));
    }
};

int main(int argc, char** argv)
{
    // An offscreen screen of the size the dialogs must fit.
    QTemporaryDir config;
    const QString file = config.filePath(QStringLiteral("screen.json"));
    QFile json(file);
    if (!json.open(QIODevice::WriteOnly))
        return 2;
    json.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280, "height": 800,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    json.close();
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(file).toLocal8Bit());
    LexonEditApplication app(argc, argv);
    initFrameworkResources();
    tst_DialogGeometry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialoggeometry.moc"
