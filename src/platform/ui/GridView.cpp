/*
 * Implements a text grid as a flat table model with a view, a cell delegate and a header that pass
 * drawing to optional handlers. Texts live in one list, row after row, so a change of the column
 * count has to lay the list out again. Before a change the model calls beforeChange, through which
 * the view records rows and marked cell, once per user action, for putting back after an error.
 * Putting back goes through setInhalt(), which does not call that hook.
 */
#include "platform/ui/GridView.h"

#include "platform/ui/Controls.h"

#include "platform/ui/ControlsDetail.h"
#include "platform/ui/PutBack.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

namespace grid_view_detail {

// The background of a row (selected, alternating) and then the view's own
// drawing of the cell.
class GridZellen : public QStyledItemDelegate {
public:
    explicit GridZellen(TGridView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_view->onDrawColumnCell) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const bool gewaehlt = option.state & QStyle::State_Selected;
        // The selection stays visible while the list has no focus.
        const QPalette& pal = option.palette;
        QColor grund = gewaehlt ? pal.color(QPalette::Active, QPalette::Highlight)
                                : (index.row() % 2 ? pal.color(QPalette::AlternateBase) : pal.color(QPalette::Base));
        if (gewaehlt)
            grund = grund.lighter(170);
        p->fillRect(option.rect, grund);
        // The painter is shared with the cells drawn after this one, so the handler's pen, font or
        // clipping must not outlast the call.
        p->save();
        p->setFont(option.font);
        m_view->onDrawColumnCell(p, option.rect, index.column(), index.row(), gewaehlt);
        p->restore();
    }

private:
    TGridView* m_view;
};

// Header that hands a section to onDrawColumnHeader when it is set; the handler then draws the
// whole section, as the default drawing is skipped.
class GridKopf : public QHeaderView {
public:
    GridKopf(TGridView* view) : QHeaderView(Qt::Horizontal, view), m_view(view) {}

protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override
    {
        if (!m_view->onDrawColumnHeader) {
            QHeaderView::paintSection(p, rect, section);
            return;
        }
        p->save();
        m_view->onDrawColumnHeader(p, rect, section);
        p->restore();
    }

private:
    TGridView* m_view;
};

} // namespace grid_view_detail

// ---------------------------------------------------------------- model

TGridModel::TGridModel(int columns, QObject* parent) : QAbstractTableModel(parent), m_columns(columns)
{
    m_headers.resize(columns);
}

int TGridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows: Qt asks with a valid parent for the children of a cell, and the
    // answer must be 0.
    return parent.isValid() ? 0 : m_rows;
}

int TGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return cell(index.column(), index.row());
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    return m_headers.value(section);
}

QString TGridModel::cell(int col, int row) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_columns)
        return QString();
    // Row by row: with 7 columns, column 2 of row 3 is at 3 * 7 + 2 = 23. The product is formed in
    // qsizetype so that it does not overflow int.
    return m_cells.at(static_cast<qsizetype>(row) * m_columns + col);
}

void TGridModel::setCell(int col, int row, const QString& text)
{
    // Recorded before the growth below, which calls the hook again; the view ignores the repeats
    // within one action.
    vorAenderung();
    if (row < 0 || col < 0)
        return;
    // Growth reaches exactly to the cell: in a grid of 7 columns and 2 rows, column 9 of row 4
    // makes 10 columns and 5 rows.
    if (col >= m_columns)
        setColumns(col + 1);
    if (row >= m_rows)
        setRows(row + 1);
    m_cells[static_cast<qsizetype>(row) * m_columns + col] = text;
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void TGridModel::setRows(int rows)
{
    vorAenderung();
    rows = std::max(rows, 0);
    if (rows == m_rows)
        return;
    if (rows > m_rows) {
        // Qt wants the first and last new row, both inclusive: growing from 3 to 5 rows announces
        // 3 to 4. The members may change only between the begin and end calls.
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_cells.resize(static_cast<qsizetype>(rows) * m_columns);
        m_rows = rows;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        // The last rows lie at the end of the list, so cutting it removes just them.
        m_cells.resize(static_cast<qsizetype>(rows) * m_columns);
        m_rows = rows;
        endRemoveRows();
    }
}

void TGridModel::setColumns(int columns)
{
    vorAenderung();
    columns = std::max(columns, 0);
    if (columns == m_columns)
        return;
    // A new width moves the cells within the list: going from 2 to 3 columns, column 1 of row 1
    // moves from position 3 to 4. Hence the copy and the full reset, which also drops the view's
    // current cell.
    beginResetModel();
    QList<QString> neu(static_cast<qsizetype>(m_rows) * columns);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < std::min(columns, m_columns); ++c)
            neu[static_cast<qsizetype>(r) * columns + c] = m_cells.at(static_cast<qsizetype>(r) * m_columns + c);
    m_cells = std::move(neu);
    m_columns = columns;
    m_headers.resize(columns);
    endResetModel();
}

