#pragma once

// A pair of XLIFF 1.2 files of a small application as translators get them: English sources
// beside German or French targets, in files named by their language ("messages.de.xlf"),
// which name the languages without their regions ("en", "de"). Laid out as the program's
// saves lay out a file, so that a save that changes nothing gives back the same bytes.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace xliffpair {

/// The IDs of the files with their English sources, in file order.
inline const QList<std::pair<QByteArray, QByteArray>>& sources()
{
    static const QList<std::pair<QByteArray, QByteArray>> units{{"app.title", "Messages"},
                                                                {"app.greeting", "Hello, world"},
                                                                {"app.farewell", "Goodbye"},
                                                                {"menu.open", "Open..."},
                                                                {"menu.quit", "Quit"}};
    return units;
}

/// A file of the pair: the sources and, per unit in order, the target's state (none where
/// empty) and text; without a language (and targets), the file of the sources alone.
inline QByteArray file(const QByteArray& language, const QList<std::pair<QByteArray, QByteArray>>& targets = {})
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                       "  <file source-language=\"en\"";
    if (!language.isEmpty())
        bytes += " target-language=\"" + language + "\"";
    bytes += " datatype=\"plaintext\" original=\"messages\">\n    <body>\n";
    for (qsizetype i = 0; i < sources().size(); ++i) {
        bytes += "      <trans-unit id=\"" + sources().at(i).first + "\">\n        <source>" + sources().at(i).second
            + "</source>\n";
        if (i < targets.size()) {
            const auto& [state, text] = targets.at(i);
            bytes += "        <target" + (state.isEmpty() ? QByteArray() : " state=\"" + state + "\"") + ">" + text
                + "</target>\n";
        }
        bytes += "      </trans-unit>\n";
    }
    return bytes + "    </body>\n  </file>\n</xliff>\n";
}

/// The German file: every unit translated.
inline QByteArray german()
{
    return file("de",
                {{"translated", "Nachrichten"},
                 {"translated", "Hallo Welt"},
                 {"translated", "Auf Wiedersehen"},
                 {"final", "Öffnen..."},
                 {"translated", "Beenden"}});
}

/// The French text of "app.title" and "menu.quit" after the translator's edits.
inline const QString editedTitle = QStringLiteral("Messagerie");
inline const QString editedQuit = QStringLiteral("Fermer");

/// The French file: one unit still a copy of its source that needs translation, a new one,
/// one that needs review. edited: after the translator wrote the title and the new unit
/// (editedTitle, editedQuit), which the translator's tool marks translated.
inline QByteArray french(bool edited = false)
{
    return file("fr",
                {{edited ? "translated" : "needs-translation", edited ? editedTitle.toUtf8() : "Messages"},
                 {"translated", "Bonjour le monde"},
                 {"needs-translation", "Goodbye"},
                 {"needs-review-translation", "Ouvrir..."},
                 {edited ? "translated" : "new", edited ? editedQuit.toUtf8() : "Quitter"}});
}

/// The file with one more unit, before "menu.open", that the translator's tool added to every
/// file with an empty target still to be translated ("new"), laid out as that tool writes it.
inline QByteArray withUntranslatedUnit(QByteArray file)
{
    static const QByteArray unit = "      <trans-unit id=\"cart.items\">\n"
                                   "        <source>You have {count} items in your cart</source>\n"
                                   "        <target state=\"new\"></target>\n"
                                   "      </trans-unit>\n";
    const qsizetype at = file.indexOf("      <trans-unit id=\"menu.open\">");
    return at < 0 ? file : file.insert(at, unit);
}

} // namespace xliffpair
