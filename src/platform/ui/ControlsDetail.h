#pragma once

// Shared between the source files of the screen components and their
// templates in Controls.h only.

#include <functional>

class QAbstractItemModel;
class QAbstractItemView;
class QModelIndex;
class QObject;
class QWidget;

namespace controls_detail {

// Aligned children of the widget follow its size and its other changes.
void watchAlignment(QWidget* w);

// Runs `vorher` before the model's rows, columns or order change (not
// before a change of one cell), for as long as `besitzer` lives.
void beforeRowsChange(QAbstractItemModel* model, QObject* besitzer, const std::function<void()>& vorher);

// The view's marked cell, moved away from `previous` by a user action that
// stops with an error, goes back (PutBack.h).
void recordMarkedCell(QAbstractItemView* view, const QModelIndex& previous);
// Runs Qt's handling of an event in the view. Where a user action is refused
// on the way, the view marks and highlights again what it did before the
// event, whatever Qt did after the refusal. True when one was refused.
bool refusedInView(QAbstractItemView* view, const std::function<void()>& handling);
// How to mark the row and column of the view again (a row outside: none),
// without the view's handlers running.
std::function<void()> markedCellBack(QAbstractItemView* view, int row, int column);

} // namespace controls_detail
