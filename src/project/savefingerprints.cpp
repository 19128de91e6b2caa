#include "project/savefingerprints.h"

#include "core/error.h"
#include "core/freedmemory.h"
#include "core/keptfiles.h"
#include "core/parallelruns.h"
#include "loaders/frameworkregistry.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/conceptparameters.h"
#include "model/editorconfiguration.h"
#include "model/iframeworkinfo.h"
#include "model/language.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationfilestates.h"
#include "model/treenodelist.h"
#include "properties/io/propertyserializer.h"
#include "properties/io/propertytextwritevisitor.h"
#include "properties/propertybool.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

void addStruct(SaveInputs& inputs, PropertyStruct* settings)
{
    if (!settings) {
        inputs.addText(QString());
        return;
    }
    try {
        PropertySerializer serializer;
        PropertyTextWriteVisitor writer(QStringLiteral("/"), &serializer, PropertyTextWriteVisitor::WriteDefaults);
        const QByteArray text = writer.writeDocument(settings, QStringLiteral("settings"), 0, QString());
        inputs.addBytes(&text);
    } catch (const Error&) {
        // Settings that cannot be told apart count as changed: the files are written.
        inputs.addNumber(qint64(QRandomGenerator::global()->generate64()));
    }
}

/// What a framework's writer reads of the project beside the IDs below a file's unit and the
/// texts of the file's own language. A setting no writer of the project reads reaches none of
/// its files: written again, a file would change by the writer's own layout alone.
struct WriterInputs
{
    /// The framework's options (file format, nesting, encoding, whatever a script declares):
    /// the script loader hands them all to its script.
    bool options = true;
    /// "translation_order", and under "primary_language" the order of the source language's
    /// translations, by which the other files are ordered.
    bool order = true;
    /// Whether the file is the source language's: RESX writes comments only there, ARB its metadata.
    bool sourceFile = true;
    /// The source language and its texts, written into every file (XLIFF's source elements).
    bool sourceTexts = true;
    /// Whether a write drops what a file holds for an ID without a text where the file leaves
    /// such IDs out (which the source language decides too). A PO file keeps every entry it
    /// has: there the setting and the source language decide only whether empty ones are added.
    bool dropsEmpty = true;
    /// Whether a project without a source language keeps the IDs without a text in every file.
    /// A script's writer leaves out the empty entries a file does not hold from every file
    /// alike, with a source language or without.
    bool emptyBySource = true;
    /// The rest of the editor settings and the list of languages: the writer of a framework
    /// the program does not know may read anything.
    bool everything = true;
};

WriterInputs writerInputs(const Project& project)
{
    WriterInputs reads;
    const FrameworkEntry* entry = findFrameworkEntry(project.frameworkProperty()->value());
    if (!entry)
        return reads;
    reads.everything = false;
    switch (entry->loader) {
    case LoaderKind::Po:
        // Entries keep their place and text in the file: the order decides only where new
        // entries go, and the source language only whether empty ones are added.
        reads.options = false;
        reads.sourceFile = false;
        reads.sourceTexts = false;
        reads.dropsEmpty = false;
        break;
    case LoaderKind::Xliff:
        reads.options = false;
        reads.order = false;
        reads.sourceFile = false;
        break;
    case LoaderKind::Resx:
        reads.options = false;
        reads.sourceTexts = false;
        break;
    case LoaderKind::Script: {
        reads.sourceTexts = false;
        // The script loader hands a file's comments and parameters over only for the source
        // language's ARB file.
        const IFrameworkInfo* info = project.frameworkInfo();
        reads.sourceFile = info && info->name() == QLatin1String("arb");
        reads.emptyBySource = false;
        break;
    }
    }
    return reads;
}

/// How the source language's translations reach the digest of every file.
enum class SourceInput {
    None,
    /// Their places in the source file (the order of the other files).
    Order,
    /// All of them: texts, flags and places.
    Whole,
};