void TGridModel::setHeader(int col, const QString& caption)
{
    vorAenderung();
    if (col < 0 || col >= m_columns)
        return;
    m_headers[col] = caption;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void TGridModel::replaceRows(QList<QString>&& cells)
{
    vorAenderung();
    beginResetModel();
    m_cells = std::move(cells);
    // Only whole rows count: 15 texts in 7 columns give 2 rows, and the resize below drops the
    // last text. Without columns there are no rows.
    m_rows = m_columns > 0 ? static_cast<int>(m_cells.size() / m_columns) : 0;
    m_cells.resize(static_cast<qsizetype>(m_rows) * m_columns);
    endResetModel();
}

// Leaves out vorAenderung(), since this is the putting back itself and not a change to record.
void TGridModel::setInhalt(Inhalt inhalt)
{
    beginResetModel();
    m_columns = inhalt.columns;
    m_rows = inhalt.rows;
    m_cells = std::move(inhalt.cells);
    m_headers = std::move(inhalt.headers);
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, m_columns - 1));
}

// ---------------------------------------------------------------- view

TGridView::TGridView(QWidget* parent, int columns)
    : RecordsMarkedRow<QTableView>(parent), m_model(new TGridModel(columns, this))
{
    controls_detail::watchAlignment(this);
    setHorizontalHeader(new grid_view_detail::GridKopf(this));
    setModel(m_model);
    keepColumnsWideAsHeadings(this);
    setItemDelegate(new grid_view_detail::GridZellen(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    // Rows of one height: the view finds a row by arithmetic, not by
    // measuring the rows above it.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setHighlightSections(false);
    // Must follow setModel(), which creates the selection model connected here.
    QObject::connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Called from Qt's signal: an error ends at the handler (PutBack.h).
        if (onSelChanged && !m_zuruecklegen)
            runUserHandler(onSelChanged);
    });
    m_model->beforeChange = [this] { zeilenMerken(); };
    QObject::connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (onCellDblClick)
            runUserHandler([this, i] { onCellDblClick(i.column(), i.row()); });
    });
}

// The model is a child object and is deleted only after this destructor has run, so its hook must
// not keep pointing at the view.
TGridView::~TGridView()
{
    stopKeepingColumnsWide(this);
    m_model->beforeChange = nullptr;
}

// The stamp marks the action already recorded. A second record in the same action would hold rows
// that are already changed.
void TGridView::zeilenMerken()
{
    if (!PutBackOnError::recording() || m_zeilenGemerkt == PutBackOnError::stamp())
        return;
    m_zeilenGemerkt = PutBackOnError::stamp();
    const QModelIndex markiert = currentIndex();
    // The view may be gone by the time the record is played back, hence the QPointer.
    PutBackOnError::record([ansicht = QPointer(this), inhalt = m_model->inhalt(),
                            marke = controls_detail::markedCellBack(this, markiert.isValid() ? markiert.row() : -1,
                                                                    markiert.column())]() mutable {
        if (!ansicht)
            return;
        // The rows go back before the mark, which refers to one of them; the flag keeps
        // onSelChanged quiet meanwhile.
        ansicht->m_zuruecklegen = true;
        ansicht->m_model->setInhalt(std::move(inhalt));
        marke();
        ansicht->m_zuruecklegen = false;
    });
}

void TGridView::clearContents()
{
    // As many empty texts as there are cells, so the row count survives; the reset still removes
    // the selection.
    QList<QString> leer(static_cast<qsizetype>(m_model->rowCount()) * m_model->columnCount());
    m_model->replaceRows(std::move(leer));
}

int TGridView::selectedRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TGridView::selectRow(int row)
{
    // Without a current cell column() is -1, which becomes column 0.
    setCurrentCell(row, std::max(0, currentIndex().column()));
}

void TGridView::setCurrentCell(int row, int col)
{
    if (row < 0 || row >= m_model->rowCount()) {
        // selectRow(-1) ends here too: a row out of range clears both the current cell and the
        // selection.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        return;
    }
    // The inner max keeps the upper bound at 0 when there are no columns; std::clamp requires that
    // it is not below the lower one.
    setCurrentIndex(m_model->index(row, std::clamp(col, 0, std::max(0, m_model->columnCount() - 1))));
}

void TGridView::scrollToRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Aims at the current column so that reaching a row does not pull the view sideways to the
    // first one.
    const QModelIndex aktuell = currentIndex();
    scrollTo(m_model->index(row, aktuell.isValid() ? aktuell.column() : 0));
}
