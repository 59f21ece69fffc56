#include "platform/ui/PutBack.h"

#include "platform/ui/Application.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QThread>
#include <exception>
#include <memory>
#include <utility>

namespace put_back_detail {

// The chain of guards belongs to the thread that made it: another thread
// (Qt's network thread, a helper of the program) never reaches the
// program's chain, and the program's screens are recorded on its own
// thread only.
thread_local PutBackOnError* innerster = nullptr;
// The chain that the innermost runApartFromActions set aside.
thread_local PutBackOnError* beiseite = nullptr;
thread_local bool amZuruecklegen = false;
thread_local quint64 stempel = 0;
thread_local quint64 zurueckgelegt = 0;
// What the press of the click under way changed, for its release.
thread_local std::vector<std::function<void()>> druck;

bool imProgrammfaden()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// A change of the keyboard focus is recorded as any other change of the
// screen: the button clicked keeps no focus ring over a page it did not make.
// Leaving a widget is recorded before it learns that it loses the focus
// (recordFocusLeaving), so that an error of its leaving handler (a field
// left with Tab) puts the focus back too; here only the focus given where
// none was.
void fokusAufzeichnen()
{
    static bool verbunden = false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (verbunden || !app)
        return;
    verbunden = true;
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget* alt, QWidget* neu) {
        if (!alt && neu && PutBackOnError::recording())
            PutBackOnError::record([neu = QPointer(neu)] {
                if (neu)
                    neu->clearFocus();
            });
    });
}

// The rows of a table, its column headings and its marked row.
std::function<void()> tabellenInhalt(QTableWidget* tabelle)
{
    using Zellen = std::vector<std::unique_ptr<QTableWidgetItem>>;
    auto kopf = std::make_shared<Zellen>();
    auto zellen = std::make_shared<Zellen>();
    const int zeilen = tabelle->rowCount();
    const int spalten = tabelle->columnCount();
    for (int c = 0; c < spalten; ++c) {
        const QTableWidgetItem* k = tabelle->horizontalHeaderItem(c);
        kopf->emplace_back(k ? k->clone() : nullptr);
    }
    for (int r = 0; r < zeilen; ++r)
        for (int c = 0; c < spalten; ++c) {
            const QTableWidgetItem* z = tabelle->item(r, c);
            zellen->emplace_back(z ? z->clone() : nullptr);
        }
    return [tabelle = QPointer(tabelle), kopf, zellen, zeilen, spalten, markiert = tabelle->currentRow()] {
        if (!tabelle)
            return;
        tabelle->clearContents();
        tabelle->setColumnCount(spalten);
        tabelle->setRowCount(zeilen);
        // A step runs once: the table takes the kept cells themselves.
        for (int c = 0; c < spalten; ++c)
            if (auto& k = (*kopf)[static_cast<size_t>(c)])
                tabelle->setHorizontalHeaderItem(c, k.release());
        for (int r = 0; r < zeilen; ++r)
            for (int c = 0; c < spalten; ++c)
                if (auto& z = (*zellen)[static_cast<size_t>(r * spalten + c)])
                    tabelle->setItem(r, c, z.release());
        if (markiert >= 0)
            tabelle->selectRow(markiert);
        else
            tabelle->clearSelection();
    };
}

// Sets the button's check mark without its handlers running. The checked
// button of an exclusive group cannot be unchecked by itself; it is, so
// that the one checked before (put back after it) is checked alone again.
void hakenSetzen(QAbstractButton* knopf, bool an)
{
    if (knopf->isChecked() == an)
        return;
    QButtonGroup* gruppe = knopf->group();
    QList<QAbstractButton*> reihe{knopf};
    if (gruppe)
        reihe = gruppe->buttons();
    else if (knopf->autoExclusive() && knopf->parentWidget())
        reihe = knopf->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    std::vector<std::unique_ptr<QSignalBlocker>> still;
    for (QAbstractButton* k : reihe)
        still.push_back(std::make_unique<QSignalBlocker>(k));
    if (gruppe)
        still.push_back(std::make_unique<QSignalBlocker>(gruppe));
    if (an) {
        knopf->setChecked(true);
        return;
    }
    const bool exklusiv = gruppe && gruppe->exclusive();
    const bool selbst = knopf->autoExclusive();
    if (exklusiv)
        gruppe->setExclusive(false);
    knopf->setAutoExclusive(false);
    knopf->setChecked(false);
    knopf->setAutoExclusive(selbst);
    if (exklusiv)
        gruppe->setExclusive(true);
}

} // namespace put_back_detail

PutBackOnError::PutBackOnError()
    : m_uncaught(std::uncaught_exceptions()), m_outer(put_back_detail::innerster), m_stamp(++put_back_detail::stempel)
{
    put_back_detail::innerster = this;
}

PutBackOnError::PutBackOnError(Root) : PutBackOnError()
{
    m_root = true;
}

