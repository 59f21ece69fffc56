#pragma once

// A list of text rows held in a table model. The view paints only the rows
// in sight and scrolling asks nothing of the database, so a list of tens of
// thousands of rows is filled in one pass and stays quick. It answers the
// same cell and selection calls as TStringGrid, and like it gets back its
// rows and marked row when a user action that changed them stops with an
// error (PutBack.h).

#include "platform/ui/Controls.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <functional>

class QPainter;
class QStyleOptionViewItem;

class TGridModel : public QAbstractTableModel {
public:
    explicit TGridModel(int columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Empty outside the rows and columns.
    QString cell(int col, int row) const;
    // Grows the rows and columns to reach the cell.
    void setCell(int col, int row, const QString& text);
    void setRows(int rows);
    void setColumns(int columns);
    void setHeader(int col, const QString& caption);
    QString header(int col) const { return m_headers.value(col); }
    // Every row at once: the texts row by row, columnCount() per row.
    void replaceRows(QList<QString>&& cells);

    // Everything the model holds (its lists are shared until one changes).
    struct Inhalt {
        int columns;
        int rows;
        QList<QString> cells;
        QStringList headers;
    };
    Inhalt inhalt() const { return {m_columns, m_rows, m_cells, m_headers}; }
    void setInhalt(Inhalt inhalt);
    // Runs before each change of rows, columns, cells or headers.
    std::function<void()> beforeChange;

private:
    void vorAenderung()
    {
        if (beforeChange)
            beforeChange();
    }

    int m_columns;
    int m_rows = 0;
    QList<QString> m_cells;
    QStringList m_headers;
};

class TGridView : public RecordsMarkedRow<QTableView> {
public:
    explicit TGridView(QWidget* parent = nullptr, int columns = 7);
    ~TGridView() override;

    TGridModel* gridModel() const { return m_model; }

    QString cells(int col, int row) const { return m_model->cell(col, row); }
    void setCells(int col, int row, const QString& text) { m_model->setCell(col, row, text); }
    int rowCount() const { return m_model->rowCount(); }
    void setRowCount(int rows) { m_model->setRows(rows); }
    int columnCount() const { return m_model->columnCount(); }
    void setColumnCount(int columns) { m_model->setColumns(columns); }
    // Empties every cell; the rows stay.
    void clearContents();

    // The selected row (-1 = none).
    int selectedRow() const;
    // Selects the row (the current column stays); -1 removes the selection.
    void selectRow(int row);
    void setCurrentCell(int row, int col);
    void scrollToRow(int row);

    // Own drawing of a cell and of a header caption (the background is
    // drawn already); without a handler the default drawing.
    std::function<void(QPainter* painter, const QRect& rect, int col, int row, bool selected)> onDrawColumnCell;
    std::function<void(QPainter* painter, const QRect& rect, int col)> onDrawColumnHeader;
    // The current row changed, by the user or by the program.
    std::function<void()> onSelChanged;
    std::function<void(int col, int row)> onCellDblClick;

private:
    // Records the rows and the marked row before they change, once per action
    // (PutBack.h).
    void zeilenMerken();
    TGridModel* m_model;
    quint64 m_zeilenGemerkt = 0;
    // The rows are being put back: the marked row's handler stays still.
    bool m_zuruecklegen = false;
};
