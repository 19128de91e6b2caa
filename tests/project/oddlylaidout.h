#pragma once

// Translation files of the controller's fixtures (tests/data/project/controller) laid out
// otherwise than the program's writers lay them out: a file written without need shows in
// its bytes.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace oddlylaidout {

/// Translation files written over a fixture's before it is opened, or bound to a new
/// project: each file's name (the language code and an extension) and bytes.
using Files = QList<QPair<QString, QByteArray>>;

/// Per fixture, files that hold what the fixture's do, laid out otherwise than their writer
/// lays them out (indentation, quoting, wrapping, the spelling of the encoding, a key that
/// only the other language's file has), and in the German file an empty text.
inline Files oddlyLaidOut(const QString& fixture)
{
    if (fixture == QLatin1String("po")) {
        return {{"de-DE.po",
                 "msgid \"\"\nmsgstr \"\"\n\"Language: de-DE\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                 "#. Shown on the start page\nmsgid \"Hello\"\nmsgstr \"\"\n\"Hallo\"\n\n"
                 "msgid \"World\"\nmsgstr \"Welt, und noch viel mehr als die Welt: ein Text, der länger ist als eine "
                 "Zeile in einer Datei\"\n"}};
    }
    if (fixture == QLatin1String("xliff")) {
        return {{"messages.de.xlf",
                 "<?xml version='1.0' encoding='utf-8'?>\n"
                 "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
                 "\t<file source-language=\"en-US\" datatype=\"plaintext\" original=\"messages\" "
                 "target-language=\"de-DE\">\n\t\t<body>\n"
                 "\t\t\t<trans-unit id=\"app.quit\">\n\t\t\t\t<source>Quit</source>\n"
                 "\t\t\t\t<target>Beenden</target>\n\t\t\t</trans-unit>\n"
                 "\t\t\t<trans-unit id=\"app.title\">\n\t\t\t\t<source>Overview</source>\n"
                 "\t\t\t\t<target></target>\n\t\t\t</trans-unit>\n"
                 "\t\t</body>\n\t</file>\n</xliff>\n"},
                {"messages.en.xlf",
                 "<?xml version='1.0' encoding='utf-8'?>\n"
                 "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
                 "\t<file source-language=\"en-US\" datatype=\"plaintext\" original=\"messages\">\n\t\t<body>\n"
                 "\t\t\t<trans-unit id=\"app.quit\">\n\t\t\t\t<source>Quit</source>\n\t\t\t</trans-unit>\n"
                 "\t\t\t<trans-unit id=\"app.title\">\n\t\t\t\t<source>Overview</source>\n\t\t\t</trans-unit>\n"
                 "\t\t</body>\n\t</file>\n</xliff>\n"}};
    }
    if (fixture == QLatin1String("resx")) {
        return {{"Strings.de.resx",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                 "    <data name=\"Menu.Open\" xml:space=\"preserve\">\n"
                 "        <value>Öffnen</value>\n    </data>\n</root>\n"},
                {"Strings.resx",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                 "    <data name=\"Menu.Open\" xml:space=\"preserve\">\n"
                 "        <value>Open</value>\n        <comment>The menu entry</comment>\n    </data>\n"
                 "    <data name=\"Welcome\" xml:space=\"preserve\">\n"
                 "        <value>Welcome</value>\n    </data>\n</root>\n"}};
    }
    if (fixture == QLatin1String("json")) {
        return {{"de-DE.json", "{\"app\": {\"quit\": \"Beenden\", \"title\": \"\"}}\n"},
                {"en-US.json",
                 "{\n  \"app\": {\n    \"quit\": \"Quit\",\n    \"title\": \"Overview\"\n  },\n"
                 "  \"greeting\": \"Hello\"\n}\n"}};
    }
    if (fixture == QLatin1String("yaml")) {
        return {{"de-DE.yaml", "app:\n    quit: 'Beenden'\n    title: \"\"\n"},
                {"en-US.yaml", "app:\n    quit: \"Quit\"\n    title: 'Overview'\ngreeting:   Hello\n"}};
    }
    return {};
}

} // namespace oddlylaidout
