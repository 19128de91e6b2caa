// Real resource files go through a project: GNU gettext unpacks compiled catalogues installed
// on the machine into PO files, translate-toolkit's resx2po, msgmerge and po2resx turn them
// into a source-language RESX file and its translation, the RESX loader reads both into the
// ID tree and writes them back. Saved unchanged, nothing a user wrote is lost, changed or
// moved; with every translation edited, only the translations change.

#include "core/error.h"
#include "resxtesttools.h"
#include "savefaults.h"
#include "support/externaltools.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_RESXRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void installedCatalogues_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("first");
        // One catalogue per script: Latin with accents, Cyrillic, Japanese, Arabic. Each row runs
        // the converters four times, which is what makes this test slow.
        const QList<QPair<const char*, int>> rows{{"de", 0}, {"fr", 3}, {"ru", 0}, {"ja", 0}, {"ar", 0}};
        for (const auto& row : rows)
            QTest::addRow("%s", row.first) << QString::fromLatin1(row.first) << row.second;
    }
    void installedCatalogues()
    {
        QFETCH(QString, language);
        QFETCH(int, first);
        // Only the round trips over installed catalogues need the converters.
        const QString missing =
            missingProgram({QStringLiteral("msgunfmt"), QStringLiteral("msgcat"), QStringLiteral("msgmerge"),
                            QStringLiteral("resx2po"), QStringLiteral("po2resx")});
        if (!missing.isEmpty())
            LX_REQUIRE_EXTERNAL(qPrintable(missing + QStringLiteral(" (translate-toolkit, GNU gettext)")));
        // The row's catalogue or one after it: some unpack to nothing.
        QString errorText = QStringLiteral("no catalogue installed for ") + language;
        for (const QString& candidate : catalogueFiles(language).mid(first)) {
            const QString folder = m_dir.filePath(QStringLiteral("run%1").arg(++m_count));
            QDir().mkpath(folder);
            const QString poPath = folder + QStringLiteral("/catalogue.po");
            if (!unpackCatalogue(candidate, poPath, {}, &errorText))
                continue;
            QString sourcePath, translationPath;
            if (!makeResourceFiles(folder, poPath, language, &sourcePath, &translationPath, &errorText))
                QFAIL(qPrintable(errorText));
            if (sourcePath.isEmpty())
                continue;
            try {
                roundTrip(sourcePath, translationPath, language);
            } catch (const Error& error) {
                QFAIL(qPrintable(error.text()));
            }
            return;
        }
        LX_REQUIRE_EXTERNAL(qPrintable(errorText));
    }

    void faults_data()
    {
        // Each row: the English (source-language) and German files, an edit of a German text
        // ("id=text", or none), then a load of both and a save of both. Expected: the bytes on
        // disk (a null array: unchanged) and the messages, each a part of one reported text.
        QTest::addColumn<QByteArray>("en");
        QTest::addColumn<QByteArray>("de");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("deAfter");
        QTest::addColumn<QStringList>("messages");

        const auto file = [](const QByteArray& entries) -> QByteArray {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <resheader name=\"resmimetype\">\n"
                   "    <value>text/microsoft-resx</value>\n  </resheader>\n"
                + entries + "</root>\n";
        };
        const auto entry = [](const QByteArray& name, const QByteArray& value, bool comment) -> QByteArray {
            return "  <data name=\"" + name + "\">\n    <value>" + value + "</value>\n"
                + QByteArray(comment ? "    <comment/>\n" : "") + "  </data>\n";
        };

        // Sizes and file references are values of other types: no IDs, left as they are; the
        // German file gets no empty text entries for them.
        const QByteArray typed = "  <data name=\"Size\" type=\"System.Drawing.Size, System.Drawing\">\n"
                                 "    <value>100, 20</value>\n  </data>\n"
                                 "  <data name=\"Icon\" type=\"System.Resources.ResXFileRef, System.Windows.Forms\">\n"
                                 "    <value>icon.ico;System.Drawing.Icon, System.Drawing</value>\n  </data>\n";
        QTest::newRow("values of other types")
            << file(entry("Hello", "Hello", true) + typed) << file(entry("Hello", "Hallo", false)) << QString()
            << QByteArray() << QStringList();

        // A value nested 5000 elements deep is refused with the file and line, without a crash;
        // the file that failed is not written.
        const QByteArray deep = "  <data name=\"Deep\">\n    <value>" + QByteArray("<b>").repeated(5000) + "x"
            + QByteArray("</b>").repeated(5000) + "</value>\n  </data>\n";
        QTest::newRow("value nested 5000 deep")
            << file(entry("Hello", "Hello", true) + deep) << file(entry("Hello", "Hallo", false)) << QString()
            << QByteArray()
            << QStringList({QStringLiteral("en.resx:11: Elements are nested deeper than 256 levels"),
                            QStringLiteral("en.resx:11: Elements are nested deeper than 256 levels")});

        // Carriage returns inside values come back as carriage returns, written as references.
        QTest::newRow("carriage returns")
            << file(entry("Hello", "Line one&#13;\nLine two", true))
            << file(entry("Hello", "Zeile eins&#13;\nZeile zwei", false)) << QString() << QByteArray() << QStringList();
        // A character XML cannot store is refused naming the text; the file stays as it was.
        QTest::newRow("control character typed")
            << file(entry("Hello", "Hello", true)) << file(entry("Hello", "Hallo", false))
            << QStringLiteral("Hello=Hal\x0blo") << QByteArray()
            << QStringList(
                   {QStringLiteral("The text 'Hal\\u000blo' holds a character that XML cannot store (U+000B)")});
    }

    void faults()
    {
        QFETCH(QByteArray, en);
        QFETCH(QByteArray, de);
        QFETCH(QString, edit);
        QFETCH(QByteArray, deAfter);
        QFETCH(QStringList, messages);

        QTemporaryDir dir;
        const QString enPath = dir.filePath(QStringLiteral("en.resx"));
        const QString dePath = dir.filePath(QStringLiteral("de.resx"));
        writeBytes(enPath, en);
        writeBytes(dePath, de);
        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("Strings"),
                                          {{QStringLiteral("en"), enPath}, {QStringLiteral("de"), dePath}});
        QStringList reported;
        for (const auto& [language, path] :
             {std::pair{QStringLiteral("en"), enPath}, std::pair{QStringLiteral("de"), dePath}}) {
            try {
                loadResx(project.data(), package, language, path);
            } catch (const Error& error) {
                reported << error.text();
            }
        }
        if (!edit.isEmpty()) {
            auto* node = dynamic_cast<ConceptNode*>(package->children()->at(0));
            QVERIFY(node);
            QCOMPARE(node->name(), edit.section(u'=', 0, 0));
            node->findTranslation(QStringLiteral("de"), QString())
                ->textProperty()
                ->setValueWithoutUndo(edit.section(u'=', 1));
        }
        saveLanguages(project, package, {QStringLiteral("en"), QStringLiteral("de")}, &reported);
        const QString mismatch = messageMismatch(reported, messages);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(QString::fromUtf8(readBytes(enPath)), QString::fromUtf8(en));
        QCOMPARE(QString::fromUtf8(readBytes(dePath)), QString::fromUtf8(deAfter.isNull() ? de : deAfter));
        QCOMPARE(package->children()->count(), 1);
    }

