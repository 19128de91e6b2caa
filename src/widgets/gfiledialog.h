#pragma once

#include <QFileDialog>
#include <QHash>
#include <QStringList>

#include <functional>

/// The acceptable files of a chooser: extensions with their leading dot (".po"), in the order
/// offered, and a description per extension.
struct GFileTypes
{
    QStringList extensions;
    QHash<QString, QString> descriptions;
};

/// The kit's file choosers. With a `DialogAnswerer` installed (tests) they ask it instead of
/// showing a platform dialog.
class GFileDialog
{
public:
    using ClosedHook = std::function<void(bool chosen)>;

    /// Qt's name-filter string: one "description (*.ext)" entry per extension, led by "All known
    /// types (...)" when asked and there is more than one extension, ended by "All files (*)"
    /// when asked; joined by ";;".
    static QString buildFilter(const GFileTypes& types, bool addAllFiles, bool addAllKnownTypes);

    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                   const GFileTypes& types, bool addAllFiles, bool addAllKnownTypes,
                                   QFileDialog::Options options = {});
    /// The save chooser proposes the first extension (without its dot) as the default suffix.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                   const GFileTypes& types, bool addAllFiles, bool addAllKnownTypes,
                                   QFileDialog::Options options = {});
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                                        const GFileTypes& types, bool addAllFiles, bool addAllKnownTypes,
                                        QFileDialog::Options options = {});
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                                        const QString& filter, QString* selectedFilter,
                                        QFileDialog::Options options = {});
    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory,
                                        QFileDialog::Options options = QFileDialog::ShowDirsOnly);

    /// Told after each open and save chooser (not the multi-file and directory choosers)
    /// whether a file was chosen.
    static void setClosedHook(ClosedHook hook);
};
