/*
 * Extends tab control, list, grid column and message dialogs with handlers that calling code can
 * set or suppress. The list carries most of the logic: its mouse and key events count how deep
 * they are inside user input, and the signals raised meanwhile run the handlers so that a failed
 * one puts the earlier row back and blocks the rest of the gesture. Changes made by code take
 * another path, on which errors go back to that code. Tab changes and messages are moved to the
 * owner's thread when called from elsewhere.
 */
#include "services/Unit_Tools.h"

#include "platform/sql/Dataset.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScopeGuard>
#include <QTableView>
#include <QThread>

namespace unit_tools_detail {

// Work on widgets and dialogs belongs to the thread of their owner (the GUI
// thread); called there, it runs at once.
void synchronisieren(QObject* besitzer, const std::function<void()>& schritt)
{
    // The direct call is required on the owner's own thread, where a blocking queued call would
    // wait for itself forever. From another thread the caller waits until the step is done, which
    // is why the steps may capture local variables by reference.
    if (!besitzer || QThread::currentThread() == besitzer->thread())
        schritt();
    else
        QMetaObject::invokeMethod(besitzer, schritt, Qt::BlockingQueuedConnection);
}

// Has no default branch, so the compiler can warn when a new dialog type is not handled.
// Information and custom leave the switch and share the return below.
MessageService::Kind art(TMsgDlgType typ)
{
    switch (typ) {
    case TMsgDlgType::mtWarning: return MessageService::Kind::Warning;
    case TMsgDlgType::mtError: return MessageService::Kind::Error;
    case TMsgDlgType::mtConfirmation: return MessageService::Kind::Question;
    case TMsgDlgType::mtInformation:
    case TMsgDlgType::mtCustom: break;
    }
    return MessageService::Kind::Information;
}

} // namespace unit_tools_detail

TMyTabControl::TMyTabControl(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        if (OnChange)
            OnChange(this);
    });
}

// Switches to a page in one of three ways: silently, with the change handler run by the tab
// signal, or, if the page is already shown, with the handler called on request.
void TMyTabControl::MyChange(QWidget* ATabItem, bool AOnChangeSelf, bool ADeactivateOnchange)
{
    unit_tools_detail::synchronisieren(this, [&] {
        if (ADeactivateOnchange) {
            auto handler = std::move(OnChange);
            // Cleared explicitly because a moved-from handler is not guaranteed to be empty, and
            // the signal raised by the switch tests it.
            OnChange = nullptr;
            setCurrentWidget(ATabItem);
            OnChange = std::move(handler);
        } else if (currentWidget() != ATabItem) {
            setCurrentWidget(ATabItem);
        } else if (AOnChangeSelf && OnChange) {
            // Qt raises no signal when the page stays the same, so the handler is called by hand.
            // It receives the page here, but the tab control when it runs through the signal.
            OnChange(ATabItem);
        }
    });
}

TMyListView::TMyListView(QWidget* parent, bool withSearchBox) : TListView(parent, withSearchBox)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem*, QListWidgetItem* vorher) {
        if (m_stilleAenderung || !OnChange)
            return;
        // Remembers the former row as a number, since the handler may delete the item; -1 means
        // nothing was marked. The QPointer covers the case that the list itself is gone when the
        // row is put back.
        auto aendern = [this, zeile = vorher ? row(vorher) : -1] {
            const PutBackOnError zurueck;
            PutBackOnError::record([liste = QPointer(this), zeile] {
                if (liste)
                    liste->zeileZeigen(zeile);
            });
            OnChange();
        };
        // Above zero means the change arose inside one of the mouse or key events below.
        if (m_eingabe > 0)
            eingabeHandler(aendern);
        else
            runUserHandler(aendern); // a change made by code: its error goes to the code that made it
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // If the change handler has already stopped during this click, the click handler is not
        // run on top of it.
        if (m_abgelehnt || !OnItemClick)
            return;
        // The click marked its item when it was pressed; the item marked
        // before is marked again when the click's handler stops.
        eingabeHandler([this, item] {
            const PutBackOnError zurueck;
            PutBackOnError::record([liste = QPointer(this), zeile = m_zeileVorKlick] {
                if (liste)
                    liste->zeileZeigen(zeile);
            });
            OnItemClick(item);
        });
    });
}

void TMyListView::eingabeHandler(const std::function<void()>& handler)
{
    // A false result means the handler was stopped; the flag then holds back the rest of the
    // gesture.
    if (!runUserHandler(handler))
        m_abgelehnt = true;
}

