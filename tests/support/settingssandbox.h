#pragma once

#include "core/gsettingsbase.h"

#include <QString>
#include <QTemporaryDir>

// Settings of a test's own: while the sandbox lives, the store objects made afterwards read
// and write an INI file in a temporary folder of its own; afterwards the native store again.
// Check `isValid` before relying on it.
class SettingsSandbox
{
public:
    SettingsSandbox()
    {
        if (m_dir.isValid())
            GSettingsBase::setSettingsFile(m_dir.filePath(QStringLiteral("settings.ini")));
    }

    ~SettingsSandbox() { GSettingsBase::setSettingsFile(QString()); }

    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};
