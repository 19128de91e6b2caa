#pragma once

#include <QDialog>
#include <QPixmap>

#include <memory>

namespace Ui {
class About;
}

/// The fixed-size About window: a picture fills it, a framed area shows the credits page
/// (":/about.html") and a label the program's version.
class About : public QDialog
{
    Q_OBJECT
public:
    explicit About(QWidget* parent);
    ~About() override;

    /// The background, at the window's device pixel ratio.
    const QPixmap& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    std::unique_ptr<Ui::About> m_ui;
};
