/*
 * Strips a tool button of border and background by style sheet, taking the hover colour from the
 * palette.
 */
#include "widgets/gimagebutton.h"

GImageButton::GImageButton(const QIcon& icon, QWidget* parent)
    : QToolButton(parent)
{
    setIcon(icon);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QToolButton { background-color: transparent; border: 0 }"
                                 "QToolButton:hover { background-color: palette(light) }"));
}

GImageButton::~GImageButton() = default;