/// The settings of a save, as far as the writer reads them: what all files are written with,
/// and what each file is written with by its language.
class SettingsInputs
{
public:
    explicit SettingsInputs(const Project& project)
        : m_reads(writerInputs(project))
        , m_primary(project.primaryLanguageProperty()->value())
    {
        const EditorConfiguration* editor = project.editorConfiguration();
        m_saveEmpty = editor->saveEmptyTranslationsProperty()->value();
        const int order = editor->translationOrder();
        if (m_reads.sourceTexts)
            m_source = SourceInput::Whole;
        else if (m_reads.order && order == EditorConfiguration::PrimaryLanguage)
            m_source = SourceInput::Order;
        const IFrameworkInfo* info = project.frameworkInfo();
        m_pluralSuffixes = info && !info->pluralSuffixes().isEmpty();

        SaveInputs inputs;
        inputs.addText(project.frameworkProperty()->value());
        if (m_reads.everything) {
            inputs.addText(m_primary);
            inputs.addFlag(project.hasEmbeddedSourceTexts());
            addStruct(inputs, project.configuration());
            addStruct(inputs, project.editorConfiguration());
            const PropertyListT<Language>* languages = project.languages();
            inputs.addNumber(languages->count());
            for (int i = 0; i < languages->count(); ++i)
                addStruct(inputs, languages->at(i));
        } else {
            if (m_reads.sourceTexts) {
                inputs.addText(m_primary);
                inputs.addFlag(project.hasEmbeddedSourceTexts());
            }
            if (m_reads.options)
                addStruct(inputs, project.configuration());
            // An editor setting not named here may be one a writer reads: it reaches every file.
            static const QStringList known{
                QStringLiteral("save_empty_translations"),
                QStringLiteral("translation_order"),
                QStringLiteral("copy_templates"),
                QStringLiteral("custom_languages"),
                QStringLiteral("id_extractor_ignores"),
                QStringLiteral("machine_translation_formality"),
                QStringLiteral("machine_translation_context"),
            };
            const QStringList members = project.editorConfiguration()->memberNames();
            if (std::any_of(members.cbegin(), members.cend(),
                            [](const QString& name) { return !known.contains(name); }))
                addStruct(inputs, project.editorConfiguration());
            if (m_reads.order) {
                inputs.addNumber(order);
                // Files other than the source language's are ordered as it is.
                if (order == EditorConfiguration::PrimaryLanguage)
                    inputs.addText(m_primary);
            }
        }
        m_digest = inputs.result();
    }

    SourceInput source() const { return m_source; }
    const QString& primary() const { return m_primary; }

    /// What all files are written with, then what the file of the language is written with.
    void addFor(SaveInputs& file, const QString& language) const
    {
        file.addBytes(&m_digest);
        const bool noSource = m_primary.isEmpty();
        if (!m_reads.dropsEmpty) {
            file.addFlag(m_saveEmpty);
            // An ID the file lacks is added without a text where empty translations are saved,
            // where the project has no source language, and to the source language's file.
            file.addFlag(m_saveEmpty || noSource || language == m_primary);
            return;
        }
        // Whether a file keeps the IDs without a text, the source language's file alike: where
        // empty translations are no longer saved, the empty entries a save wrote leave every
        // file (one the file held when read stays in all of them).
        file.addFlag(m_saveEmpty || (noSource && m_reads.emptyBySource));
        // IDs with a plural suffix are left out of the source language's file too.
        if (m_pluralSuffixes)
            file.addFlag(m_saveEmpty || noSource);
        if (m_reads.sourceFile)
            file.addFlag(!noSource && language == m_primary);
    }

private:
    WriterInputs m_reads;
    QString m_primary;
    bool m_saveEmpty = true;
    bool m_pluralSuffixes = false;
    SourceInput m_source = SourceInput::None;
    QByteArray m_digest;
};

void addTranslation(SaveInputs& inputs, qint64 ordinal, const Translation* translation)
{
    if (const CompactText* kept = translation->keptText()) {
        inputs.addTranslationParts(ordinal, translation->pluralFormRef(), *kept, translation->isApproved(),
                                   translation->isSourceChanged(), translation->sortId());
        return;
    }
    inputs.addNumber(ordinal);
    inputs.addText(translation->pluralFormRef());
    inputs.addText(translation->text());
    inputs.addFlag(translation->isApproved());
    inputs.addFlag(translation->isSourceChanged());
    inputs.addNumber(translation->sortId());
}

