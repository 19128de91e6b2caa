/*
 * Builds a dialog from a form, to which the caller adds buttons and items before calling `run`.
 * Each item enlarges `m_contentSize`, from which the dialog's size is computed anew. A click
 * travels from the button group to `buttonClicked`, and the button's id becomes the dialog's
 * result.
 */
#include "widgets/glistdialog.h"

#include "ui_glistdialog.h"

#include "widgets/dialoganswerer.h"

#include <QApplication>
#include <QPushButton>

GListDialog::GListDialog(QWidget* parent, const QString& title, const QString& text)
    : QDialog(parent)
    , m_form(new Ui_GListDialog)
    , m_contentSize(-1, -1)
{
    m_form->setupUi(this);
    setWindowTitle(title);
    m_form->mLabel->setText(text);
    m_form->mList->setSelectionMode(QAbstractItemView::NoSelection);
    connect(&m_buttonGroup, &QButtonGroup::idClicked, this, &GListDialog::buttonClicked);
}

GListDialog::~GListDialog()
{
    // Frees only the struct of pointers; the widgets in it are children of the dialog.
    delete m_form;
}

void GListDialog::addButton(const QString& text, int id)
{
    auto* button = new QPushButton(text, this);
    // An id of -1 makes the group choose a negative id itself, so pass another one to recognise
    // the button in the result.
    m_buttonGroup.addButton(button, id);
    m_form->mButtonLayout->addWidget(button);
}

void GListDialog::addItem(const QString& text)
{
    m_form->mList->addItem(text);
    adjustSizeToText(text);
}

void GListDialog::addItem(const QIcon& icon, const QString& text)
{
    m_form->mList->addItem(new QListWidgetItem(icon, text));
    adjustSizeToText(text);
}

int GListDialog::run()
{
    return DialogAnswerer::runModal(*this);
}

void GListDialog::buttonClicked(int id)
{
    done(id);
}

void GListDialog::adjustSizeToText(const QString& text)
{
    const QFontMetrics metrics(m_form->mList->font());
    m_contentSize.setWidth(qMax(m_contentSize.width(), metrics.horizontalAdvance(text) + 40));
    // Height adds up while width keeps the maximum. With a font height of 16, three items give -1
    // + 3 * 19 = 56, and the dialog asks for 56 + 150 = 206.
    m_contentSize.setHeight(m_contentSize.height() + metrics.height() + 3);
    QSize wanted(m_contentSize.width() + 60, m_contentSize.height() + 150);
    const QSize limit = QApplication::activeWindow() ? QApplication::activeWindow()->size() : QSize(640, 480);
    // Width and height are limited separately, so a long list does not narrow the dialog.
    resize(wanted.boundedTo(limit));
}
