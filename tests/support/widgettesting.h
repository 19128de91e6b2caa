#pragma once

#include "widgets/gvalidationstate.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>

// Small helpers of the widget kit's tests.

/// Focuses the line edit and replaces its text by typing, as a user does: select all,
/// Backspace, then the keys of `text`.
inline void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

/// The messages of the states, in order.
inline QStringList messages(const GValidationStateList& states)
{
    QStringList list;
    for (const GValidationState& state : states)
        list << state.message();
    return list;
}