/// Translations per run of the walk, which goes on several threads: the GUI thread waits
/// for it before the save's files are worked out. A run's IDs are as many as carry about
/// that many translations, so that a project of many languages (a folder of catalogues, a
/// few thousand IDs in dozens of languages) still has a run for every thread.
constexpr qsizetype translationsPerRun = 16384;
constexpr qsizetype maxIdsPerRun = 2048;

qsizetype idsPerRun(const Project& project)
{
    const qsizetype languages = std::max<qsizetype>(1, project.languages()->count());
    return std::clamp<qsizetype>(translationsPerRun / languages, 64, maxIdsPerRun);
}

/// The digests of one run of IDs: of the IDs themselves (with the source texts), and of
/// the texts of each file's language, in the order of fileLanguages.
struct RunDigests
{
    QByteArray ids;
    QList<QByteArray> texts;
};

RunDigests digestRun(const QList<ConceptNode*>& nodes, qsizetype first, qsizetype end, const QString& primary,
                     SourceInput source, const QStringList& fileLanguages)
{
    SaveInputs ids;
    std::vector<std::unique_ptr<SaveInputs>> texts;
    for (qsizetype i = 0; i < fileLanguages.size(); ++i)
        texts.push_back(std::make_unique<SaveInputs>());
    const auto textsOf = [&fileLanguages, &texts](const QString& language, qsizetype& next) -> SaveInputs* {
        // An ID's translations come sorted by language: the file after the last one found
        // is the likely one. Whatever the order, a search finds the others.
        if (next < fileLanguages.size() && fileLanguages.at(next) == language)
            return texts[size_t(next++)].get();
        const auto it = std::lower_bound(fileLanguages.cbegin(), fileLanguages.cend(), language);
        if (it == fileLanguages.cend() || *it != language)
            return nullptr;
        next = (it - fileLanguages.cbegin()) + 1;
        return texts[size_t(next - 1)].get();
    };
    // An ID, its translations and their texts stand apart in memory, and apart from the next
    // ID's: the walk asks for them a few IDs ahead, one step of the way at a time (the ID, then
    // its translations, then their texts), so that they arrive while the IDs before are hashed.
    const auto askAhead = [&nodes, end](qsizetype ordinal) {
        if (ordinal + 6 < end) {
            const ConceptNode* node = nodes.at(ordinal + 6);
            __builtin_prefetch(node);
            __builtin_prefetch(node->translations());
        }
        if (ordinal + 4 < end) {
            const PropertyListT<Translation>* translations = nodes.at(ordinal + 4)->translations();
            for (int i = 0; i < translations->count(); ++i)
                __builtin_prefetch(translations->PropertyList::at(i));
        }
        if (ordinal + 2 < end) {
            const PropertyListT<Translation>* translations = nodes.at(ordinal + 2)->translations();
            for (int i = 0; i < translations->count(); ++i) {
                const auto* translation = static_cast<const Translation*>(translations->PropertyList::at(i));
                if (const CompactText* kept = translation->keptText())
                    __builtin_prefetch(kept->keptBytes().data());
            }
        }
    };
    for (qsizetype ordinal = first; ordinal < end; ++ordinal) {
        askAhead(ordinal);
        const ConceptNode* node = nodes.at(ordinal);
        // By reference: the strings are shared with the threads of other runs.
        const QStringList& path = node->treePathProperty()->valueRef();
        ids.addNumber(path.size());
        for (const QString& segment : path)
            ids.addText(segment);
        ids.addText(node->descriptionProperty()->valueRef());
        ids.addText(node->commentProperty()->valueRef());
        const QStringList& parameters = node->parametersProperty()->valueRef();
        ids.addNumber(parameters.size());
        for (const QString& parameter : parameters)
            ids.addText(parameter);
        const PropertyListT<Translation>* translations = node->translations();
        qsizetype next = 0;
        for (int i = 0; i < translations->count(); ++i) {
            const auto* translation = static_cast<const Translation*>(translations->PropertyList::at(i));
            const QString& language = translation->languageRef();
            if (source != SourceInput::None && !primary.isEmpty() && language == primary) {
                if (source == SourceInput::Whole) {
                    addTranslation(ids, ordinal, translation);
                } else {
                    ids.addNumber(ordinal);
                    ids.addNumber(translation->sortId());
                }
            }
            if (SaveInputs* inputs = textsOf(language, next))
                addTranslation(*inputs, ordinal, translation);
        }
    }
    RunDigests digests;
    digests.ids = ids.result();
    for (const std::unique_ptr<SaveInputs>& inputs : texts)
        digests.texts.append(inputs->result());
    return digests;
}

} // namespace

