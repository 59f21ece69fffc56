#pragma once

// Small conveniences on Qt's tab widget, list widget and table columns, and
// a dialog helper on the message service. The donation screens and the
// command dispatcher use them.

#include "platform/ui/Controls.h"

#include <QListWidget>
#include <QString>
#include <QTabWidget>
#include <functional>

class Dataset;
class QObject;
class QTableView;

// The kind of a message dialog (its icon).
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// A tab widget whose change handler can be passed over or run on demand.
class TMyTabControl : public QTabWidget {
public:
    explicit TMyTabControl(QWidget* parent = nullptr);

    // Runs when another tab becomes the active one, with the tab widget as
    // sender (MyChange may pass a tab page instead).
    std::function<void(QObject* Sender)> OnChange;

    // Makes the page the active tab: without the change handler when
    // ADeactivateOnchange; on the tab that is already active, runs the
    // handler with the page as sender when AOnChangeSelf.
    void MyChange(QWidget* ATabItem, bool AOnChangeSelf, bool ADeactivateOnchange);
};

// A list whose items carry a record key as their tag text, with an
// optional search box above it.
//
// A change of the selected item, or a click on an item, whose handler stops
// with an error is taken back: the item selected before is selected again
// and what the handler changed on screen is put back (PutBackOnError). When
// the user's click or key made the change, the error ends there with its
// message, and the rest of that click (its selection, its item handler) is
// left out.
class TMyListView : public TListView {
public:
    explicit TMyListView(QWidget* parent = nullptr, bool withSearchBox = false);

    // Runs when the selected item changes (without sender).
    std::function<void()> OnChange;
    // Runs when an item is clicked.
    std::function<void(QListWidgetItem* AItem)> OnItemClick;

    static QString TagString(const QListWidgetItem* item);
    static void setTagString(QListWidgetItem* item, const QString& tag);

    // Moves the dataset to the record whose field equals the selected item's
    // tag; false, leaving the dataset where it is, without a selection.
    bool MyLocateDataSet(const QString& AFieldname, Dataset& ADataSet);
    // Selects the item with the tag ("" the first item, "-1" none); when no
    // item carries it, the first item and false.
    bool MyLocateItem(const QString& ATag, bool Onchangedeactivate, bool onItemclick);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;

private:
    // Runs a handler of the user's click or key (runUserHandler); an error
    // that ends there leaves out the rest of the click.
    void eingabeHandler(const std::function<void()>& handler);
    void zeileZeigen(int zeile);

    bool m_stilleAenderung = false;
    int m_eingabe = 0;        // a click or key of the user on the list is under way
    bool m_abgelehnt = false; // its change of the selection was taken back
    int m_zeileVorKlick = -1; // the row marked when the button went down
};

// One column of a table view.
class TMyColumn {
public:
    TMyColumn(QTableView* grid, int column) : m_grid(grid), m_column(column) {}
    // Sets the width; a width of 0 or less hides the column, any other shows it.
    void MyWidth(int ASize);

private:
    QTableView* m_grid;
    int m_column;
};

// Questions and messages through the message service.
class TMytoolsDialog {
public:
    // Yes and No, neither preselected; true only for Yes.
    static bool IsYes(const QString& AText, TMsgDlgType AMSgDlgType);
    // The text with a single OK button.
    static void ShowMessage(const QString& AText, TMsgDlgType AMSgDlgType);
};
