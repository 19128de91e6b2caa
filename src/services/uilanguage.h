#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

class QCoreApplication;

/// The language of the user interface: chosen once at start from "--language=", the
/// "uiLanguage" setting or the system's preferred languages, with the Qt, framework and
/// application translators installed for it. Other parts ask it for the language code
/// (the "lang" of service addresses) and for the language variants of shipped files.
class UiLanguage
{
public:
    /// The process-wide holder, made on first use with the default locale of that moment.
    static UiLanguage* instance();

    /// A holder for the given locale (the process-wide one uses the default locale).
    explicit UiLanguage(const QLocale& locale = QLocale());

    UiLanguage(const UiLanguage&) = delete;
    UiLanguage& operator=(const UiLanguage&) = delete;

    /// Chooses the language and installs the Qt, framework and application translators, in
    /// this order, into the application (the later one is consulted first).
    void installTranslators(QCoreApplication* application);

    /// The chosen code; after loading, written with "_" for "-" (zh_CN, pt_BR).
    QString language() const { return m_language; }

    /// The path with "." and the language inserted before its last "." when such a file
    /// exists ("LicenseAgreement.de.html"), else the path unchanged.
    QString localizedFilePath(const QString& path) const;

    /// The offered languages whose application translation is in the resources, in the
    /// fixed order of the offer.
    static QStringList availableLanguages();
    /// The best offered language for this holder's locale; "en" when none fits.
    QString systemLanguage() const;
    /// The first available language that one of the preferred languages (in order) begins
    /// with; zh-Hans counts as zh-CN and zh-Hant as zh-TW. "en" when none fits.
    static QString bestLanguage(const QStringList& preferred, const QStringList& available);

    /// Switches the language at run time (empty: the system's) and reloads the translators.
    void setLanguage(const QString& code);

private:
    void chooseLanguage();
    void loadTranslators();
    void loadTranslator(QTranslator& translator, const QString& pattern);

    QLocale m_locale;
    QTranslator m_frameworkTranslator;
    QTranslator m_applicationTranslator;
    QTranslator m_qtTranslator;
    QCoreApplication* m_application = nullptr;
    QString m_language;
};
