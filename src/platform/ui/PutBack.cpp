#include "platform/ui/PutBack.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableWidget>
#include <exception>
#include <memory>

namespace put_back_detail {

PutBackOnError* innerster = nullptr;
bool amZuruecklegen = false;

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
        for (int c = 0; c < spalten; ++c)
            if (const auto& k = (*kopf)[static_cast<size_t>(c)])
                tabelle->setHorizontalHeaderItem(c, k->clone());
        for (int r = 0; r < zeilen; ++r)
            for (int c = 0; c < spalten; ++c)
                if (const auto& z = (*zellen)[static_cast<size_t>(r * spalten + c)])
                    tabelle->setItem(r, c, z->clone());
        if (markiert >= 0)
            tabelle->selectRow(markiert);
        else
            tabelle->clearSelection();
    };
}

} // namespace put_back_detail

PutBackOnError::PutBackOnError() : m_uncaught(std::uncaught_exceptions()), m_outer(put_back_detail::innerster)
{
    put_back_detail::innerster = this;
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
}

bool PutBackOnError::recording()
{
    return put_back_detail::innerster && !put_back_detail::amZuruecklegen;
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
                // Of a group that allows one choice, the one chosen is
                // chosen again; the others follow.
                if (knopf->isCheckable() && (an || !knopf->autoExclusive()))
                    knopf->setChecked(an);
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