QList<TreeNode*> translationSaveUnits(const Project& project)
{
    const IFrameworkInfo* info = project.frameworkInfo();
    const bool perChild = info && info->fileMode() == FileMode::LanguageDir;
    QList<TreeNode*> units;
    for (PackageNode* package : project.packageNodes()) {
        if (!package)
            continue;
        if (!perChild) {
            units.append(package);
            continue;
        }
        const TreeNodeList* children = package->children();
        for (int i = 0; i < children->count(); ++i) {
            if (TreeNode* child = children->at(i))
                units.append(child);
        }
    }
    return units;
}

QHash<QString, QByteArray> saveFingerprints(const Project& project, const QList<TreeNode*>& units,
                                            const QStringList& languages)
{
    // The walk runs on every core. Memory given back meanwhile (a load's records as they are
    // freed, the pages of an open) would interrupt each of them for every block given back,
    // and their page faults would wait behind it: a walk beside such a release takes up to
    // twice the time. Whatever is pending has mostly ended by the time a walk is asked for.
    waitForBackgroundRelease();
    QHash<QString, QByteArray> result;
    if (languages.isEmpty())
        return result;
    const SettingsInputs settings(project);
    const SourceInput source = settings.source();
    const QString& primary = settings.primary();
    const qsizetype runSize = idsPerRun(project);
    for (TreeNode* unit : units) {
        // Only the languages whose file the unit has.
        std::map<QString, QString> files;
        for (const QString& language : languages) {
            const QString path = project.translationFilePath(language, unit);
            if (!path.isEmpty())
                files.emplace(language, path);
        }
        if (files.empty())
            continue;
        // In the order of the languages, as each ID's translations are kept.
        QStringList fileLanguages;
        for (const auto& [language, path] : files)
            fileLanguages.append(language);
        const QList<ConceptNode*> nodes = collectConceptNodesInParallel(unit);
        QList<RunDigests> runs((nodes.size() + runSize - 1) / runSize);
        forEachRunInParallel(runs.size(), [&](qsizetype run) {
            runs[run] = digestRun(nodes, run * runSize, std::min(nodes.size(), (run + 1) * runSize), primary, source,
                                  fileLanguages);
        });
        // The runs' digests joined in the tree's order.
        SaveInputs ids;
        ids.addNumber(nodes.size());
        for (const RunDigests& run : std::as_const(runs))
            ids.addBytes(&run.ids);
        const QByteArray idsDigest = ids.result();
        qsizetype index = 0;
        for (const auto& [language, path] : files) {
            SaveInputs texts;
            for (const RunDigests& run : std::as_const(runs))
                texts.addBytes(&run.texts.at(index));
            ++index;
            const QByteArray textsDigest = texts.result();
            SaveInputs file;
            settings.addFor(file, language);
            file.addText(path);
            file.addText(language);
            file.addBytes(&idsDigest);
            file.addBytes(&textsDigest);
            result.insert(TranslationFileStates::key(path), file.result());
        }
    }
    return result;
}

QHash<QString, QByteArray> saveFingerprints(const Project& project)
{
    return saveFingerprints(project, translationSaveUnits(project), project.languageCodes(LanguageSet::WithFiles));
}
