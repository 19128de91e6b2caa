#pragma once

#include <QAbstractButton>

/// A button that is nothing but its text; optionally drawn as a link.
class GTextButton : public QAbstractButton
{
public:
    explicit GTextButton(QWidget* parent = nullptr);
    GTextButton(const QString& text, QWidget* parent = nullptr);
    ~GTextButton() override;

    void setAlignment(int alignment);
    void setTextAndUpdate(const QString& text);
    /// Link colour, darker (lighter in the dark scheme) and underlined under the mouse,
    /// underlined with the focus. There is no way back.
    void setLinkStyle();
    /// Added once to the width and once to the height of the size hint (2 at first).
    void setPadding(int padding);
    /// The left edge of the text, also added to the width of the size hint; no repaint.
    void setIndent(int indent);

    int alignment() const { return m_alignment; }
    bool isLinkStyle() const { return m_linkStyle; }
    int padding() const { return m_padding; }
    int indent() const { return m_indent; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// The pen and font the next paint uses (hover and focus as they are now).
    QColor textColor() const;
    QFont textFont() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_alignment = Qt::AlignCenter;
    bool m_linkStyle = false;
    int m_padding = 2;
    int m_indent = 0;
};
