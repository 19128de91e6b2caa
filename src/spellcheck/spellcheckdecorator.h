#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextEdit>

class QMenu;

namespace Sonnet {

/// Adds the checker's suggestions to a text edit's context menu: over a misspelled word
/// the menu begins with them, and choosing one replaces the word. Owned by the edit.
class SpellCheckDecorator : public QObject
{
    Q_OBJECT

public:
    SpellCheckDecorator(QTextEdit* edit, const QString& code);
    ~SpellCheckDecorator() override;

    /// The context menu for a position of the edit's viewport (the caller owns it).
    QMenu* createContextMenu(const QPoint& viewportPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTextEdit> m_edit;
    QString m_code;
};

} // namespace Sonnet
