#include "project/savefingerprints.h"

#include "model/conceptnode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationfilestates.h"
#include "support/projectbuilder.h"

#include <QTemporaryDir>
#include <QTest>

// Which files' digests a changed text reaches: a file's own language and the source
// language count, a language without a file reaches none.
class tst_SaveFingerprints : public QObject
{
    Q_OBJECT

private slots:
    void textsReachTheirFiles_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("reachesDe");
        QTest::addColumn<bool>("reachesFr");
        QTest::newRow("a file's own language") << QStringLiteral("de") << true << false;
        QTest::newRow("the last file's language") << QStringLiteral("fr") << false << true;
        QTest::newRow("a language between files, without a file") << QStringLiteral("en") << false << false;
        QTest::newRow("a language after every file, without a file") << QStringLiteral("it") << false << false;
        QTest::newRow("the source language") << QStringLiteral("ar") << true << true;
    }
    void textsReachTheirFiles()
    {
        QFETCH(QString, language);
        QFETCH(bool, reachesDe);
        QFETCH(bool, reachesFr);
        const QTemporaryDir dir;
        const QString de = dir.filePath(QStringLiteral("de.json"));
        const QString fr = dir.filePath(QStringLiteral("fr.json"));
        const auto texts = [](const QString& suffix) {
            QMap<QString, QString> result;
            for (const QString& code : {QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("en"),
                                        QStringLiteral("fr"), QStringLiteral("it")})
                result.insert(code, code + suffix);
            return result;
        };
        // Translations are kept sorted by language, the files' languages among the others.
        const QSharedPointer<Project> project =
            ProjectBuilder()
                .languages({QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr"),
                            QStringLiteral("it")})
                .package(QStringLiteral("app"))
                .id({QStringLiteral("app"), QStringLiteral("one")}, texts(QStringLiteral(" one")))
                .id({QStringLiteral("app"), QStringLiteral("two")}, texts(QStringLiteral(" two")))
                .build();
        TranslationPackage* package = project->findTranslationPackage(QStringLiteral("app"));
        for (const auto& [code, path] : {std::pair{QStringLiteral("de"), de}, std::pair{QStringLiteral("fr"), fr}}) {
            auto* url = new TranslationUrl(project.data());
            url->languageProperty()->setValueWithoutUndo(code);
            url->pathProperty()->setValueWithoutUndo(GFileName(path));
            appendWithoutUndo(package->translationUrls(), url);
        }
        const QHash<QString, QByteArray> before = saveFingerprints(*project);
        QCOMPARE(before.size(), 2);
        QCOMPARE(saveFingerprints(*project), before);

        auto* two = dynamic_cast<ConceptNode*>(project->findNode({QStringLiteral("app"), QStringLiteral("two")}));
        QVERIFY(two);
        Translation* translation = two->findTranslation(language, QString());
        QVERIFY(translation);
        translation->setTextWithoutUndo(QStringLiteral("changed"));
        const QHash<QString, QByteArray> after = saveFingerprints(*project);
        const QString deKey = TranslationFileStates::key(de);
        const QString frKey = TranslationFileStates::key(fr);
        QCOMPARE(after.value(deKey) != before.value(deKey), reachesDe);
        QCOMPARE(after.value(frKey) != before.value(frKey), reachesFr);
    }
};

QTEST_GUILESS_MAIN(tst_SaveFingerprints)
#include "tst_savefingerprints.moc"
