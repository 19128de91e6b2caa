/*
 * Keeps a line edit's problem icon in step with its validation states. Text changes and validity
 * changes both end in toggleIcon(), which passes on the current states, then sets the right margin
 * and the icon's place. Resizing repeats only the last two steps, since the states have not
 * changed.
 */
#include "widgets/gvalidatinglineedit.h"

#include "widgets/gglobalignorelist.h"
#include "widgets/gpopupicon.h"

GValidatingLineEdit::GValidatingLineEdit(QWidget* parent)
    : GBaseValidatingLineEdit(parent)
    , m_popupIcon(new GPopupIcon(this))
{
    connect(m_popupIcon, &GPopupIcon::revalidate, this, &GBaseValidatingLineEdit::reValidate);
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this,
            &GBaseValidatingLineEdit::reValidate);
    updateTextMargins();
    positionIcon();
    // The overload without arguments is enough, as toggleIcon() reads the states itself.
    connect(this, qOverload<>(&GBaseValidatingLineEdit::validChanged), this, &GValidatingLineEdit::toggleIcon);
}

GValidatingLineEdit::~GValidatingLineEdit() = default;

void GValidatingLineEdit::slotChanged(const QString& text)
{
    // The base handles the new text first, so that toggleIcon() reads the states it leaves behind.
    GBaseValidatingLineEdit::slotChanged(text);
    toggleIcon();
}

void GValidatingLineEdit::toggleIcon()
{
    m_popupIcon->setValidationList(validationStates());
    updateTextMargins();
    positionIcon();
}

void GValidatingLineEdit::resizeEvent(QResizeEvent* event)
{
    GBaseValidatingLineEdit::resizeEvent(event);
    updateTextMargins();
    positionIcon();
}

void GValidatingLineEdit::updateTextMargins()
{
    QMargins margins = textMargins();
    margins.setRight(showsProblem() ? 30 : 0);
    setTextMargins(margins);
}

void GValidatingLineEdit::positionIcon()
{
    const int w = m_popupIcon->width();
    const int h = m_popupIcon->height();
    // Ends 10 pixels before the right edge, centred vertically: a 200 × 24 field and a 16 × 16
    // icon give x 174, y 4.
    m_popupIcon->setGeometry(width() - w - 10, height() / 2 - h / 2, w, h);
}
