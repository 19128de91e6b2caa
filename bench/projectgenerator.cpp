/*
 * Builds translation projects of a chosen size with pseudo-random content and writes them to disk
 * in the file format of the chosen framework. generateBenchProject seeds one random generator,
 * makeEntries draws the IDs with their texts in every language, and one writer per format turns
 * that shared list into the text of a file. The formats with nested keys go through keyTree first,
 * the others write the dotted ID. Files are written before the project file that refers to them by
 * relative paths, which is what lets copyBenchProject move a project to another folder. Because
 * the random numbers are drawn in a fixed sequence, adding, removing or reordering a draw changes
 * the content that follows.
 */
#include "projectgenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStringConverter>
#include <QTextStream>

#include <stdexcept>

namespace {

// Serves both as parts of the IDs and as the words of the texts. The words are lower-case ASCII
// letters without digits, dots or spaces, so they can stand unquoted as YAML and properties keys,
// and a dot in a joined ID is sure to be a separator. Changing the list changes the generated
// projects.
const char* const kWords[] = {
    "account", "action",  "address",  "alert",     "archive", "button",  "cancel",   "cart",    "chart",    "checkout",
    "comment", "confirm", "contact",  "dashboard", "delete",  "dialog",  "download", "editor",  "email",    "error",
    "export",  "field",   "filter",   "footer",    "form",    "gallery", "header",   "help",    "history",  "import",
    "invoice", "label",   "language", "layout",    "login",   "logout",  "menu",     "message", "modal",    "notice",
    "order",   "page",    "password", "payment",   "profile", "project", "report",   "search",  "settings", "share",
    "sidebar", "status",  "summary",  "table",     "title",   "toolbar", "upload",   "user",    "view",     "warning"};
// Computed from the array, so that a word added above is drawn without a change elsewhere.
constexpr int kWordCount = int(sizeof(kWords) / sizeof(kWords[0]));

// The order matters: a project takes the first codes of the list, and the very first is its
// primary language and the source language of XLIFF. The position also decides the accents in the
// texts. Codes have to be unique, since each names a file or folder.
const char* const kLanguages[] = {
    "en-US", "de-DE", "fr-FR", "es-ES", "it-IT", "pt-PT", "nl-NL", "sv-SE", "da-DK",  "fi-FI",  "nb-NO", "pl-PL",
    "cs-CZ", "sk-SK", "hu-HU", "ro-RO", "bg-BG", "el-GR", "tr-TR", "ru-RU", "uk-UA",  "ja-JP",  "ko-KR", "zh-CN",
    "ar-SA", "he-IL", "hi-IN", "th-TH", "vi-VN", "id-ID", "ms-MY", "hr-HR", "sl-SI",  "lt-LT",  "lv-LV", "et-EE",
    "ca-ES", "eu-ES", "af-ZA", "am-ET", "an-ES", "as-IN", "ar-EG", "de-AT", "be-BY",  "de-CH",  "bn-IN", "br-FR",
    "fr-BE", "fr-CH", "cy-GB", "it-CH", "en-GB", "en-CA", "en-AU", "nl-BE", "es-MX",  "es-AR",  "fa-IR", "fr-CA",
    "es-CO", "es-CL", "ga-IE", "gd-GB", "gl-ES", "gu-IN", "ha-NG", "hy-AM", "es-PE",  "ig-NG",  "is-IS", "ka-GE",
    "en-IE", "kk-KZ", "km-KH", "kn-IN", "ku-TR", "ky-KG", "en-NZ", "lo-LA", "en-ZA",  "mg-MG",  "mi-NZ", "mk-MK",
    "ml-IN", "mn-MN", "mr-IN", "my-MM", "ar-AE", "ne-NP", "nn-NO", "oc-FR", "or-IN",  "pa-IN",  "ps-AF", "pt-BR",
    "ar-MA", "es-UY", "sq-AL", "es-VE", "sw-KE", "ta-IN", "te-IN", "tg-TJ", "tk-TM",  "tt-RU",  "ar-JO", "ur-PK",
    "ar-KW", "es-EC", "xh-ZA", "ar-BH", "ar-DZ", "zh-HK", "zh-TW", "zu-ZA", "ckb-IQ", "fil-PH", "jv-ID", "lb-LU",
    "mt-MT", "sv-FI", "sa-IN", "zh-SG", "so-SO", "fr-LU", "wo-SN"};
// The upper limit for the languages of a spec, checked before the list is indexed.
constexpr int kLanguageCount = int(sizeof(kLanguages) / sizeof(kLanguages[0]));

/// One translation ID with its texts in every language.
struct Entry
{
    // Three to five parts, the last of which ends in a number.
    QStringList path;
    bool plural = false;
    bool cFormat = false;
    QStringList texts; ///< per language
    // Stays empty for an ID without plural, so plural has to be tested before a language's text is
    // taken from it.
    QStringList pluralTexts; ///< per language, "other" form of plural IDs
};

// Makes one text from random words. Everything that must survive, the directive and the line feed,
// is added after the text has been cut to its length.
QString sentence(QRandomGenerator& random, int language, bool lineFeed, bool directive)
{
    // bounded(191) gives 0 to 190, so the length is 10 to 200 characters before the additions
    // below.
    const int length = 10 + int(random.bounded(191));
    QString text;
    // Accented letters in some languages, so encodings are exercised.
    static const QString accents[] = {QString(), QStringLiteral("ä"), QStringLiteral("é"), QStringLiteral("ñ")};
    // Index 0 has no accent, 1 gets "ä", 2 "é" and 3 "ñ", which fits de-DE, fr-FR and es-ES. Then
    // it starts over: index 4, it-IT, has none again.
    const QString& accent = accents[language % 4];
    while (text.size() < length) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QLatin1String(kWords[random.bounded(kWordCount)]);
        // The number is drawn only for languages with an accent, so the languages use up different
        // amounts of random numbers. The result can still be repeated, as the languages are
        // handled in a fixed order.
        if (!accent.isEmpty() && random.bounded(5) == 0)
            text += accent;
    }
    // The cut may fall inside a word or just behind a space. Trimming then removes that space,
    // which can make the text one character shorter than length.
    text.truncate(length);
    text = text.trimmed();
    // Keeps the access to the first character below valid whatever the words were.
    if (text.isEmpty())
        text = QStringLiteral("text");
    text[0] = text[0].toUpper();
    if (directive)
        text += QStringLiteral(" %s");
    // The middle lies well before an appended " %s": the shortest such text has 12 characters, so
    // the line feed goes in at position 6 and the directive starts at 9.
    if (lineFeed)
        text.insert(text.size() / 2, QLatin1Char('\n'));
    return text;
}

