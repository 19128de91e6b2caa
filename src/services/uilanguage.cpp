/*
 * Settles on one language code for the process and keeps the three translators in step with it.
 * installTranslators records the application, then chooses a code, then loads; setLanguage skips
 * the choosing and goes straight from removal to loading. The file names of translations and of
 * localized documents are both built from m_language, which loading rewrites to its "_" form.
 */
#include "services/uilanguage.h"

#include "core/gsettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

namespace {

const char* const kOfferedLanguages[] = {"en", "zh-CN", "zh-TW", "de", "es", "fr",
                                         "it", "ja",    "ko",    "nl", "pl", "pt-BR"};

QString applicationTranslationPattern()
{
    return QStringLiteral(":/translations/%1.qm");
}

QString fileCode(QString code)
{
    return code.replace(QLatin1Char('-'), QLatin1Char('_'));
}

} // namespace

UiLanguage* UiLanguage::instance()
{
    // Never destroyed: translators stay installed until the process ends.
    static UiLanguage* holder = new UiLanguage();
    return holder;
}

UiLanguage::UiLanguage(const QLocale& locale)
    : m_locale(locale)
{
}

void UiLanguage::installTranslators(QCoreApplication* application)
{
    m_application = application;
    chooseLanguage();
    loadTranslators();
}

void UiLanguage::chooseLanguage()
{
    // The first matching argument wins and outranks the setting: "--language=pt-BR" gives "pt-BR",
    // the text after the 11 characters of the option.
    const QString option = QStringLiteral("--language=");
    const QStringList arguments = QCoreApplication::arguments();
    for (const QString& argument : arguments) {
        if (argument.startsWith(option)) {
            // Even an empty code decides: no translator is loaded then.
            m_language = argument.mid(option.size());
            return;
        }
    }
    // The setting is read only under a GUI application; otherwise, also when m_application is
    // null, the code is "en". So installTranslators must store the application before it calls
    // this.
    if (qobject_cast<QGuiApplication*>(m_application))
        m_language = GSettings().uiLanguage();
    else
        m_language = QStringLiteral("en");
    if (m_language.isEmpty())
        m_language = systemLanguage();
}

void UiLanguage::loadTranslators()
{
    loadTranslator(m_qtTranslator, QStringLiteral(":/fnb_translations/qt_%1.qm"));
    loadTranslator(m_frameworkTranslator, QStringLiteral(":/fnb_translations/%1.qm"));
    loadTranslator(m_applicationTranslator, applicationTranslationPattern());
}

void UiLanguage::loadTranslator(QTranslator& translator, const QString& pattern)
{
    // The offer uses "-" but the files use "_". The first of the three loads converts the code,
    // and repeating the conversion changes nothing.
    m_language = fileCode(m_language);
    if (m_language.isEmpty())
        return;
    if (translator.load(pattern.arg(m_language)))
        QCoreApplication::installTranslator(&translator);
}

void UiLanguage::setLanguage(const QString& code)
{
    // Removed before reloading, so that a language without some file does not leave the former
    // translator installed, and so that the order of installation is the same as at start.
    QCoreApplication::removeTranslator(&m_applicationTranslator);
    QCoreApplication::removeTranslator(&m_frameworkTranslator);
    QCoreApplication::removeTranslator(&m_qtTranslator);
    m_language = code.isEmpty() ? systemLanguage() : code;
    loadTranslators();
}

QString UiLanguage::localizedFilePath(const QString& path) const
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return path;
    QString variant = path;
    variant.insert(dot, QLatin1Char('.') + m_language);
    return QFile::exists(variant) ? variant : path;
}

QStringList UiLanguage::availableLanguages()
{
    QStringList available;
    for (const char* code : kOfferedLanguages) {
        const QString language = QString::fromLatin1(code);
        if (QFile::exists(applicationTranslationPattern().arg(fileCode(language))))
            available.append(language);
    }
    return available;
}

QString UiLanguage::systemLanguage() const
{
    return bestLanguage(m_locale.uiLanguages(), availableLanguages());
}

QString UiLanguage::bestLanguage(const QStringList& preferred, const QStringList& available)
{
    // The outer loop runs over the preferences, so the user's order outranks the order of the
    // offer. "de-AT" begins with "de" and gives "de"; "pt-PT" does not begin with "pt-BR", so the
    // next preference is tried. Each entry is a copy because the Chinese script names are
    // rewritten first: "zh-Hans-CN" becomes "zh-CN".
    for (QString language : preferred) {
        if (language.startsWith(QLatin1String("zh-Hans")))
            language = QStringLiteral("zh-CN");
        else if (language.startsWith(QLatin1String("zh-Hant")))
            language = QStringLiteral("zh-TW");
        for (const QString& offered : available) {
            if (language.startsWith(offered))
                return offered;
        }
    }
    return QStringLiteral("en");
}