PutBackOnError::~PutBackOnError()
{
    put_back_detail::innerster = m_outer;
    if (std::uncaught_exceptions() > m_uncaught)
        putBack();
    else if (m_outer)
        m_outer->m_steps.insert(m_outer->m_steps.end(), std::make_move_iterator(m_steps.begin()),
                                std::make_move_iterator(m_steps.end()));
}

void PutBackOnError::putBack()
{
    // What the steps change on screen is not itself a change to put back.
    const bool vorher = put_back_detail::amZuruecklegen;
    put_back_detail::amZuruecklegen = true;
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
        // An error is on its way already; a step that fails leaves the rest.
        try {
            (*it)();
        } catch (...) {
        }
    }
    m_steps.clear();
    put_back_detail::amZuruecklegen = vorher;
    m_stamp = ++put_back_detail::stempel;
}

void PutBackOnError::putBackAction()
{
    ++put_back_detail::zurueckgelegt;
    for (PutBackOnError* g = put_back_detail::innerster; g; g = g->m_outer) {
        g->putBack();
        if (g->m_root)
            break;
    }
}

quint64 PutBackOnError::actionsPutBack()
{
    return put_back_detail::zurueckgelegt;
}

quint64 PutBackOnError::stamp()
{
    return put_back_detail::innerster ? put_back_detail::innerster->m_stamp : 0;
}

UserAction::UserAction(Kind kind) : PutBackOnError(Root{}), m_kind(kind)
{
    if (put_back_detail::imProgrammfaden())
        put_back_detail::fokusAufzeichnen();
    if (m_kind == Kind::Own)
        return;
    // Qt hands one event on from the window to the widget below the mouse
    // and to its parents: until a handler runs, that is one action.
    PutBackOnError* umfassend = m_outer;
    while (umfassend && !umfassend->m_root)
        umfassend = umfassend->m_outer;
    if (umfassend && !umfassend->m_handler) {
        m_root = false;
        m_kind = Kind::Event;
        return;
    }
    if (m_kind == Kind::ClickBegins)
        put_back_detail::druck.clear();
    else if (m_kind == Kind::ClickEnds)
        m_steps = std::exchange(put_back_detail::druck, {});
}

UserAction::~UserAction()
{
    if (m_kind == Kind::ClickBegins && std::uncaught_exceptions() <= m_uncaught)
        put_back_detail::druck = std::exchange(m_steps, {});
}

PutBackOnError* PutBackOnError::innermostRoot()
{
    PutBackOnError* g = put_back_detail::innerster;
    while (g && !g->m_root)
        g = g->m_outer;
    return g;
}

bool PutBackOnError::firstHandler(PutBackOnError* root, const std::function<void()>& handler)
{
    root->m_handler = true;
    const auto ende = qScopeGuard([root] {
        root->m_handler = false;
        root->m_pending = nullptr;
    });
    std::exception_ptr fehler;
    try {
        handler();
    } catch (const std::exception&) {
        fehler = std::current_exception();
    }
    // The first error is the one to tell: a later one may only follow from it.
    if (root->m_pending)
        fehler = root->m_pending;
    if (!fehler)
        return true;
    try {
        std::rethrow_exception(fehler);
    } catch (const std::exception& e) {
        reportError(e);
    }
    return false;
}

bool PutBackOnError::innerHandler(PutBackOnError* root, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception&) {
        // It travels on from the code that set the handler off (throwPendingError),
        // or ends the action with its first handler; not through Qt's own code.
        if (!root->m_pending)
            root->m_pending = std::current_exception();
        return false;
    }
}

void runApartFromActions(const std::function<void()>& code)
{
    PutBackOnError* kette = std::exchange(put_back_detail::innerster, nullptr);
    PutBackOnError* vorher = std::exchange(put_back_detail::beiseite, kette);
    const auto zurueck = qScopeGuard([kette, vorher] {
        put_back_detail::innerster = kette;
        put_back_detail::beiseite = vorher;
    });
    code();
}

void runInActionsSetAside(const std::function<void()>& code)
{
    PutBackOnError* jetzt = std::exchange(put_back_detail::innerster, put_back_detail::beiseite);
    const auto zurueck = qScopeGuard([jetzt] { put_back_detail::innerster = jetzt; });
    code();
}

bool runAsUserAction(const std::function<void()>& action)
{
    UserAction aktion;
    return PutBackOnError::firstHandler(&aktion, action);
}

void runEachOnItsOwn(const std::vector<std::function<void()>>& steps)
{
    std::vector<std::exception_ptr> fehler;
    for (const auto& schritt : steps) {
        try {
            const PutBackOnError eigenes;
            schritt();
        } catch (const std::exception&) {
            fehler.push_back(std::current_exception());
        }
    }
    if (fehler.empty())
        return;
    if (!put_back_detail::imProgrammfaden())
        std::rethrow_exception(fehler.front());
    for (const std::exception_ptr& f : fehler)
        runAsUserAction([&f] { std::rethrow_exception(f); });
}