// Draws entries until spec.ids is reached; 0 gives an empty list. A text's position in the lists
// of an entry is the index of its language, which the writers rely on.
QList<Entry> makeEntries(const BenchProjectSpec& spec, QRandomGenerator& random)
{
    QList<Entry> entries;
    entries.reserve(spec.ids);
    QSet<QString> taken;
    QSet<QString> prefixes;
    while (entries.size() < spec.ids) {
        Entry entry;
        // Three to five parts, and therefore two to four folders above an ID.
        const int depth = 3 + int(random.bounded(3));
        for (int i = 0; i < depth; ++i)
            entry.path.append(QLatin1String(kWords[random.bounded(kWordCount)]));
        // A unique leaf, so an ID never is the folder of another.
        entry.path.last() += QString::number(entries.size());
        // The IDs are compared in their dotted form, for example "menu.title.login17", where 17 is
        // the number of entries made before it.
        const QString key = entry.path.join(QLatin1Char('.'));
        const QString folder = entry.path.mid(0, depth - 1).join(QLatin1Char('.'));
        if (taken.contains(key) || taken.contains(folder))
            continue;
        taken.insert(key);
        // Notes each folder on the way to the ID: "menu.title.login17" adds "menu" and
        // "menu.title".
        for (int i = 1; i < depth; ++i)
            prefixes.insert(entry.path.mid(0, i).join(QLatin1Char('.')));
        // One ID in 20 is plural, one in 8 has a directive and one in 15 a line feed, on average.
        // With 20000 IDs that is about 1000, 2500 and 1333.
        entry.plural = random.bounded(20) == 0;
        entry.cFormat = random.bounded(8) == 0;
        // Drawn once per ID and not per language, so that the translations agree in whether they
        // contain a line feed.
        const bool lineFeed = random.bounded(15) == 0;
        for (int l = 0; l < spec.languages; ++l) {
            entry.texts.append(sentence(random, l, lineFeed, entry.cFormat));
            // The "other" form gets the directive whether or not the ID has the c-format mark, and
            // no line feed.
            if (entry.plural)
                entry.pluralTexts.append(sentence(random, l, false, true));
        }
        entries.append(entry);
    }
    // An ID that equals a folder of another cannot exist in a nested tree.
    QList<Entry> kept;
    // A second pass, because the set of folders is complete only after the last entry has been
    // drawn. The entries are moved out, so the first list must not be used afterwards.
    kept.reserve(entries.size());
    for (Entry& entry : entries)
        if (!prefixes.contains(entry.path.join(QLatin1Char('.'))))
            kept.append(std::move(entry));
    return kept;
}

