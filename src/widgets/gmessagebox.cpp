/*
 * Wraps a heap-allocated QMessageBox and gives it an icon and buttons by kind. The static
 * functions go through `show`, which builds a box, sets its texts and returns the result of
 * `exec`. `exec` either runs the box or lets the installed answerer act on it, and treats a
 * missing click as Escape. Since the parent window can delete the box at any time, methods test
 * `m_box` before using it.
 */
#include "widgets/gmessagebox.h"

#include "widgets/dialoganswerer.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// What Escape presses in a box: its escape button, its only button, or its first button
// of the reject or no role.
QAbstractButton* escapeButton(QMessageBox& box)
{
    if (QAbstractButton* button = box.escapeButton())
        return button;
    const QList<QAbstractButton*> buttons = box.buttons();
    if (buttons.size() == 1)
        return buttons.first();
    // The reject role wins over the no role whatever the button order. A Yes/No box has no reject
    // button, so the second pass finds No.
    for (QMessageBox::ButtonRole role : {QMessageBox::RejectRole, QMessageBox::NoRole}) {
        for (QAbstractButton* button : buttons) {
            if (box.buttonRole(button) == role)
                return button;
        }
    }
    // With no such button nothing is clicked, and `exec` returns NoButton.
    return nullptr;
}

} // namespace

GMessageBox::GMessageBox(Kind kind)
    // On the heap, guarded: the active window owns the box and may go before the wrapper.
    : m_box(new QMessageBox(QApplication::activeWindow()))
{
    QString icon;
    switch (kind) {
    case Critical:
        icon = IconPaths::MessageBoxCritical;
        break;
    case Warning:
        icon = IconPaths::MessageBoxWarning;
        break;
    case Information:
        icon = IconPaths::MessageBoxInfo;
        break;
    case Question:
        icon = IconPaths::MessageBoxQuestion;
        break;
    case Plain:
        // Leaves before the icon and the buttons are set, so the caller adds its own.
        return;
    }
    m_box->setIconPixmap(GSvgPixmap(icon));
    if (kind == Question)
        setButtons(QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    else
        setButtons(QMessageBox::Ok, QMessageBox::Ok);
}

GMessageBox::~GMessageBox()
{
    // Null when the parent window has already deleted the box, and deleting null does nothing.
    delete m_box.data();
}

void GMessageBox::setTexts(const QString& text, const QString& informativeText)
{
    if (!m_box)
        return;
    m_box->setText(text);
    // The line break keeps this text from being empty, so the box creates its informative label
    // even when the caller gives none.
    m_box->setInformativeText(informativeText + QLatin1Char('\n'));
}

void GMessageBox::setTextsSelectable()
{
    if (!m_box)
        return;
    const Qt::TextInteractionFlags selectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    // Plain text also shows markup literally, so "<b>" is displayed and copied as typed.
    m_box->setTextFormat(Qt::PlainText);
    m_box->setTextInteractionFlags(selectable);
    // The box makes its informative label itself and lets it take links only.
    if (auto* informative = m_box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
        informative->setTextInteractionFlags(selectable);
    }
}

void GMessageBox::setButtons(QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    if (!m_box)
        return;
    m_box->setStandardButtons(buttons);
    // Must follow the line above: the box looks the default up among the buttons it already has.
    m_box->setDefaultButton(defaultButton);
}

QPushButton* GMessageBox::addButton(const QString& text, QMessageBox::ButtonRole role)
{
    // The box owns the new button, so the pointer is valid only as long as the box is.
    return m_box ? m_box->addButton(text, role) : nullptr;
}

int GMessageBox::exec()
{
    if (!m_box)
        return QMessageBox::NoButton;
    DialogAnswerer* answerer = DialogAnswerer::current();
    if (!answerer)
        return m_box->exec();
    answerer->answerMessageBox(*m_box);
    // An answerer that clicks nothing gets the outcome of Escape, so a question ends as No.
    if (!m_box->clickedButton()) {
        if (QAbstractButton* button = escapeButton(*m_box))
            button->click();
    }
    // The box ends with the code its exec would have returned for the clicked button.
    return m_box->clickedButton() ? m_box->result() : int(QMessageBox::NoButton);
}

QMessageBox::ButtonRole GMessageBox::clickedButtonRole() const
{
    // Covers a box that has not run, one closed without a click and one already deleted.
    if (!m_box || !m_box->clickedButton())
        return QMessageBox::InvalidRole;
    return m_box->buttonRole(m_box->clickedButton());
}

int GMessageBox::critical(const QString& text, const QString& informativeText)
{
    return show(Critical, text, informativeText);
}

int GMessageBox::warning(const QString& text, const QString& informativeText)
{
    return show(Warning, text, informativeText);
}

int GMessageBox::information(const QString& text, const QString& informativeText)
{
    return show(Information, text, informativeText);
}

int GMessageBox::question(const QString& text, const QString& informativeText)
{
    return show(Question, text, informativeText);
}

int GMessageBox::show(Kind kind, const QString& text, const QString& informativeText)
{
    // The box lives only for this call, so callers get the code and not the role of a custom
    // button.
    GMessageBox box(kind);
    box.setTexts(text, informativeText);
    return box.exec();
}