bool runUserHandler(const std::function<void()>& handler)
{
    // A signal sent on another thread is none of a user's: its error goes
    // to the code that sent it.
    if (!put_back_detail::imProgrammfaden()) {
        handler();
        return true;
    }
    PutBackOnError* wurzel = PutBackOnError::innermostRoot();
    if (!wurzel)
        return runAsUserAction(handler);
    if (wurzel->m_handler)
        return PutBackOnError::innerHandler(wurzel, handler);
    return PutBackOnError::firstHandler(wurzel, handler);
}

void throwPendingError()
{
    PutBackOnError* wurzel = PutBackOnError::innermostRoot();
    if (wurzel && wurzel->m_pending)
        std::rethrow_exception(std::exchange(wurzel->m_pending, nullptr));
}

void clickAsUser(QAbstractButton* button)
{
    button->click();
    throwPendingError();
}

QMetaObject::Connection onUserClick(QAbstractButton* button, const QObject* context, std::function<void()> handler)
{
    return onUserSignal(button, &QAbstractButton::clicked, context, std::move(handler));
}

bool PutBackOnError::puttingBack()
{
    return put_back_detail::amZuruecklegen;
}

bool PutBackOnError::recording()
{
    return put_back_detail::innerster && !put_back_detail::amZuruecklegen && put_back_detail::imProgrammfaden();
}

void PutBackOnError::record(std::function<void()> putBack)
{
    if (recording())
        put_back_detail::innerster->m_steps.push_back(std::move(putBack));
}

void PutBackOnError::recordVisibility(QWidget* w, bool visible)
{
    if (!recording() || w->isHidden() != visible)
        return;
    record([w = QPointer(w), verborgen = w->isHidden()] {
        if (w)
            w->setHidden(verborgen);
    });
}

void PutBackOnError::recordFocusLeaving(QWidget* w)
{
    if (!recording())
        return;
    // A list that gets the focus without a marked row marks its first one
    // (Qt's focus-in); given back, it shows no mark, as before.
    auto* liste = qobject_cast<QAbstractItemView*>(w);
    const bool ohneMarke = liste && liste->selectionModel() && !liste->currentIndex().isValid();
    record([w = QPointer(w), ohneMarke] {
        if (!w)
            return;
        w->setFocus(Qt::OtherFocusReason);
        auto* l = qobject_cast<QAbstractItemView*>(w.data());
        if (ohneMarke && l && l->selectionModel() && l->currentIndex().isValid()) {
            const QSignalBlocker still(l);
            const QSignalBlocker auchStill(l->selectionModel());
            l->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            l->viewport()->update();
        }
    });
}

void PutBackOnError::recordChecked(QAbstractButton* button, bool checked)
{
    if (recording())
        record([knopf = QPointer(button), checked] {
            if (knopf)
                put_back_detail::hakenSetzen(knopf, checked);
        });
}

void PutBackOnError::recordRows(QTableWidget* table)
{
    if (recording())
        record([tabelle = QPointer(table), inhalt = put_back_detail::tabellenInhalt(table)] {
            // Handlers of the table do not run: the screen is put back, not used.
            const QSignalBlocker still(tabelle);
            inhalt();
        });
}

void PutBackOnError::recordShown(const QList<QWidget*>& widgets)
{
    if (!recording())
        return;
    for (QWidget* w : widgets) {
        if (!w)
            continue;
        std::function<void()> inhalt;
        if (auto* knopf = qobject_cast<QAbstractButton*>(w)) {
            inhalt = [knopf = QPointer(knopf), text = knopf->text(), an = knopf->isChecked()] {
                knopf->setText(text);
                if (knopf->isCheckable())
                    put_back_detail::hakenSetzen(knopf, an);
            };
        } else if (auto* datum = qobject_cast<QDateEdit*>(w)) {
            inhalt = [datum = QPointer(datum), d = datum->date()] { datum->setDate(d); };
        } else if (auto* text = qobject_cast<QLabel*>(w)) {
            inhalt = [text = QPointer(text), t = text->text()] { text->setText(t); };
        } else if (auto* tabelle = qobject_cast<QTableWidget*>(w)) {
            inhalt = put_back_detail::tabellenInhalt(tabelle);
        }
        record([w = QPointer(w), inhalt = std::move(inhalt), verborgen = w->isHidden(),
                aus = w->testAttribute(Qt::WA_ForceDisabled)] {
            if (!w)
                return;
            // Handlers of the widgets do not run: the screen is put back, not used.
            const QSignalBlocker still(w);
            if (inhalt)
                inhalt();
            if (w->testAttribute(Qt::WA_ForceDisabled) != aus)
                w->setEnabled(!aus);
            if (w->isHidden() != verborgen)
                w->setHidden(verborgen);
        });
    }
}
