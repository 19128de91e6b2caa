#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QSize>

class QIcon;
class Ui_GListDialog;

/// A message with a list of items that cannot be selected and a row of buttons with ids;
/// running it returns the id of the button that closed it. The dialog grows with its items,
/// up to the size of the active window (640 × 480 when none is active).
class GListDialog : public QDialog
{
    Q_OBJECT
public:
    GListDialog(QWidget* parent, const QString& title, const QString& text);
    ~GListDialog() override;

    void addButton(const QString& text, int id);
    void addItem(const QString& text);
    void addItem(const QIcon& icon, const QString& text);

    /// Runs the dialog modally (or asks an installed `DialogAnswerer`); the id of the button.
    int run();

private slots:
    void buttonClicked(int id);

private:
    void adjustSizeToText(const QString& text);

    Ui_GListDialog* m_form;
    QButtonGroup m_buttonGroup;
    QSize m_contentSize;
};