private:
    /// The messages of a PO file that a resource file can hold: no plural forms, no contexts.
    static QStringList singularMessages(const QString& poPath)
    {
        // msgcat writes every msgid as a run of quoted lines.
        const QString text = QString::fromUtf8(readBytes(poPath));
        QStringList messages;
        static const QRegularExpression entry(QStringLiteral(
            "(?:^|\\n)(msgctxt [^\\n]*\\n(?:\"[^\\n]*\\n)*)?msgid ((?:\"[^\\n]*\"\\n)+)(msgid_plural )?"));
        for (auto it = entry.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (!match.captured(1).isEmpty() || !match.captured(3).isEmpty())
                continue;
            QString msgid;
            for (QString line : match.captured(2).split(u'\n', Qt::SkipEmptyParts)) {
                line = line.mid(1, line.size() - 2);
                for (qsizetype i = 0; i < line.size(); ++i) {
                    if (line.at(i) != u'\\' || i + 1 == line.size()) {
                        msgid += line.at(i);
                        continue;
                    }
                    const QChar next = line.at(++i);
                    msgid += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
                }
            }
            if (!msgid.isEmpty())
                messages.append(msgid);
        }
        return messages;
    }

    /// A resource name in the way code names them: the first words of the text run together.
    static QString resourceName(const QString& text, QSet<QString>& taken)
    {
        QString name;
        int words = 0;
        static const QRegularExpression word(QStringLiteral("[A-Za-z0-9]+"));
        for (auto it = word.globalMatch(text); it.hasNext() && words < 4; ++words) {
            const QString w = it.next().captured();
            name += w.left(1).toUpper() + w.mid(1);
        }
        if (name.isEmpty() || name.at(0).isDigit())
            name.prepend(QStringLiteral("Text"));
        QString unique = name;
        for (int i = 2; taken.contains(unique); ++i)
            unique = name + QString::number(i);
        taken.insert(unique);
        return unique;
    }

    static QString escaped(const QString& text)
    {
        QString result = text.toHtmlEscaped();
        return result.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    }

    /// Writes the source-language file and the translation as the tools make them; empty paths
    /// when the catalogue holds no message a resource file can take.
    bool makeResourceFiles(const QString& folder, const QString& poPath, const QString& language, QString* sourcePath,
                           QString* translationPath, QString* errorText)
    {
        const QStringList messages = singularMessages(poPath);
        if (messages.isEmpty())
            return true;
        // A project's strings laid out by the resource editor: some entries carry a note for
        // the translators.
        QByteArray entries;
        QSet<QString> taken;
        for (qsizetype i = 0; i < messages.size(); ++i) {
            entries += "  <data name=\"" + resourceName(messages.at(i), taken).toUtf8()
                + "\" xml:space=\"preserve\">\n    <value>" + escaped(messages.at(i)).toUtf8() + "</value>\n";
            if (i % 3 == 0)
                entries += "    <comment>Message " + QByteArray::number(i + 1) + " of the catalogue</comment>\n";
            entries += "  </data>\n";
        }
        QByteArray skeleton = readBytes(QStringLiteral(LX_TEST_DATA_DIR "/resx/vs-empty.resx"));
        skeleton.insert(skeleton.lastIndexOf("</root>"), entries);
        const QString templatePath = folder + QStringLiteral("/template.resx");
        writeBytes(templatePath, skeleton);

        const QString potPath = folder + QStringLiteral("/template.pot");
        const QString mergedPath = folder + QStringLiteral("/merged.po");
        const QString untranslatedPath = folder + QStringLiteral("/untranslated.po");
        *sourcePath = folder + QStringLiteral("/Strings.resx");
        *translationPath = folder + QStringLiteral("/Strings.") + language + QStringLiteral(".resx");
        return runExternalTool(QStringLiteral("resx2po"), {QStringLiteral("--progress=none"), templatePath, potPath},
                               errorText)
            && runExternalTool(QStringLiteral("msgmerge"),
                               {QStringLiteral("--no-fuzzy-matching"), QStringLiteral("--quiet"), QStringLiteral("-o"),
                                mergedPath, poPath, potPath},
                               errorText)
            // po2resx takes no template catalogue: the untranslated one goes in as a PO file.
            && QFile::copy(potPath, untranslatedPath)
            && runExternalTool(QStringLiteral("po2resx"),
                               {QStringLiteral("--progress=none"), QStringLiteral("-t"), templatePath,
                                QStringLiteral("-i"), untranslatedPath, QStringLiteral("-o"), *sourcePath},
                               errorText)
            && runExternalTool(QStringLiteral("po2resx"),
                               {QStringLiteral("--progress=none"), QStringLiteral("-t"), templatePath,
                                QStringLiteral("-i"), mergedPath, QStringLiteral("-o"), *translationPath},
                               errorText)
            && producedFiles({*sourcePath, *translationPath}, errorText);
    }

    /// The converters report an input they cannot handle as a warning and succeed.
    static bool producedFiles(const QStringList& paths, QString* errorText)
    {
        for (const QString& path : paths) {
            if (!QFileInfo(path).isFile()) {
                *errorText = QStringLiteral("po2resx wrote no ") + path;
                return false;
            }
        }
        return true;
    }

    /// Every text of the translation's entries with "!" appended: what editing them all gives.
    static QStringList withEditedValues(const QStringList& dump)
    {
        QStringList result;
        bool inData = false;
        for (qsizetype i = 0; i < dump.size(); ++i) {
            const QString& line = dump.at(i);
            if (line.startsWith(QLatin1String("<data ")))
                inData = true;
            else if (line == QLatin1String("</data>"))
                inData = false;
            result.append(line);
            if (inData && line == QLatin1String("<value>")) {
                if (dump.value(i + 1).startsWith(QLatin1String("text:")))
                    result.append(dump.at(++i) + u'!');
                else
                    result.append(QStringLiteral("text:!"));
            }
        }
        return result;
    }

    void roundTrip(const QString& sourcePath, const QString& translationPath, const QString& language)
    {
        const QByteArray source = readBytes(sourcePath);
        const QByteArray translation = readBytes(translationPath);
        QVERIFY(resxDump(translation) != resxDump(source));

        auto project = makeResxProject(QStringLiteral("en"), QStringLiteral("keep_original"));
        PackageNode* package = addPackage(project.data(), QStringLiteral("Strings"),
                                          {{QStringLiteral("en"), sourcePath}, {language, translationPath}});
        loadResx(project.data(), package, QStringLiteral("en"), sourcePath);
        loadResx(project.data(), package, language, translationPath);
        QCOMPARE(package->children()->count(), source.count("<data "));

        IFileLoader* loader = project->fileLoader().data();
        loader->saveTranslationFile(project, QStringLiteral("en"), package, nullptr);
        loader->saveTranslationFile(project, language, package, nullptr);
        QCOMPARE(resxDump(readBytes(sourcePath)), resxDump(source));
        const QByteArray savedTranslation = readBytes(translationPath);
        QCOMPARE(resxDump(savedTranslation), resxDump(translation));

        // A second save of an unchanged project changes not a byte.
        loader->saveTranslationFile(project, language, package, nullptr);
        QCOMPARE(readBytes(translationPath), savedTranslation);

        for (int i = 0; i < package->children()->count(); ++i) {
            auto* node = dynamic_cast<ConceptNode*>(package->children()->at(i));
            QVERIFY(node);
            Translation* t = node->findTranslation(language, QString());
            QVERIFY(t);
            t->textProperty()->setValueWithoutUndo(t->text() + u'!');
        }
        loader->saveTranslationFile(project, language, package, nullptr);
        QCOMPARE(resxDump(readBytes(translationPath)), withEditedValues(resxDump(translation)));
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

QTEST_GUILESS_MAIN(tst_RESXRoundTrip)
#include "tst_resxroundtrip.moc"
