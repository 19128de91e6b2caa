#include "widgets/gabstractfilepathedit.h"

#include <QMetaType>

GAbstractFilePathEdit::GAbstractFilePathEdit(QWidget* parent)
    : QWidget(parent)
{
    // Slots and properties are also reached by the type's name ("setValue(GFileName)").
    static const int registered = qRegisterMetaType<GFileName>("GFileName");
    Q_UNUSED(registered);
}

GAbstractFilePathEdit::~GAbstractFilePathEdit() = default;
