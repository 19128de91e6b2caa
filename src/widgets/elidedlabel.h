#pragma once

#include <QLabel>

/// Breaks `text` into lines at single spaces so that the words of a line (spaces not
/// counted) add up to at most `maximum` characters; a longer word keeps a line to itself.
QString wrapText(const QString& text, int maximum);

/// A one-line label that never asks for more room than it gets: a text that does not fit is
/// drawn shortened with an ellipsis at the chosen side and offered whole as a tool tip.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    ElidedLabel(const QString& text, QWidget* parent = nullptr, Qt::TextElideMode mode = Qt::ElideLeft);
    ~ElidedLabel() override;

    /// A non-empty tool tip stays; an empty one hands the tool tip back to the label.
    void setToolTip(const QString& toolTip);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize textSize(int maximumWidth) const;

    QString m_lastText;
    int m_elideMode;
    bool m_explicitToolTip = false;
};