void writeText(const QString& path, const QString& text)
{
    // Creates the missing folders above the file, such as locales/de-DE, as opening a file for
    // writing does not do that.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    // Written as UTF-8 without a byte order mark and, without the text flag, with line feeds left
    // as they are on each platform. The properties writer produces pure ASCII, which is the same
    // in Latin-1.
    file.write(text.toUtf8());
}

QString poQuote(const QString& text)
{
    QString quoted = text;
    // Backslashes have to be first: done later, this step would double those that the quotes and
    // line feeds have just received.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    quoted.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Uses the dotted ID as msgid, not the English text. The header declares two plural forms whatever
// the language, which matches the two msgstr lines written for a plural ID below.
QString poFile(const QList<Entry>& entries, int language, const QString& code)
{
    QString out;
    QTextStream stream(&out);
    stream << "msgid \"\"\nmsgstr \"\"\n"
           << "\"Project-Id-Version: bench 1.0\\n\"\n"
           << "\"Language: " << code << "\\n\"\n"
           << "\"MIME-Version: 1.0\\n\"\n"
           << "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           << "\"Content-Transfer-Encoding: 8bit\\n\"\n"
           << "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n";
    for (const Entry& entry : entries) {
        const QString id = entry.path.join(QLatin1Char('.'));
        // The source line is computed from the ID and not drawn, so it is equal in the files of
        // every language. An ID of 20 characters gives 140 % 900 + 1 = 141, and the range is 1 to
        // 900.
        stream << "\n#: src/" << entry.path.first() << ".c:" << (id.size() * 7) % 900 + 1 << "\n";
        if (entry.cFormat)
            stream << "#, c-format\n";
        stream << "msgid " << poQuote(id) << "\n";
        if (entry.plural) {
            // msgid_plural is the ID with "_other" added, for example "menu.title.login17_other".
            // Index 0 takes the text for one and index 1 the text for the rest.
            stream << "msgid_plural " << poQuote(id + QStringLiteral("_other")) << "\n"
                   << "msgstr[0] " << poQuote(entry.texts.at(language)) << "\n"
                   << "msgstr[1] " << poQuote(entry.pluralTexts.at(language)) << "\n";
        } else {
            stream << "msgstr " << poQuote(entry.texts.at(language)) << "\n";
        }
    }
    // The stream may still hold text in its buffer, which has to reach out before that is
    // returned.
    stream.flush();
    return out;
}

// Escapes the quote, the backslash and the line feed, the characters in the generated texts that
// JSON does not allow as they are. Other control characters would pass through unchanged, so a
// text source that has them needs more cases here.
QString jsonQuote(const QString& text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            quoted += QLatin1String("\\n");
        else
            quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

/// The entries as a tree of keys in the entries' order, plural IDs as two keys with
/// i18next's suffixes.
struct KeyNode
{
    QString name;
    // Set on leaves. A folder leaves it empty, and the writers tell the two apart by whether
    // children is empty.
    QString text;
    QList<KeyNode> children;
};

// Follows each path from the root, creating folders the first time they occur, so the children
// keep the order of the entries.
KeyNode keyTree(const QList<Entry>& entries, int language)
{
    KeyNode root;
    for (const Entry& entry : entries) {
        // The pointer stays valid on the way down, because a list is extended only at the node
        // reached and before stepping into it. The lists above it are not touched during the walk.
        KeyNode* node = &root;
        for (int i = 0; i + 1 < entry.path.size(); ++i) {
            // A linear search over the folder's children. Leaves are among them but cannot match,
            // since their names contain a number and folder names do not.
            auto it = std::find_if(node->children.begin(), node->children.end(),
                                   [&](const KeyNode& child) { return child.name == entry.path.at(i); });
            if (it == node->children.end()) {
                node->children.append(KeyNode{entry.path.at(i), QString(), {}});
                // Taken after the append, which may move the elements of the list to other memory.
                node = &node->children.last();
            } else {
                node = &*it;
            }
        }
        if (entry.plural) {
            // A plural ID becomes two leaves in the same folder, such as login17_one and
            // login17_other.
            node->children.append(KeyNode{entry.path.last() + QStringLiteral("_one"), entry.texts.at(language), {}});
            node->children.append(
                KeyNode{entry.path.last() + QStringLiteral("_other"), entry.pluralTexts.at(language), {}});
        } else {
            node->children.append(KeyNode{entry.path.last(), entry.texts.at(language), {}});
        }
    }
    return root;
}

/// Nested JSON in the entries' order, two-space indentation.
QString i18nextFile(const QList<Entry>& entries, int language)
{
    QString out;
    // A std::function and not auto, because the lambda calls itself by name for nested folders.
    std::function<void(const KeyNode&, int)> write = [&](const KeyNode& node, int depth) {
        out += QStringLiteral("{\n");
        for (int i = 0; i < node.children.size(); ++i) {
            const KeyNode& child = node.children.at(i);
            // Keys stand one level deeper than the brace of their object: two spaces at depth 0,
            // four at depth 1.
            out += QString(2 * (depth + 1), QLatin1Char(' ')) + jsonQuote(child.name) + QStringLiteral(": ");
            // No children means a leaf. A folder cannot be mistaken for one, as keyTree makes it
            // only on the way to an ID that it then puts inside.
            if (child.children.isEmpty())
                out += jsonQuote(child.text);
            else
                write(child, depth + 1);
            // JSON allows no comma after the last member. The closing brace below ends without a
            // line feed for the same reason: the caller decides between comma and none.
            out += i + 1 < node.children.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += QString(2 * depth, QLatin1Char(' ')) + QLatin1Char('}');
    };
    write(keyTree(entries, language), 0);
    out += QLatin1Char('\n');
    return out;
}

/// The same tree as nested YAML mappings, texts in double quotes (their escapes are JSON's).
QString yamlFile(const QList<Entry>& entries, int language)
{
    QString out;
    std::function<void(const KeyNode&, int)> write = [&](const KeyNode& node, int depth) {
        // Top-level keys begin at the margin, since depth starts at 0 and, unlike in JSON, no
        // brace surrounds them. Names go out unquoted, which the plain words, numbers and suffixes
        // permit.
        for (const KeyNode& child : node.children) {
            out += QString(2 * depth, QLatin1Char(' ')) + child.name + QLatin1Char(':');
            if (child.children.isEmpty()) {
                out += QLatin1Char(' ') + jsonQuote(child.text) + QLatin1Char('\n');
            } else {
                out += QLatin1Char('\n');
                write(child, depth + 1);
            }
        }
    };
    write(keyTree(entries, language), 0);
    return out;
}

QString phpQuote(const QString& text)
{
    QString quoted = text;
    // In single quotes PHP knows just these two escapes, so a line feed stays in the text as a
    // real one. The backslash comes first, or the one added before a quote would be doubled.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

/// The same tree as a PHP file returning nested arrays, four-space indentation.
QString phpFile(const QList<Entry>& entries, int language)
{
    QString out = QStringLiteral("<?php\n\nreturn ");
    std::function<void(const KeyNode&, int)> write = [&](const KeyNode& node, int depth) {
        out += QStringLiteral("[\n");
        for (const KeyNode& child : node.children) {
            out += QString(4 * (depth + 1), QLatin1Char(' ')) + phpQuote(child.name) + QStringLiteral(" => ");
            if (child.children.isEmpty())
                out += phpQuote(child.text);
            else
                write(child, depth + 1);
            // PHP accepts a comma after the last element, so this writer needs no special case for
            // it as the JSON one does.
            out += QStringLiteral(",\n");
        }
        out += QString(4 * depth, QLatin1Char(' ')) + QLatin1Char(']');
    };
    write(keyTree(entries, language), 0);
    out += QStringLiteral(";\n");
    return out;
}

/// Dotted keys in a Latin-1 properties file, everything beyond ASCII as \uXXXX.
QString propertiesFile(const QList<Entry>& entries, int language)
{
    const auto escape = [](const QString& text) {
        QString out;
        out.reserve(text.size() + 8);
        for (QChar c : text) {
            if (c == QLatin1Char('\\'))
                out += QLatin1String("\\\\");
            else if (c == QLatin1Char('\n'))
                out += QLatin1String("\\n");
            else if (c.unicode() > 0x7e)
                out += QLatin1String("\\u")
                    + QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
            else
                out += c;
        }
        return out;
    };
    QString out = QStringLiteral("# bench\n");
    for (const Entry& entry : entries) {
        // The key goes out without escaping: its words, dots, digits and suffixes contain no
        // space, "=" or ":" that would end it early.
        const QString key = entry.path.join(QLatin1Char('.'));
        if (entry.plural) {
            out += key + QStringLiteral("_one=") + escape(entry.texts.at(language)) + QLatin1Char('\n');
            out += key + QStringLiteral("_other=") + escape(entry.pluralTexts.at(language)) + QLatin1Char('\n');
        } else {
            out += key + QLatin1Char('=') + escape(entry.texts.at(language)) + QLatin1Char('\n');
        }
    }
    return out;
}

QString xmlEscape(const QString& text)
{
    // Replaces &, <, > and the double quote, which covers element text and attributes in double
    // quotes as used below. Apostrophes are left alone, so the result does not fit an attribute in
    // single quotes.
    return text.toHtmlEscaped();
}

// Writes one unit per ID with the source text repeated in the files of all languages. Plural IDs
// get their first text alone, as pluralTexts is not used here.
QString xliffFile(const QList<Entry>& entries, int language, const QStringList& codes)
{
    QString out;
    QTextStream stream(&out);
    stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           << "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
           << "  <file source-language=\"" << codes.first() << "\" target-language=\"" << codes.at(language)
           << "\" datatype=\"plaintext\" original=\"messages\">\n"
           << "    <body>\n";
    for (const Entry& entry : entries) {
        stream << "      <trans-unit id=\"" << xmlEscape(entry.path.join(QLatin1Char('.'))) << "\">\n"
               << "        <source>" << xmlEscape(entry.texts.first()) << "</source>\n";
        // Index 0 is the source language itself, whose file holds sources without targets.
        if (language > 0)
            stream << "        <target state=\"translated\">" << xmlEscape(entry.texts.at(language)) << "</target>\n";
        if (entry.cFormat)
            stream << "        <note from=\"description\">Keep the placeholder</note>\n";
        stream << "      </trans-unit>\n";
    }
    stream << "    </body>\n  </file>\n</xliff>\n";
    stream.flush();
    return out;
}

QString projectXml(const BenchProjectSpec& spec, const QStringList& codes, const QStringList& urls)
{
    QString languages;
    // A sorted copy, because codes has to keep its order: its first entry is the primary language
    // at the end. Sorting en-US and de-DE in place would make de-DE the primary one.
    QStringList sortedCodes = codes;
    std::sort(sortedCodes.begin(), sortedCodes.end());
    for (const QString& code : sortedCodes)
        languages += QStringLiteral("\t\t<language>\n\t\t\t<code>%1</code>\n\t\t</language>\n").arg(code);
    QString urlElements;
    QList<QPair<QString, QString>> byLanguage;
    // Pairs the two lists by index, so urls needs one entry per language in the order of codes.
    // Sorting pairs keeps each path with its language.
    for (int i = 0; i < codes.size(); ++i)
        byLanguage.append({codes.at(i), urls.at(i)});
    std::sort(byLanguage.begin(), byLanguage.end());
    for (const auto& [code, url] : byLanguage)
        urlElements += QStringLiteral("\t\t\t\t<translation_url>\n\t\t\t\t\t<path>%1</path>\n"
                                      "\t\t\t\t\t<language>%2</language>\n\t\t\t\t</translation_url>\n")
                           .arg(url, code);
    // The package "main" is written without any IDs, so the first open has to take them from the
    // translation files. The four values are filled in by one arg() call, which does not search
    // the inserted text for further placeholders. They are not escaped for XML, so they must stay
    // free of markup characters.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<lexonedit_project lx_version=\"5.7.0\" version=\"1.3\">\n"
               "\t<preset_collections/>\n"
               "\t<framework>%1</framework>\n"
               "\t<filename>project.lexon</filename>\n"
               "\t<source_root_dir>./</source_root_dir>\n"
               "\t<folder_node>\n\t\t<name></name>\n\t\t<children>\n"
               "\t\t\t<package_node>\n\t\t\t\t<name>main</name>\n\t\t\t\t<children/>\n\t\t\t</package_node>\n"
               "\t\t</children>\n\t</folder_node>\n"
               "\t<embedded_source_texts>false</embedded_source_texts>\n"
               "\t<isTemplateProject>false</isTemplateProject>\n"
               "\t<languages>\n%2\t</languages>\n"
               "\t<translation_packages>\n\t\t<translation_package>\n\t\t\t<name>main</name>\n"
               "\t\t\t<translation_urls>\n%3\t\t\t</translation_urls>\n"
               "\t\t</translation_package>\n\t</translation_packages>\n"
               "\t<primary_language>%4</primary_language>\n"
               "</lexonedit_project>\n")
        .arg(spec.framework, languages, urlElements, codes.first());
}

} // namespace

// Writes the translation files first and the project file last, and returns their paths. Bad input
// ends in an exception: a wrong number of languages before anything is drawn, an unknown framework
// before the first file is written.
BenchProject generateBenchProject(const QString& folder, const BenchProjectSpec& spec)
{
    if (spec.languages < 1 || spec.languages > kLanguageCount)
        throw std::runtime_error("languages must be between 1 and " + std::to_string(kLanguageCount));
    // The seed depends on the size alone: 20000 IDs in 20 languages give 2620020. The same size
    // thus yields the same content in each run and for each framework, while another number of
    // languages changes the IDs as well.
    QRandomGenerator random(quint32(spec.ids * 131 + spec.languages));
    const QList<Entry> entries = makeEntries(spec, random);
    BenchProject project;
    for (int l = 0; l < spec.languages; ++l)
        project.languages.append(QLatin1String(kLanguages[l]));
    QStringList urls;
    const QDir dir(folder);
    for (int l = 0; l < spec.languages; ++l) {
        const QString code = project.languages.at(l);
        if (spec.framework == QLatin1String("gettext")) {
            const QString url = QStringLiteral("locales/%1.po").arg(code);
            writeText(dir.filePath(url), poFile(entries, l, code));
            urls.append(url);
            project.translationFiles.append(dir.filePath(url));
        } else if (spec.framework == QLatin1String("i18next")) {
            // Here the URL names the folder of the language and the file lies inside it, so the
            // two lists get different paths: urls for the project file, translationFiles for the
            // file on disk. The laravel branch does the same.
            const QString url = QStringLiteral("locales/%1").arg(code);
            const QString file = dir.filePath(url + QStringLiteral("/translation.json"));
            writeText(file, i18nextFile(entries, l));
            urls.append(url);
            project.translationFiles.append(file);
        } else if (spec.framework == QLatin1String("generic-yaml")) {
            const QString url = QStringLiteral("locales/%1.yml").arg(code);
            writeText(dir.filePath(url), yamlFile(entries, l));
            urls.append(url);
            project.translationFiles.append(dir.filePath(url));
        } else if (spec.framework == QLatin1String("laravel")) {
            const QString url = QStringLiteral("lang/%1").arg(code);
            const QString file = dir.filePath(url + QStringLiteral("/messages.php"));
            writeText(file, phpFile(entries, l));
            urls.append(url);
            project.translationFiles.append(file);
        } else if (spec.framework == QLatin1String("prop-files")) {
            // Works on a copy of the code, as replace() changes the string it is called on. de-DE
            // gives messages_de_DE.properties.
            const QString url = QStringLiteral("locales/messages_%1.properties")
                                    .arg(QString(code).replace(QLatin1Char('-'), QLatin1Char('_')));
            writeText(dir.filePath(url), propertiesFile(entries, l));
            urls.append(url);
            project.translationFiles.append(dir.filePath(url));
        } else if (spec.framework == QLatin1String("xliff")) {
            const QString url = QStringLiteral("locales/messages.%1.xlf").arg(code);
            writeText(dir.filePath(url), xliffFile(entries, l, project.languages));
            urls.append(url);
            project.translationFiles.append(dir.filePath(url));
        } else {
            throw std::runtime_error("unknown framework " + spec.framework.toStdString());
        }
    }
    project.projectFile = dir.filePath(QStringLiteral("project.lexon"));
    // Written after the loop because it needs the URL of each language. They are relative to the
    // folder of the project file.
    writeText(project.projectFile, projectXml(spec, project.languages, urls));
    return project;
}

// Copies the project file and the listed translation files, not whatever else has come to lie in
// the folder. The copy refers to its own files, since the project file names them by relative
// paths.
BenchProject copyBenchProject(const BenchProject& project, const QString& folder)
{
    const QDir from = QFileInfo(project.projectFile).dir();
    const QDir to(folder);
    const auto copy = [&](const QString& file) {
        // Keeps the place of the file below the project folder: locales/de-DE.po ends up as
        // locales/de-DE.po in the new one.
        const QString target = to.filePath(from.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite an existing file, so the target has to be a folder
        // without a project in it. A second copy into the same place throws.
        if (!QFile::copy(file, target))
            throw std::runtime_error("cannot copy a generated file: " + file.toStdString());
        return target;
    };
    BenchProject copied;
    copied.languages = project.languages;
    copied.projectFile = copy(project.projectFile);
    for (const QString& file : project.translationFiles)
        copied.translationFiles.append(copy(file));
    return copied;
}
