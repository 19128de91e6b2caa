/*
 * Keeps an action's label and defers exec() through a zero timer, which is dropped if the button
 * dies first.
 */
#include "widgets/gvalidatebutton.h"

#include <QTimer>

GValidateButton::GValidateButton(const QString& text)
    : m_text(text)
{
}

GValidateButton::~GValidateButton() = default;

void GValidateButton::triggerExecution()
{
    QTimer::singleShot(0, this, &GValidateButton::exec);
}
