#pragma once

#include "widgets/copypasteinterface.h"
#include "xref/xreference.h"

#include <QDateTime>
#include <QPlainTextEdit>

/// The read-only view of the source file of one reference: the whole file in a fixed-pitch
/// font, the lines of the match marked across the full width, the ID in bold, underlined,
/// selected and scrolled into view. The last file read is kept until its path or its
/// modification time changes.
class SourceCodeWidget : public QPlainTextEdit, public CopyPasteInterface
{
    Q_OBJECT
public:
    explicit SourceCodeWidget(QWidget* parent = nullptr);
    ~SourceCodeWidget() override;

    /// Does nothing: the view is read-only.
    void cut() override;
    /// Copies the selected text.
    void copy() override;
    /// Does nothing: the view is read-only.
    void paste() override;

public slots:
    /// Shows the reference's file at the reference; a reference without a path changes nothing.
    void showFile(const Xreference& reference);

protected:
    void changeEvent(QEvent* event) override;

private:
    void markReferenceLines(const Xreference& reference);
    void selectReference(const Xreference& reference);
    void scrollToSelection();
    void showHtml(const QString& html);
    /// The marked lines follow a switch between light and dark appearance.
    void updateHighlightColor();

    QString m_loadedFilePath;
    QString m_loadedText;
    QDateTime m_loadedModified;
};