// Marks a row without running OnChange; a negative row leaves nothing marked.
void TMyListView::zeileZeigen(int zeile)
{
    m_stilleAenderung = true;
    setCurrentRow(zeile);
    if (zeile < 0)
        clearSelection();
    m_stilleAenderung = false;
}

void TMyListView::mousePressEvent(QMouseEvent* e)
{
    m_abgelehnt = false;
    // Read before the base class handles the press, because that already moves the current item.
    // An item that is current but not selected counts as none.
    const QListWidgetItem* markiert = currentItem();
    m_zeileVorKlick = markiert && markiert->isSelected() ? currentRow() : -1;
    ++m_eingabe;
    const auto ende = qScopeGuard([this] { --m_eingabe; });
    TListView::mousePressEvent(e);
}

void TMyListView::mouseMoveEvent(QMouseEvent* e)
{
    // A pressed button moved over other items would choose them one by one.
    if (m_abgelehnt)
        return;
    ++m_eingabe;
    const auto ende = qScopeGuard([this] { --m_eingabe; });
    TListView::mouseMoveEvent(e);
}

void TMyListView::mouseReleaseEvent(QMouseEvent* e)
{
    ++m_eingabe;
    // The base class raises itemClicked during the release, so the flag may be reset only after
    // that. The guard also does this when an exception leaves the function.
    const auto ende = qScopeGuard([this] {
        --m_eingabe;
        m_abgelehnt = false;
    });
    TListView::mouseReleaseEvent(e);
}

void TMyListView::keyPressEvent(QKeyEvent* e)
{
    m_abgelehnt = false;
    ++m_eingabe;
    const auto ende = qScopeGuard([this] {
        --m_eingabe;
        m_abgelehnt = false;
    });
    TListView::keyPressEvent(e);
}

void TMyListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    // The click whose change was taken back does not select its item after all.
    if (!m_abgelehnt)
        TListView::setSelection(rect, command);
}

QString TMyListView::TagString(const QListWidgetItem* item)
{
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TMyListView::setTagString(QListWidgetItem* item, const QString& tag)
{
    item->setData(Qt::UserRole, tag);
}

// Looks up the record whose field equals the tag of the current item. Without a current item the
// data set is not moved.
bool TMyListView::MyLocateDataSet(const QString& AFieldname, Dataset& ADataSet)
{
    const QListWidgetItem* item = currentItem();
    if (!item)
        return false;
    return ADataSet.locate(AFieldname, TagString(item));
}

// Marks the item with the given tag and returns true only if it was found. "-1" removes the mark,
// while an empty or unknown tag marks the first row; both return false. With duplicate tags the
// first one counts. In an empty list no handler runs.
bool TMyListView::MyLocateItem(const QString& ATag, bool Onchangedeactivate, bool onItemclick)
{
    if (count() == 0)
        return false;
    int zeile = 0;
    bool gefunden = false;
    if (ATag == QLatin1String("-1")) {
        zeile = -1;
    } else if (!ATag.isEmpty()) {
        for (int i = 0; i < count(); ++i) {
            if (TagString(item(i)) == ATag) {
                zeile = i;
                gefunden = true;
                break;
            }
        }
    }
    // The change handler runs once below, when asked for, not on the way.
    zeileZeigen(zeile);

    // Runs even if the row was already marked, and is called directly, so an error reaches the
    // caller.
    if (!Onchangedeactivate && OnChange)
        OnChange();
    // The current item is fetched again because OnChange may have changed the list; after "-1"
    // there is none.
    if (onItemclick && OnItemClick && currentItem())
        OnItemClick(currentItem());
    return gefunden;
}

// A width of zero or less hides the column, and a positive one shows it again.
void TMyColumn::MyWidth(int ASize)
{
    m_grid->setColumnWidth(m_column, ASize);
    m_grid->setColumnHidden(m_column, ASize <= 0);
}

// Offers no default button, and whatever answer is not Yes counts as no.
bool TMytoolsDialog::IsYes(const QString& AText, TMsgDlgType AMSgDlgType)
{
    const auto antwort = messages().ask(AText, unit_tools_detail::art(AMSgDlgType),
                                        MessageService::Buttons(QMessageBox::Yes | QMessageBox::No),
                                        QMessageBox::NoButton);
    return antwort == QMessageBox::Yes;
}

// Returns once the message has been closed, also when called from a worker thread.
void TMytoolsDialog::ShowMessage(const QString& AText, TMsgDlgType AMSgDlgType)
{
    unit_tools_detail::synchronisieren(QCoreApplication::instance(), [&] {
        messages().ask(AText, unit_tools_detail::art(AMSgDlgType), MessageService::Buttons(QMessageBox::Ok),
                       QMessageBox::Ok);
    });
}
