#pragma once

#include "widgets/gvalidationstate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QUrl>

// Small helpers of the widget kit's tests.

/// Drops the files on the widget as the desktop does (drag enter, then drop, at `at` or the
/// widget's centre); false when the widget refuses the drag.
inline bool dropFiles(QWidget* target, const QStringList& paths, QPoint at = QPoint(-1, -1))
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint position = at == QPoint(-1, -1) ? target->rect().center() : at;
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(position), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return true;
}

/// Focuses the line edit and replaces its text by typing, as a user does: select all,
/// Backspace, then the keys of `text`.
inline void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

/// Empties an editable combo box as a user does (select all, Backspace) and opens its list
/// with a click on its arrow; true when the box is empty and its list shows.
inline bool emptyAndOpenList(QComboBox* box)
{
    QLineEdit* edit = box->lineEdit();
    if (!edit)
        return false;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!box->currentText().isEmpty())
        return false;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    return QTest::qWaitFor([box] { return box->view()->isVisible(); });
}

/// The messages of the states, in order.
inline QStringList messages(const GValidationStateList& states)
{
    QStringList list;
    for (const GValidationState& state : states)
        list << state.message();
    return list;
}
